// Colours drawn into a page's lines: with every colour the text's own the control looks exactly
// as it does plain, selections and the cursor included; coloured, each character takes the
// colour of its stretch and no other; and the states lines start in stay those of a scan from
// the top through any edits.
#include "LineColouring.h"
#include "LineColours.h"
#include "PageEdit.h"

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Words outside brackets alternate between colours 0 and 2; a bracket and all inside it take
// colour 1, and a bracket left open carries on into the lines below (state 1).
class Brackets : public LineColours {
public:
    explicit Brackets(QList<QColor> colours) : m_colours(std::move(colours)) {}
    int firstState() const override { return 0; }
    QList<QColor> colours(const QPalette&) const override { return m_colours; }
    int colourLine(int state, QStringView line, std::vector<LineSpan>* spans) const override {
        int word = 0;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            int colour = -1;
            if (c == QLatin1Char('(')) {
                state = 1;
                colour = 1;
            } else if (state == 1) {
                colour = 1;
                if (c == QLatin1Char(')'))
                    state = 0;
            } else if (c != QLatin1Char(' ')) {
                colour = word % 2 ? 2 : 0;
                if (i + 1 == line.size() || line[i + 1] == QLatin1Char(' '))
                    ++word;
            }
            if (colour < 0 || !spans)
                continue;
            if (!spans->empty() && spans->back().start + spans->back().length == i &&
                spans->back().colour == colour)
                ++spans->back().length;
            else
                spans->push_back({i, 1, colour});
        }
        return state;
    }

private:
    QList<QColor> m_colours;
};

// The state each line starts in, scanned from the top.
std::vector<int> scannedStates(const QTextDocument* doc, const LineColours& colours) {
    std::vector<int> states;
    int state = colours.firstState();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        states.push_back(state);
        state = colours.colourLine(state, b.text(), nullptr);
    }
    return states;
}

struct Shown {
    explicit Shown(QTextOption::WrapMode wrap = QTextOption::NoWrap) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        edit.setFont(font);
        edit.setWordWrapMode(wrap);
        edit.setLineWrapMode(wrap == QTextOption::NoWrap ? QPlainTextEdit::NoWrap
                                                         : QPlainTextEdit::WidgetWidth);
        edit.resize(420, 260);
        edit.show();
        QApplication::processEvents();
    }
    QImage drawn() {
        QApplication::processEvents();
        return edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    PageEdit edit;
};

const QString kLines = QStringLiteral(
    "one two three (four five) six\n"
    "seven (eight nine\n"
    "ten eleven) twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen\n"
    "\n"
    "twenty\tone (two) three");

} // namespace

// A colour 8-bit drawing cannot tell from black, yet another colour than the text's black: every
// stretch is drawn on its own and must land where the plain drawing puts its glyphs.
TEST(LineColouring, LooksAsPlainWhenEveryColourIsTheTexts) {
    for (const QTextOption::WrapMode wrap : {QTextOption::NoWrap, QTextOption::WordWrap}) {
        SCOPED_TRACE(wrap == QTextOption::NoWrap ? "not wrapped" : "wrapped");
        Shown s(wrap);
        s.edit.setPlainText(kLines);
        const QColor black = s.edit.palette().color(QPalette::Text);
        ASSERT_EQ(black.rgb(), qRgb(0, 0, 0));
        const QColor nearBlack = QColor::fromRgba64(0, 0, 0x7f);
        ASSERT_NE(nearBlack, black);
        const Brackets colours({nearBlack, nearBlack, nearBlack});

        for (const auto& [from, to] : {std::pair{0, 0}, {4, 40}, {20, 52}}) {
            QTextCursor c(s.edit.document());
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            s.edit.setTextCursor(c);
            s.edit.setLineColours(nullptr);
            const QImage plain = s.drawn();
            s.edit.setLineColours(&colours);
            std::vector<LineColouring::DrawnStretch> drawn;
            s.edit.lineColouring()->recordDrawingForTesting(&drawn);
            const QImage coloured = s.drawn();
            s.edit.lineColouring()->recordDrawingForTesting(nullptr);
            EXPECT_EQ(coloured, plain) << "selected " << from << " to " << to;
            // Drawn in the colours, which only look as the text's.
            EXPECT_TRUE(
                std::any_of(drawn.begin(), drawn.end(),
                            [&](const auto& d) { return d.line == 0 && d.colour == nearBlack; }))
                << "selected " << from << " to " << to;
        }
    }
}

// The ink in each character's cell, but for its palest edges, is all of the character's colour.
TEST(LineColouring, EachCharacterTakesTheColourOfItsStretch) {
    Shown s;
    s.edit.setPlainText(QStringLiteral("nnn mmm (uu nn) mm (nn\nuuu) nn\nnn\tmm (uu) nn"));
    const Brackets colours({Qt::red, Qt::blue, QColor(0, 160, 0)});
    s.edit.setLineColours(&colours);
    const QImage image = s.drawn();
    enum Ink { None, Red, Blue, Green, Grey, Other };
    auto inkOf = [](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (std::min({r, g, b}) > 180)
            return None; // a faint edge, too pale to tell

        if (r - std::max(g, b) > 60)
            return Red;
        if (b - std::max(r, g) > 60)
            return Blue;
        if (g - std::max(r, b) > 40)
            return Green;
        if (std::max({r, g, b}) - std::min({r, g, b}) < 24)
            return Grey;
        return Other;
    };
    // line, text: the colour each character is to show ('r', 'b', 'g'; ' ' for none)
    const std::pair<int, const char*> expected[] = {
        {0, "rrr ggg bbbbbbb rr bbb"},
        {1, "bbbb rr"},
        {2, "rr rr bbbb gg"}, // a tab has no glyph of its own
    };
    for (const auto& [line, inks] : expected) {
        const QTextBlock block = s.edit.document()->findBlockByNumber(line);
        for (int i = 0; inks[i]; ++i) {
            const QChar shown = block.text()[i];
            if (shown == QLatin1Char(' ') || shown == QLatin1Char('\t') ||
                shown == QLatin1Char('(') || shown == QLatin1Char(')'))
                continue; // no ink, or a bracket's that leans into its neighbours
            QTextCursor c(block);
            c.setPosition(block.position() + i);
            const QRect left = s.edit.cursorRect(c);
            c.setPosition(block.position() + i + 1);
            const QRect right = s.edit.cursorRect(c);
            const Ink want = inks[i] == 'r' ? Red : inks[i] == 'b' ? Blue : Green;
            int inked = 0;
            for (int y = left.top(); y <= left.bottom(); ++y) {
                for (int x = left.left() + 1; x < right.left(); ++x) {
                    const Ink ink = inkOf(image.pixel(x, y));
                    if (ink == None)
                        continue;
                    ++inked;
                    ASSERT_EQ(ink, want) << "line " << line << " character " << i << " at " << x
                                         << ',' << y << " #" << std::hex << image.pixel(x, y);
                }
            }
            EXPECT_GT(inked, 0) << "line " << line << " character " << i;
        }
    }
}

// Random edits through a page whose states are all known: every line's start state stays the
// one a scan from the top gives it.
TEST(LineColouring, StartStatesFollowEveryEdit) {
    PageEdit edit;
    QString text;
    for (int i = 0; i < 300; ++i)
        text += i % 7 == 3   ? QStringLiteral("open ( here\n")
                : i % 7 == 5 ? QStringLiteral("shut ) there\n")
                             : QStringLiteral("plain words\n");
    edit.setPlainText(text);
    const Brackets colours({Qt::red, Qt::blue, Qt::green});
    edit.setLineColours(&colours);
    LineColouring* colouring = edit.lineColouring();
    QRandomGenerator random(7);
    const QString pieces[] = {QStringLiteral("("),  QStringLiteral(")"),        QStringLiteral("x"),
                              QStringLiteral("\n"), QStringLiteral("a(b\nc)d"), QString()};
    for (int round = 0; round < 300; ++round) {
        QTextDocument* doc = edit.document();
        // Every state known down to the end, so that the edit has states below it to keep.
        colouring->startState(doc->blockCount() - 1);
        const int at = int(random.bounded(doc->characterCount() - 1));
        QTextCursor c(doc);
        c.setPosition(at);
        c.setPosition(std::min(at + int(random.bounded(3)) * int(random.bounded(20)),
                               doc->characterCount() - 1),
                      QTextCursor::KeepAnchor);
        c.insertText(pieces[random.bounded(6)]);
        const std::vector<int> want = scannedStates(doc, colours);
        for (int line = 0; line < int(want.size()); ++line)
            ASSERT_EQ(colouring->startState(line), want[size_t(line)])
                << "round " << round << " line " << line;
    }
}

// The page's last line is scanned as such, and only while it is the last: whatever puts a line
// after it or takes the lines after it away colours it again.
TEST(LineColouring, TheLastLineIsToldItIsTheLast) {
    // The last line all in colour 1.
    class LastInBlue : public Brackets {
    public:
        LastInBlue() : Brackets({Qt::red, Qt::blue, Qt::green}) {}
        int colourLastLine(int state, QStringView line,
                           std::vector<LineSpan>* spans) const override {
            const int end = colourLine(state, line, nullptr);
            if (spans && !line.isEmpty())
                spans->push_back({0, int(line.size()), 1});
            return end;
        }
    };
    const LastInBlue colours;
    Shown s;
    PageEdit& edit = s.edit;
    edit.setPlainText(QStringLiteral("a b\nc d"));
    edit.setLineColours(&colours);
    // Each line as it is drawn: L coloured as the last, n not, - empty.
    auto shown = [&] {
        std::vector<LineColouring::DrawnStretch> drawn;
        edit.lineColouring()->recordDrawingForTesting(&drawn);
        edit.viewport()->update();
        s.drawn();
        edit.lineColouring()->recordDrawingForTesting(nullptr);
        std::string lines;
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
            // Every drawing of the line drew it whole in blue, and there was one.
            bool any = false, whole = true;
            for (const auto& d : drawn)
                if (d.line == b.blockNumber()) {
                    any = true;
                    whole =
                        whole && d.start == 0 && d.length == b.length() - 1 && d.colour == Qt::blue;
                }
            whole = whole && any;
            lines += b.length() == 1 ? '-' : whole ? 'L' : 'n';
        }
        return lines;
    };
    const struct {
        const char* what;
        std::function<void(QTextCursor&)> edit;
        const char* lines;
    } steps[] = {
        {"as set", [](QTextCursor&) {}, "nL"},
        {"a line added at the end",
         [](QTextCursor& c) {
             c.movePosition(QTextCursor::End);
             c.insertText(QStringLiteral("\ne f"));
         },
         "nnL"},
        {"typed in the last line",
         [](QTextCursor& c) {
             c.movePosition(QTextCursor::End);
             c.insertText(QStringLiteral("g"));
         },
         "nnL"},
        {"the last line taken away",
         [](QTextCursor& c) {
             c.movePosition(QTextCursor::End);
             c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
             c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         },
         "nL"},
        {"a line break at the end",
         [](QTextCursor& c) {
             c.movePosition(QTextCursor::End);
             c.insertText(QStringLiteral("\n"));
         },
         "nn-"},
        {"undone", [&](QTextCursor&) { edit.document()->undo(); }, "nL"},
        {"redone", [&](QTextCursor&) { edit.document()->redo(); }, "nn-"},
        {"a whole new text", [&](QTextCursor&) { edit.setPlainText(QStringLiteral("x\ny\nz")); },
         "nnL"},
    };
    for (const auto& step : steps) {
        QTextCursor c(edit.document());
        step.edit(c);
        EXPECT_EQ(shown(), step.lines) << step.what;
    }
}

// A line drawn again takes the glyphs kept from its last drawing: after any change to the page
// or its look, the screen is the one a drawing from nothing kept gives.
TEST(LineColouring, KeptGlyphsFollowEveryChange) {
    Shown s;
    QString text;
    for (int i = 0; i < 40; ++i) // lines with a tab and without
        text += (i % 2 ? QStringLiteral("line %1 (in) out\tafter a tab\n")
                       : QStringLiteral("line %1 (in) out\n"))
                    .arg(i);
    s.edit.setPlainText(text);
    const Brackets colours({Qt::red, Qt::blue, QColor(0, 160, 0)});
    s.edit.setLineColours(&colours);
    auto at = [&](int line, int column) {
        QTextCursor c(s.edit.document()->findBlockByNumber(line));
        c.setPosition(c.position() + column);
        return c;
    };
    auto type = [&](int line, int column, const QString& what) {
        QTextCursor c = at(line, column);
        c.insertText(what);
    };
    QFont big = s.edit.font();
    big.setPixelSize(17);
    QPalette dark = s.edit.palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a letter typed", [&] { type(2, 3, QStringLiteral("x")); }},
        {"a digit typed over another, as wide",
         [&] {
             QTextCursor c = at(3, 5);
             c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
             c.insertText(QStringLiteral("8"));
         }},
        {"typed at the caret",
         [&] {
             s.edit.setTextCursor(at(6, 2));
             s.edit.insertPlainText(QStringLiteral("yz"));
         }},
        {"and again", [&] { s.edit.insertPlainText(QStringLiteral("w")); }},
        {"the caret moved on", [&] { s.edit.setTextCursor(at(8, 1)); }},
        {"a bracket opened over lines below", [&] { type(1, 0, QStringLiteral("(")); }},
        {"and shut", [&] { type(1, 1, QStringLiteral(")")); }},
        {"a line broken", [&] { type(4, 5, QStringLiteral("\n")); }},
        {"two lines joined",
         [&] {
             QTextCursor c = at(5, 0);
             c.deletePreviousChar();
         }},
        {"undone", [&] { s.edit.undo(); }},
        {"undone again", [&] { s.edit.undo(); }},
        {"redone", [&] { s.edit.redo(); }},
        {"a line taken away",
         [&] {
             QTextCursor c = at(0, 0);
             c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         }},
        {"the font", [&] { s.edit.setFont(big); }},
        {"the zoom", [&] { s.edit.zoomIn(2); }},
        {"the tab stops", [&] { s.edit.setTabStopDistance(120); }},
        {"the palette", [&] { s.edit.setPalette(dark); }},
        {"scrolled down", [&] { s.edit.verticalScrollBar()->setValue(12); }},
        {"scrolled back", [&] { s.edit.verticalScrollBar()->setValue(0); }},
        {"scrolled sideways", [&] { s.edit.horizontalScrollBar()->setValue(30); }},
        {"a selection",
         [&] {
             QTextCursor c = at(1, 2);
             c.setPosition(at(3, 4).position(), QTextCursor::KeepAnchor);
             s.edit.setTextCursor(c);
         }},
        {"wrapped",
         [&] {
             s.edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
             s.edit.setWordWrapMode(QTextOption::WordWrap);
         }},
        {"narrower", [&] { s.edit.resize(260, 260); }},
        {"all new text", [&] { s.edit.setPlainText(text); }},
    };
    // A change may take a drawing or two to settle, as scroll bars come and go.
    auto settled = [&] {
        QImage image = s.drawn();
        for (int i = 0; i < 5; ++i) {
            QImage again = s.drawn();
            if (again == image)
                break;
            image = again;
        }
        return image;
    };
    for (const auto& [what, change] : changes) {
        settled(); // each line's glyphs kept
        change();
        const QImage kept = settled();
        s.edit.setLineColours(nullptr);
        s.edit.setLineColours(&colours); // nothing kept
        ASSERT_EQ(kept, settled()) << what;
    }
}

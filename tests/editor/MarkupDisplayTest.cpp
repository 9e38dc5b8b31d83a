// Coloured mark-up as the page shows it: the lines on screen are drawn in the colours a scan of
// the page from its start gives them, after any edit above; the colours change nothing of the
// page; and turned off, no pixel of the page keeps a colour.
#include "IniFile.h"
#include "LineColouring.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "MarkupColours.h"
#include "PageDisplay.h"
#include "PageEdit.h"
#include "PageFixture.h"
#include "TestFiles.h"
#include "TestIni.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <memory>

namespace {

struct Coloured {
    int start;
    int length;
    QRgb colour;
    bool operator==(const Coloured& o) const {
        return start == o.start && length == o.length && colour == o.colour;
    }
};

void PrintTo(const Coloured& c, std::ostream* os) {
    *os << c.start << '+' << c.length << " #" << std::hex << c.colour << std::dec;
}

// Whether image holds a pixel that is not a grey: the page's own palette is black on white.
int colouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::max({qRed(p), qGreen(p), qBlue(p)}) -
                         std::min({qRed(p), qGreen(p), qBlue(p)}) >
                     24;
        }
    return count;
}

class MarkupDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setIniFilePathForTesting(dir.filePath(QStringLiteral("kedo.INI")));
        frame = std::make_unique<TMDIMain>();
        frame->resize(900, 700);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        setIniFilePathForTesting(processIniFile());
    }

    TMDIEdit* open(const QByteArray& bytes) {
        path = dir.filePath(QStringLiteral("page.htm"));
        writeAll(path, bytes);
        TMDIEdit* doc = frame->openPath(path);
        if (!doc)
            return nullptr;
        edit = child<PageEdit>(*doc, "EditMemo");
        drawn();
        return doc;
    }
    // Draws the page on screen afresh, keeping what the drawing drew in its colours.
    void drawn() {
        QApplication::processEvents();
        drawing.clear();
        LineColouring* colouring = edit->lineColouring();
        if (colouring)
            colouring->recordDrawingForTesting(&drawing);
        edit->viewport()->repaint();
        if (colouring)
            colouring->recordDrawingForTesting(nullptr);
    }
    QTextDocument* text() const { return edit->document(); }

    // The stretches of a line that the last drawing drew in another colour than the text's.
    std::vector<Coloured> shown(const QTextBlock& block) const {
        const QColor text = edit->palette().color(QPalette::Text);
        std::vector<Coloured> out;
        for (const LineColouring::DrawnStretch& d : drawing) {
            if (d.line != block.blockNumber() || d.colour == text)
                continue;
            if (!out.empty() && out.back().start + out.back().length == d.start &&
                out.back().colour == d.colour.rgb())
                out.back().length += d.length;
            else
                out.push_back({d.start, d.length, d.colour.rgb()});
        }
        return out;
    }

    // The colours a scan of the whole page from its start gives the line, on the page's palette.
    std::vector<Coloured> expected(int line) const {
        int state = MarkupColours::pageStart;
        QTextBlock b = text()->begin();
        for (int i = 0; i < line; ++i, b = b.next())
            state = MarkupColours::scanLine(state, b.text(), nullptr);
        std::vector<LineSpan> spans;
        MarkupColours::scanLine(state, b.text(), &spans);
        const QPalette& palette = edit->palette();
        std::vector<Coloured> out;
        for (const LineSpan& s : spans) {
            const QColor c = MarkupColours::colour(MarkupColours::Kind(s.colour), palette);
            if (c == palette.color(QPalette::Text))
                continue;
            if (!out.empty() && out.back().start + out.back().length == s.start &&
                out.back().colour == c.rgb())
                out.back().length += s.length;
            else
                out.push_back({s.start, s.length, c.rgb()});
        }
        return out;
    }

    // Every line on screen shows what the scan gives it; returns the lines' numbers.
    std::vector<int> expectScreenAsScanned() const {
        const QTextBlock top = edit->cursorForPosition(QPoint(2, 2)).block();
        const QTextBlock bottom =
            edit->cursorForPosition(QPoint(2, edit->viewport()->height() - 2)).block();
        std::vector<int> lines;
        for (QTextBlock b = top; b.isValid(); b = b.next()) {
            SCOPED_TRACE(testing::Message()
                         << "line " << b.blockNumber() << ": " << b.text().left(80).toStdString());
            EXPECT_EQ(shown(b), expected(b.blockNumber()));
            lines.push_back(b.blockNumber());
            if (b == bottom)
                break;
        }
        return lines;
    }

    void scrollTo(int line) {
        QTextCursor c(text()->findBlockByNumber(line));
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
        drawn();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TMDIMain> frame;
    PageEdit* edit = nullptr;
    std::vector<LineColouring::DrawnStretch> drawing;
};

QByteArray markupLines(int count) {
    QByteArray page = "<!DOCTYPE html>\r\n<html><head><title>A &amp; B</title>\r\n";
    const char* const kinds[] = {
        "<p class=\"intro\" id=x>Some text &copy; more &#169; and &#x41;.</p>\r\n",
        "<a href='page.htm' title=\"a > b\">link</a> & not a reference\r\n",
        "<!-- a comment -- still one --> <br/>\r\n",
        "<img src=\"a.gif\"\r\n     alt=\"over two lines\">\r\n",
        "<script>if (a < b) x = \"<p>\";</script>\r\n",
    };
    for (int i = 0; i < count; ++i)
        page += kinds[i % 5];
    return page + "</html>\r\n";
}

} // namespace

TEST_F(MarkupDisplay, TheScreenShowsTheScanAfterEditsAbove) {
    ASSERT_NE(open(markupLines(2000)), nullptr);
    ASSERT_TRUE(frame->display().colourMarkup);
    const std::vector<int> top = expectScreenAsScanned();
    ASSERT_GT(top.size(), 20u);
    std::vector<std::vector<Coloured>> before;
    for (int line : top)
        before.push_back(shown(text()->findBlockByNumber(line)));
    ASSERT_FALSE(before[3].empty());

    // A comment opened at the top takes everything after it, down to the first -->.
    QTextCursor c(text());
    c.insertText(QStringLiteral("<!--"));
    drawn();
    expectScreenAsScanned();
    const QTextBlock third = text()->findBlockByNumber(top[3]);
    ASSERT_EQ(shown(third).size(), 1u);
    EXPECT_EQ(shown(third)[0].colour,
              MarkupColours::colour(MarkupColours::Comment, edit->palette()).rgb());

    // Far down, drawn for the first time after the edit: scanned from the new state.
    scrollTo(text()->blockCount() - 1);
    expectScreenAsScanned();
    scrollTo(text()->blockCount() / 2);
    expectScreenAsScanned();

    // Closed again, the top shows what it showed before.
    c.setPosition(4);
    c.insertText(QStringLiteral("-->"));
    scrollTo(0);
    expectScreenAsScanned();
    text()->undo();
    text()->undo();
    drawn();
    const std::vector<int> again = expectScreenAsScanned();
    ASSERT_EQ(again, top);
    for (size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(shown(text()->findBlockByNumber(top[i])), before[i]) << "line " << top[i];

    // A quote left open in the middle of the screen runs on into the line below it, up to the
    // first quote there.
    QTextBlock comment = text()->findBlockByNumber(top[3]);
    while (!comment.text().startsWith(QStringLiteral("<!--")))
        comment = comment.next();
    ASSERT_LT(comment.blockNumber(), top.back());
    QTextCursor(comment).insertText(QStringLiteral("<a title=\""));
    drawn();
    expectScreenAsScanned();
    const QRgb value = MarkupColours::colour(MarkupColours::Value, edit->palette()).rgb();
    EXPECT_EQ(shown(comment).back().colour, value);
    EXPECT_EQ(shown(comment.next()).front().colour, value);
    EXPECT_EQ(shown(comment.next()).front().length, QStringLiteral("<img src=\"").size());
}

TEST_F(MarkupDisplay, ColoursChangeNothingOfThePage) {
    const QByteArray bytes = markupLines(3000);
    TMDIEdit* doc = open(bytes);
    ASSERT_NE(doc, nullptr);
    // Every report of a change the page's listeners hear (recovery copies, status line).
    std::vector<std::array<int, 3>> changes;
    QObject::connect(text(), &QTextDocument::contentsChange, [&](int at, int removed, int added) {
        changes.push_back({at, removed, added});
    });
    int modifiedReports = 0;
    QObject::connect(text(), &QTextDocument::modificationChanged, [&] { ++modifiedReports; });
    const QString before = text()->toPlainText();

    for (int line : {500, 1500, 2999, 40, 0})
        scrollTo(line);
    item(*doc, "mEditColourMarkup")->trigger();
    drawn();
    item(*doc, "mEditColourMarkup")->trigger();
    drawn();
    // Selected text keeps the look of a selection.
    QTextCursor sel(text());
    sel.setPosition(10);
    sel.setPosition(60, QTextCursor::KeepAnchor);
    edit->setTextCursor(sel);
    drawn();

    EXPECT_TRUE(changes.empty()) << "a change of " << changes[0][0] << ' ' << changes[0][1] << ' '
                                 << changes[0][2];
    EXPECT_EQ(modifiedReports, 0);
    EXPECT_FALSE(text()->isModified());
    EXPECT_EQ(text()->availableUndoSteps(), 0);
    EXPECT_EQ(text()->toPlainText(), before);

    // The next edit is reported as exactly what it is, not as a change of the lines coloured.
    const int end = text()->characterCount() - 1;
    QTextCursor c(text());
    c.setPosition(end);
    c.insertText(QStringLiteral("x"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::array<int, 3>{end, 0, 1}));
    EXPECT_EQ(text()->availableUndoSteps(), 1);
    EXPECT_TRUE(text()->isModified());

    doc->mFileSaveClick();
    EXPECT_EQ(readAll(path), bytes + "x");
    EXPECT_FALSE(text()->isModified());
}

TEST_F(MarkupDisplay, TurnedOffNoLineKeepsAColour) {
    TMDIEdit* doc = open(markupLines(1000));
    ASSERT_NE(doc, nullptr);
    auto screen = [&] { return edit->viewport()->grab().toImage(); };
    for (int line : {0, 400, 999})
        scrollTo(line);
    scrollTo(200);
    ASSERT_GT(colouredPixels(screen()), 200);

    item(*doc, "mEditColourMarkup")->trigger();
    ASSERT_FALSE(frame->display().colourMarkup);
    drawn();
    EXPECT_EQ(colouredPixels(screen()), 0);
    scrollTo(600);
    EXPECT_EQ(colouredPixels(screen()), 0);

    // On again: the lines on screen are coloured at once.
    item(*doc, "mEditColourMarkup")->trigger();
    drawn();
    const std::vector<int> lines = expectScreenAsScanned();
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(shown(text()->findBlockByNumber(lines[1])).empty());
    EXPECT_GT(colouredPixels(screen()), 200);
}

TEST_F(MarkupDisplay, ADarkPaletteTakesItsOwnColours) {
    ASSERT_NE(open(markupLines(50)), nullptr);
    const std::vector<Coloured> light = shown(text()->findBlockByNumber(2));
    ASSERT_FALSE(light.empty());
    QPalette dark = edit->palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    edit->setPalette(dark);
    drawn();
    expectScreenAsScanned();
    EXPECT_NE(shown(text()->findBlockByNumber(2)), light);
}

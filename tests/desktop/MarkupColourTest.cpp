// Coloured mark-up as a user sees it on the screen: in a light and in a dark colour scheme the
// name of a tag and the value of its attribute are drawn in colours of their own, each readable
// on the page; Edit > Colour Mark-up turns that off for the page and for the next start, and on
// again; and the colours are the screen's alone, never the file's.
//
// The page holds one line, shown in a large font (set through Edit > Font), so that each
// character's ink is a block of solid pixels of the colour it is drawn in. Nothing is looked for
// at a fixed place: the page is the plain area of its background around a point well below its
// line, and the characters of the line are the runs of columns in it that hold ink, from the
// left.
#include "KedoDesktop.h"
#include "Qt6ct.h"

#include <QColor>
#include <algorithm>
#include <map>

using Desktop::Session;

namespace {

const QByteArray kPage = "<a href=\"xyz\">\r\n";
// Line numbers off, so that the page's left edge is its text's.
// Checking as one types off: its underlines are ink under the line, not the colours looked for.
const QByteArray kColoured = "[Display]\r\nColourMarkup=1\r\nLineNumbers=0\r\nCheckAsYouType=0\r\n";

constexpr double kLeastTextContrast = 4.5; // what guidelines ask of text
// Ink taller than this is the large font's: the editor's own 13 points stay well below it.
constexpr int kLeastInkHeight = 30;
// Colours closer than this in every channel are one colour with a touch of smoothing; the
// colours of mark-up lie much further apart.
constexpr int kSameColour = 12;

// A character's ink: a run of columns of the page's line that hold ink.
struct Run {
    int left = 0;
    int right = 0;
    QRgb ink = 0; // the colour most of its ink pixels have
};

// What the screen shows of the page's line.
struct Line {
    QRgb background = 0;
    int inkHeight = 0;
    std::vector<Run> runs;
    // The tag name "a" comes after "<"; the value ends with z, the closing quote and ">"
    // follow it. Whether a quote's two strokes make one run or two, and whether neighbours
    // touch, the run two before the last still lies in the value.
    bool complete() const { return runs.size() >= 11; }
    QRgb tagName() const { return runs[1].ink; }
    QRgb value() const { return runs[runs.size() - 3].ink; }
    QString describe() const;
};

QString name(QRgb c) {
    return QColor(c).name();
}

QString Line::describe() const {
    QStringList inks;
    for (const Run& r : runs)
        inks << QStringLiteral("%1-%2 %3").arg(r.left).arg(r.right).arg(name(r.ink));
    return QStringLiteral("background %1, ink %2 pixels high, %3 runs: %4")
        .arg(name(background))
        .arg(inkHeight)
        .arg(runs.size())
        .arg(inks.join(QStringLiteral(", ")));
}

bool sameColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kSameColour &&
           std::abs(qGreen(a) - qGreen(b)) <= kSameColour &&
           std::abs(qBlue(a) - qBlue(b)) <= kSameColour;
}

bool isInk(QRgb pixel, QRgb background) {
    return Desktop::contrastRatio(pixel, background) >= 1.5;
}

// The line of the page whose plain background holds below; empty runs when it shows none.
Line readLine(const QImage& screen, QPoint below) {
    Line line;
    if (screen.isNull() || !screen.rect().contains(below))
        return line;
    const QRgb bg = screen.pixel(below);
    line.background = bg;
    int left = below.x(), right = below.x(), top = below.y();
    while (left > 0 && screen.pixel(left - 1, below.y()) == bg)
        --left;
    while (right + 1 < screen.width() && screen.pixel(right + 1, below.y()) == bg)
        ++right;
    // The page's left margin holds no ink up to the page's top edge.
    while (top > 0 && screen.pixel(left, top - 1) == bg)
        --top;
    // The rows of the first line: from the first row with ink to the next without.
    int first = -1, last = -1;
    for (int y = top; y < below.y() && (first < 0 || last == y - 1); ++y) {
        for (int x = left; x <= right; ++x)
            if (isInk(screen.pixel(x, y), bg)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    }
    if (first < 0)
        return line;
    line.inkHeight = last - first + 1;
    std::map<QRgb, int> counts;
    Run run;
    bool inRun = false;
    auto close = [&](int x) {
        // A run a pixel or two wide is the caret, not a character.
        if (x - run.left >= 3) {
            run.right = x - 1;
            run.ink = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first;
            line.runs.push_back(run);
        }
        counts.clear();
        inRun = false;
    };
    for (int x = left; x <= right; ++x) {
        bool inked = false;
        for (int y = first; y <= last; ++y) {
            const QRgb p = screen.pixel(x, y);
            if (isInk(p, bg)) {
                inked = true;
                ++counts[p];
            }
        }
        if (inked && !inRun) {
            run.left = x;
            inRun = true;
        } else if (!inked && inRun) {
            close(x);
        }
    }
    if (inRun)
        close(right + 1);
    return line;
}

class MarkupOnScreen : public KedoTest {
protected:
    // Edit > Font from the keyboard, in Qt's font dialog: a family of fixed width, so that no
    // two characters' ink shares a column; its upright style, the first in the list; a size.
    void enlargeFont() {
        menuCommand(QStringLiteral("alt+e"), QStringLiteral("f"));
        ASSERT_TRUE(waitForDialog(QStringLiteral("Select Font")));
        session().key(QStringLiteral("alt+f"));
        session().type(QStringLiteral("Liberation Mono")); // the list's search as one types
        session().key(QStringLiteral("alt+y Home alt+s ctrl+a"));
        session().type(QStringLiteral("36"));
        session().key(QStringLiteral("Return"));
        backToFrame();
    }

    void openEnlarged(const QByteArray& page = kPage) {
        const QString path = session().file(QStringLiteral("link.htm"));
        Session::writeFile(path, page);
        openPage(path);
        enlargeFont();
    }

    // Polls the screen until the page's line shows in the large font, whole (the link's line,
    // or leastRuns characters), and passes ok; *line is what the screen showed last, kept as
    // screen.png among the test's files when it failed.
    bool lineShows(const std::function<bool(const Line&)>& ok, Line* line, size_t leastRuns = 0) {
        // Well below the one line, inside the new document window's page.
        const QPoint below = pagePoint() + QPoint(0, 240);
        QImage screen;
        const bool shown = Desktop::poll([&] {
                               screen = session().screenshot();
                               *line = readLine(screen, below);
                               const bool whole =
                                   leastRuns ? line->runs.size() >= leastRuns : line->complete();
                               return (line->inkHeight >= kLeastInkHeight && whole && ok(*line)) ||
                                      session().anyCrashed();
                           }) &&
                           !session().anyCrashed();
        if (!shown)
            screen.save(session().file(QStringLiteral("screen.png")));
        return shown;
    }

    static bool coloured(const Line& l) { return !sameColour(l.tagName(), l.value()); }
    static bool plain(const Line& l) { return sameColour(l.tagName(), l.value()); }

    void expectReadable(const Line& l) {
        EXPECT_GE(Desktop::contrastRatio(l.tagName(), l.background), kLeastTextContrast)
            << "tag name " << name(l.tagName()).toStdString() << " on "
            << name(l.background).toStdString();
        EXPECT_GE(Desktop::contrastRatio(l.value(), l.background), kLeastTextContrast)
            << "value " << name(l.value()).toStdString() << " on "
            << name(l.background).toStdString();
    }

    // Edit > Colour Mark-up, the sixth item from the menu's end (Line Numbers and the four for
    // typing follow it), clicked with the mouse.
    void clickColourMarkup() { clickMenuItem(QStringLiteral("Edit"), -6); }

    bool iniSays(const char* value, QString* why) {
        const QByteArray key = QByteArray("ColourMarkup=") + value;
        return session().waitForFile(
            iniFile(), [&](const QByteArray& bytes) { return bytes.contains(key); }, why);
    }
};

class InScheme : public MarkupOnScreen, public ::testing::WithParamInterface<Scheme> {};

} // namespace

TEST_P(InScheme, TagNameAndValueTakeReadableColoursOfTheirOwnUntilTurnedOff) {
    const Scheme& s = GetParam();
    chooseScheme(session(), s);
    KedoStart how;
    how.extra = qt6ctTheme();
    how.ini = kColoured;
    startKedo(how);
    openEnlarged();
    Line line;
    ASSERT_TRUE(lineShows(coloured, &line)) << line.describe().toStdString();
    EXPECT_EQ(qGray(line.background) < 128, s.dark) << line.describe().toStdString();
    expectReadable(line);

    clickColourMarkup();
    EXPECT_TRUE(lineShows(plain, &line)) << "still coloured: " << line.describe().toStdString();
    expectReadable(line);
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Qt6ct, InScheme, ::testing::Values(kLightScheme, kDarkScheme),
                         [](const ::testing::TestParamInfo<Scheme>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MarkupOnScreen, TurnedOffStaysOffAfterARestartAndTurnsOnAgain) {
    KedoStart how;
    how.ini = kColoured;
    startKedo(how);
    openEnlarged();
    Line line;
    ASSERT_TRUE(lineShows(coloured, &line)) << line.describe().toStdString();
    clickColourMarkup();
    QString why;
    ASSERT_TRUE(iniSays("0", &why)) << why.toStdString();
    ASSERT_EQ(quit(), 0) << kedo().describe().toStdString();

    startKedo(); // the same kedo.INI
    openEnlarged();
    EXPECT_TRUE(lineShows(plain, &line))
        << "coloured after the restart: " << line.describe().toStdString();
    // On again from the keyboard: up from the top of the Edit menu, past the four items for
    // typing and Line Numbers.
    menuCommand(QStringLiteral("alt+e"), QStringLiteral("Up Up Up Up Up Up Return"));
    EXPECT_TRUE(lineShows(coloured, &line))
        << "not coloured again: " << line.describe().toStdString();
    EXPECT_TRUE(iniSays("1", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(KedoTest, AColouredPageSavesTheTypedBytesAlone) {
    KedoStart how;
    how.ini = kColoured;
    startKedo(how);
    newPage();
    // A tag, a value and a comment each running over a line break, and a reference: every
    // state the colouring carries from one line to the next.
    session().type(QStringLiteral("<p class=\"x"));
    session().key(QStringLiteral("Return"));
    session().type(QStringLiteral("y\">caf&eacute; <!-- a"));
    session().key(QStringLiteral("Return"));
    session().type(QStringLiteral("b --></p>"));
    const QString path = session().file(QStringLiteral("typed.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(
        path, newPageBytes("<p class=\"x\r\ny\">caf&eacute; <!-- a\r\nb --></p>"), &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

namespace {

// A line of its own and two of its characters (by their place among the characters, from the
// right when negative), which a browser reads as one kind of thing or as two.
struct Reading {
    const char* name;
    const char* page;
    size_t characters; // at least, with ink
    int first, second;
    bool oneKind;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << r.name;
}

class AsABrowserReadsIt : public MarkupOnScreen, public ::testing::WithParamInterface<Reading> {};

} // namespace

TEST_P(AsABrowserReadsIt, IsColoured) {
    const Reading& r = GetParam();
    KedoStart how;
    how.ini = kColoured;
    startKedo(how);
    openEnlarged(r.page);
    auto ink = [](const Line& l, int at) {
        return l.runs[size_t(at < 0 ? int(l.runs.size()) + at : at)].ink;
    };
    Line line;
    EXPECT_TRUE(lineShows(
        [&](const Line& l) {
            return l.runs.size() >= r.characters &&
                   sameColour(ink(l, r.first), ink(l, r.second)) == r.oneKind;
        },
        &line, r.characters))
        << line.describe().toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AsABrowserReadsIt,
    ::testing::Values(
        // A legacy name without its ";" is a reference: its "y" is not coloured as the text.
        Reading{"ReferenceWithoutSemicolon", "&copy x", 4, -2, -1, false},
        // Inside a script's "<!--", "<script></script>" ends no script: the "<i>" after it is
        // the script's text, as the "x".
        Reading{"ScriptInAScriptsComment", "<script><!--<script></script><i>x", 20, -3, -1, true},
        // A page that ends in "</" ends in text, as the "a" before it.
        Reading{"PageEndingInEndTagOpen", "a</", 3, 0, -1, true}),
    [](const ::testing::TestParamInfo<Reading>& info) { return std::string(info.param.name); });

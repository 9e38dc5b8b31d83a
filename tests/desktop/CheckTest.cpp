// The checking of a page as a user meets it: a misspelt word is underlined where it stands, a
// row of the Messages list (a mark-up fault's, or a misspelt word's chosen by keyboard) takes
// the caret to its place, a suggestion of the page's context
// menu replaces the word, and a word added to the dictionary stays added at the next start.
// Judged by the screen (the underline's pixels below the word's ink), the saved bytes, the
// personal word list, and what the status line's figure says.
#include "Accessible.h"
#include "KedoDesktop.h"

#include <QColor>

using Desktop::AccessibleTree;
using Desktop::Session;

namespace {

// Plain text, no line numbers: the page's left edge is its text's, and the only red ink on it
// is a spelling's underline. The mark-up is not checked where a test looks at spelling alone.
const QByteArray kSpellingOnly =
    "[Display]\r\nColourMarkup=0\r\nLineNumbers=0\r\nCheckMarkup=0\r\nCheckLinks=0\r\n";

bool isUnderlineRed(QRgb p) {
    return qRed(p) >= 150 && qGreen(p) <= 90 && qBlue(p) <= 90;
}

bool isInk(QRgb p) {
    return qGray(p) < 110 && !isUnderlineRed(p);
}

// What the screen shows of the page's first line: its text's ink and the red below it.
struct FirstLine {
    QRect ink;
    QRect red;
    QString describe() const {
        auto r = [](const QRect& q) {
            return q.isValid() ? QStringLiteral("%1,%2 %3x%4")
                                     .arg(q.x())
                                     .arg(q.y())
                                     .arg(q.width())
                                     .arg(q.height())
                               : QStringLiteral("none");
        };
        return QStringLiteral("ink %1, red %2").arg(r(ink), r(red));
    }
};

class Checking : public KedoTest {
protected:
    // Where the Messages list shows a row that starts with start, once it does (an invalid
    // rectangle if it never does); tree: what the list showed last.
    QRect messageRow(const QString& start, QString* tree) {
        QRect row;
        Desktop::poll([&] {
            const AccessibleTree t = AccessibleTree::read(session(), QStringLiteral("kedo"));
            *tree = t.text();
            for (const Desktop::Accessible& a : t.objects())
                if (a.showing && a.name.startsWith(start))
                    row = a.extents;
            return row.isValid() || session().anyCrashed();
        });
        return row;
    }
    void start(const QByteArray& ini) {
        KedoStart how;
        how.ini = ini;
        how.extra = AccessibleTree::withAccessibility();
        startKedo(how);
    }

    QString openWith(const QByteArray& bytes) {
        const QString path = session().file(QStringLiteral("page.htm"));
        Session::writeFile(path, bytes);
        openPage(path);
        return path;
    }

    // The page's first line on the screen: from a point inside the page, up along its plain
    // background to its top, then the first band of rows with ink and the rows below it.
    FirstLine firstLine(const QImage& screen) {
        FirstLine line;
        const QPoint inside = pagePoint() + QPoint(0, 120);
        if (screen.isNull() || !screen.rect().contains(inside))
            return line;
        const QRgb bg = screen.pixel(inside);
        int left = inside.x(), top = inside.y(), right = inside.x();
        while (left > 0 && screen.pixel(left - 1, inside.y()) == bg)
            --left;
        while (right + 1 < screen.width() && screen.pixel(right + 1, inside.y()) == bg)
            ++right;
        while (top > 0 && screen.pixel(left, top - 1) == bg)
            --top;
        int first = -1, last = -1;
        for (int y = top; y < inside.y() && (first < 0 || last == y - 1); ++y)
            for (int x = left; x <= right; ++x)
                if (isInk(screen.pixel(x, y))) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        if (first < 0)
            return line;
        int inkLeft = right, inkRight = left;
        for (int y = first; y <= last; ++y)
            for (int x = left; x <= right; ++x)
                if (isInk(screen.pixel(x, y))) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        line.ink = QRect(QPoint(inkLeft, first), QPoint(inkRight, last));
        // The underline: red within the line's rows and a few below them.
        for (int y = first; y <= last + 6; ++y)
            for (int x = left; x <= right; ++x)
                if (isUnderlineRed(screen.pixel(x, y)))
                    line.red =
                        line.red.isValid() ? line.red.united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        return line;
    }

    // Polls the screen until its first line passes ok; kept as screen.png when it never does.
    bool firstLineShows(const std::function<bool(const FirstLine&)>& ok, FirstLine* line) {
        QImage screen;
        const bool shown = Desktop::poll([&] {
            screen = session().screenshot();
            *line = firstLine(screen);
            return (line->ink.isValid() && ok(*line)) || session().anyCrashed();
        });
        if (!shown || session().anyCrashed()) {
            screen.save(session().file(QStringLiteral("screen.png")));
            return false;
        }
        return true;
    }

    // The status line's figure of the check, as a screen reader reads it now.
    QString checkFigure() {
        const AccessibleTree tree = AccessibleTree::read(session(), QStringLiteral("kedo"));
        for (const size_t bar : tree.find(QStringLiteral("status bar")))
            for (const size_t i : tree.children(bar))
                if (tree.at(i).role == QStringLiteral("label"))
                    return tree.at(i).name;
        return QString();
    }
    bool checkFigureShows(const std::function<bool(const QString&)>& ok, QString* seen) {
        return Desktop::poll([&] {
                   *seen = checkFigure();
                   return ok(*seen) || session().anyCrashed();
               }) &&
               !session().anyCrashed();
    }
    bool checkFigureSays(const QString& text, QString* seen) {
        return checkFigureShows([&](const QString& s) { return s == text; }, seen);
    }

    // The page's context menu for the first line's first word, then keys in it.
    void contextMenuOnFirstWord(const FirstLine& line, const QString& keys) {
        session().click(QPoint(line.ink.left() + 6, line.ink.center().y()), 3);
        ASSERT_TRUE(Desktop::poll([&] { return !popups().empty(); })) << "no context menu";
        session().key(keys);
        ASSERT_TRUE(Desktop::poll([&] { return popups().empty(); })) << "the menu stayed open";
    }
};

TEST_F(Checking, AMisspeltWordIsUnderlinedWhereItStands) {
    start(kSpellingOnly);
    openWith("qqzzword is here\r\n");
    FirstLine line;
    // The underline starts under the word's first letter and ends with the word, well before
    // the line's end ("qqzzword" is half of the line's characters).
    ASSERT_TRUE(firstLineShows(
        [](const FirstLine& l) {
            return l.red.isValid() && l.red.top() > l.ink.center().y() &&
                   std::abs(l.red.left() - l.ink.left()) <= 3 &&
                   l.red.right() < l.ink.left() + l.ink.width() * 6 / 10 &&
                   l.red.width() > l.ink.width() / 3;
        },
        &line))
        << line.describe().toStdString();
    QString seen;
    EXPECT_TRUE(checkFigureSays(QStringLiteral("1 spelling"), &seen)) << seen.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, AMessagesRowTakesTheCaretToItsPlace) {
    start("[Display]\r\nColourMarkup=0\r\nLineNumbers=0\r\n");
    const QString path = openWith("<p>one <foo>x</foo> two</p>\r\n");
    session().key(QStringLiteral("F7")); // HTML > Check Page: the Messages list shows
    QString tree;
    const QRect row = messageRow(QStringLiteral("Line 1, Col 8: <foo> is not"), &tree);
    ASSERT_TRUE(row.isValid()) << "no such row in the Messages list:\n" << tree.toStdString();
    session().click(row.center());
    // The place is selected and the page has the keys: what is typed takes the place of <foo>.
    session().type(QStringLiteral("X"));
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "<p>one Xx</foo> two</p>\r\n", &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, AMisspeltWordsRowChosenByKeyboardTakesTheCaretToTheWord) {
    start("[Display]\r\nColourMarkup=0\r\nLineNumbers=0\r\nCheckMarkup=0\r\n");
    const QString path = openWith("<a href=\"#gone\">a</a> qqzzword here\r\n");
    session().key(QStringLiteral("F7"));
    // The word's row, after the link's, and the list that holds them.
    QRect word, list;
    QString tree;
    ASSERT_TRUE(Desktop::poll([&] {
        const AccessibleTree t = AccessibleTree::read(session(), QStringLiteral("kedo"));
        tree = t.text();
        QRect link;
        word = list = QRect();
        for (const Desktop::Accessible& a : t.objects()) {
            if (!a.showing)
                continue;
            if (a.name.startsWith(QStringLiteral("Line 1, Col 10: No element has the id")))
                link = a.extents;
            if (a.name ==
                QStringLiteral("Line 1, Col 23: \"qqzzword\" is not in the dictionary (en_US)"))
                word = a.extents;
        }
        // The innermost "Messages" around the rows: the list in its panel.
        for (const Desktop::Accessible& a : t.objects())
            if (a.showing && a.name == QStringLiteral("Messages") && a.extents.contains(word) &&
                (!list.isValid() || list.contains(a.extents)))
                list = a.extents;
        return (link.isValid() && word.isValid() && link.top() < word.top() && list.isValid()) ||
               session().anyCrashed();
    })) << "no such rows in the Messages list:\n"
        << tree.toStdString();
    // Into the list by a click below its rows, which chooses none; then the keys alone: the
    // first row, the next (the word's), Enter. The page has the keys again, the word selected.
    const QPoint below(word.center().x(), word.bottom() + word.height() * 3 / 2);
    ASSERT_TRUE(list.contains(below)) << "no room below the rows:\n" << tree.toStdString();
    session().click(below);
    session().key(QStringLiteral("Home Down Return"));
    session().type(QStringLiteral("X"));
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "<a href=\"#gone\">a</a> X here\r\n", &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, F6GoesBetweenThePageAndItsMessages) {
    start("[Display]\r\nColourMarkup=0\r\nLineNumbers=0\r\nCheckMarkup=0\r\n");
    const QString path = openWith("<a href=\"#gone\">a</a> qqzzword here\r\n");
    session().key(QStringLiteral("F7"));
    QString tree;
    ASSERT_TRUE(messageRow(QStringLiteral("Line 1, Col 23: \"qqzzword\""), &tree).isValid())
        << "no row for the word in the Messages list:\n"
        << tree.toStdString();
    // Into the list and back: the page has the keys again, at its caret.
    session().key(QStringLiteral("F6 F6 ctrl+End"));
    session().type(QStringLiteral("Y"));
    // Into the list again, at its first row: the next is the word's, chosen by Enter.
    session().key(QStringLiteral("F6 Down Return"));
    session().type(QStringLiteral("X"));
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "<a href=\"#gone\">a</a> X here\r\nY", &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, ASuggestionOfTheContextMenuReplacesTheWord) {
    start(kSpellingOnly);
    const QString path = openWith("recieve it\r\n");
    FirstLine line;
    ASSERT_TRUE(firstLineShows([](const FirstLine& l) { return l.red.isValid(); }, &line))
        << line.describe().toStdString();
    // Hunspell's first suggestion for "recieve" is "receive".
    contextMenuOnFirstWord(line, QStringLiteral("Down Return"));
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "receive it\r\n", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, AWordAddedToTheDictionaryStaysAddedAtTheNextStart) {
    start(kSpellingOnly);
    openWith("qqzzword is here\r\n");
    FirstLine line;
    ASSERT_TRUE(firstLineShows([](const FirstLine& l) { return l.red.isValid(); }, &line))
        << line.describe().toStdString();
    // Its one suggestion ("buzzword"), then Add to Dictionary.
    contextMenuOnFirstWord(line, QStringLiteral("Down Down Return"));
    EXPECT_TRUE(firstLineShows([](const FirstLine& l) { return !l.red.isValid(); }, &line))
        << "still underlined: " << line.describe().toStdString();
    QString why;
    EXPECT_TRUE(session().waitForFile(session().home() + QStringLiteral("/.local/share/kedo/words"),
                                      "qqzzword\n", &why))
        << why.toStdString();
    ASSERT_EQ(quit(), 0) << kedo().describe().toStdString();

    start(kSpellingOnly);
    openWith("qqzzword is here\r\n");
    QString seen;
    ASSERT_TRUE(checkFigureSays(QStringLiteral("No faults"), &seen)) << seen.toStdString();
    EXPECT_TRUE(firstLineShows([](const FirstLine& l) { return !l.red.isValid(); }, &line))
        << "underlined after the restart: " << line.describe().toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, F8GoesToTheNextMessageAndShiftF8ToThePreviousOne) {
    start("[Display]\r\nColourMarkup=0\r\nLineNumbers=0\r\nCheckSpelling=0\r\n");
    const QString path = openWith("<p>one <foo>x</foo></p>\r\n<p>two <bar>y</bar></p>\r\n");
    QString seen;
    ASSERT_TRUE(checkFigureShows(
        [](const QString& s) { return s.contains(QStringLiteral("error")); }, &seen))
        << seen.toStdString();
    // From the page's start the next fault is <foo>; from its end the last is </bar>.
    session().key(QStringLiteral("ctrl+Home F8"));
    session().type(QStringLiteral("X"));
    session().key(QStringLiteral("ctrl+End shift+F8"));
    session().type(QStringLiteral("Y"));
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "<p>one Xx</foo></p>\r\n<p>two <bar>yY</p>\r\n", &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Checking, CheckAsYouTypeTurnedOffLeavesTheCheckToCheckPage) {
    start(kSpellingOnly);
    openWith("qqzzword is here\r\n");
    FirstLine line;
    ASSERT_TRUE(firstLineShows([](const FirstLine& l) { return l.red.isValid(); }, &line))
        << line.describe().toStdString();
    // Edit > Check as You Type: up from the menu's top, past the four items for typing, Line
    // Numbers and Colour Mark-up.
    menuCommand(QStringLiteral("alt+e"), QStringLiteral("Up Up Up Up Up Up Up Return"));
    QString why;
    ASSERT_TRUE(session().waitForFile(
        iniFile(), [](const QByteArray& ini) { return ini.contains("CheckAsYouType=0"); }, &why))
        << why.toStdString();
    // A key in the line takes its underline; no check comes after the pause.
    session().key(QStringLiteral("ctrl+Home"));
    session().type(QStringLiteral("qqyy"));
    ASSERT_TRUE(firstLineShows([](const FirstLine& l) { return !l.red.isValid(); }, &line))
        << line.describe().toStdString();
    // Well past the second after the last key.
    EXPECT_FALSE(Desktop::poll(
        [&] {
            line = firstLine(session().screenshot());
            return line.red.isValid();
        },
        2500))
        << "checked without being asked: " << line.describe().toStdString();
    session().key(QStringLiteral("F7"));
    EXPECT_TRUE(firstLineShows([](const FirstLine& l) { return l.red.isValid(); }, &line))
        << "Check Page underlined nothing: " << line.describe().toStdString();
    save();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

} // namespace

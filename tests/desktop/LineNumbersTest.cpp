// Line numbers through the real editor: a page of 30 lines shows its numbers beside the text
// until Edit > Line Numbers turns them off, and the choice holds at the next start; a click on
// a number leaves the keys with the page and puts the caret at that line's start.
#include "KedoDesktop.h"

#include <algorithm>
#include <map>

using Desktop::Session;

namespace {

// Every line begins with blanks, so that where the numbers stand no text shows once they are
// off, whatever the width of the font's blank.
QByteArray thirtyLines() {
    QByteArray page;
    for (int i = 1; i <= 30; ++i)
        page += QByteArray(40, ' ') + "line " + QByteArray::number(i) + "\r\n";
    return page;
}

class LineNumbers : public KedoTest {
protected:
    // The strip at the page's left where the numbers stand, from the third line or so down;
    // the caret, at the first line's start, stays above it.
    QRect strip() {
        const QPoint p = pagePoint();
        return QRect(frameRect().left(), p.y(), 40, 300);
    }
    // Beside it, where the page's text stands right of its blanks, numbers or not.
    QRect text() { return QRect(strip().left() + 100, strip().top(), 200, strip().height()); }

    // The pixels in r that stand out (a contrast of 3 or more) from the colour most of their
    // column has: the digits, and nothing of a border or a background drawn down the page.
    static std::vector<QPoint> ink(const QImage& screen, const QRect& r) {
        std::vector<QPoint> found;
        for (int x = r.left(); x <= r.right(); ++x) {
            std::map<QRgb, int> colours;
            for (int y = r.top(); y <= r.bottom(); ++y)
                ++colours[screen.pixel(x, y)];
            QRgb most = 0;
            int count = 0;
            for (const auto& [colour, n] : colours)
                if (n > count) {
                    most = colour;
                    count = n;
                }
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (Desktop::contrastRatio(screen.pixel(x, y), most) >= 3)
                    found.push_back(QPoint(x, y));
        }
        return found;
    }

    // Polls until the page's text shows and the strip shows numbers (or, with shown false,
    // none); *found gets the strip's ink as the screen showed it last.
    bool numbersShown(bool shown, std::vector<QPoint>* found = nullptr) {
        std::vector<QPoint> last;
        const bool ok = Desktop::poll([&] {
            const QImage screen = session().screenshot();
            if (screen.isNull() || ink(screen, text()).size() < 20)
                return session().anyCrashed();
            last = ink(screen, strip());
            return (shown ? last.size() >= 40 : last.empty()) || session().anyCrashed();
        });
        if (found)
            *found = last;
        EXPECT_TRUE(ok && !session().anyCrashed())
            << (shown ? "no numbers beside the page" : "the numbers are still shown") << ": "
            << last.size() << " pixels of ink";
        return ok;
    }

    // Edit > Line Numbers, the fifth item from the menu's end (the four for typing follow it),
    // from the keyboard.
    void lineNumbersItem() {
        menuCommand(QStringLiteral("alt+e"), QStringLiteral("Up Up Up Up Up Return"));
    }

    // Polls until a caret blinks beside the numbers, right of them in the row of at; their
    // ink tells where they end.
    bool caretShownAt(QPoint at, const std::vector<QPoint>& numbers) {
        int right = 0;
        for (const QPoint& p : numbers)
            right = std::max(right, p.x());
        const QRect beside(right + 2, at.y() - 6, 20, 13);
        return Desktop::poll([&] {
            const QImage screen = session().screenshot();
            if (screen.isNull())
                return session().anyCrashed();
            const QRgb page = screen.pixel(beside.topRight());
            int inked = 0;
            for (int x = beside.left(); x <= beside.right(); ++x)
                for (int y = beside.top(); y <= beside.bottom(); ++y)
                    inked += Desktop::contrastRatio(screen.pixel(x, y), page) >= 3;
            return inked >= 6 || session().anyCrashed();
        });
    }

    // The rows of ink in the strip, one run for each number, top down: their middles. A run
    // that touches the strip's edge may be a number cut by it and is left out.
    std::vector<QPoint> numberRows(const std::vector<QPoint>& inked) {
        std::map<int, std::vector<int>> xs; // row -> columns inked
        for (const QPoint& p : inked)
            xs[p.y()].push_back(p.x());
        std::vector<QRect> runs;
        int first = -2, last = -2;
        int left = 0, right = 0;
        auto close = [&] {
            if (first >= 0)
                runs.push_back(QRect(QPoint(left, first), QPoint(right, last)));
        };
        for (const auto& [y, columns] : xs) {
            const auto [lo, hi] = std::minmax_element(columns.begin(), columns.end());
            if (y > last + 3) { // a faint row or two within a digit is no gap
                close();
                first = y;
                left = *lo;
                right = *hi;
            }
            left = std::min(left, *lo);
            right = std::max(right, *hi);
            last = y;
        }
        close();
        const QRect edges = strip();
        std::vector<QPoint> middles;
        for (const QRect& r : runs)
            if (r.top() > edges.top() && r.bottom() < edges.bottom())
                middles.push_back(r.center());
        return middles;
    }
};

// The lines of page, with `typed` at the start of each line listed.
QByteArray withTyped(const QByteArray& page, const std::map<int, QByteArray>& typed) {
    QList<QByteArray> lines = page.split('\n');
    for (const auto& [line, text] : typed)
        lines[line] = text + lines[line];
    return lines.join('\n');
}

} // namespace

TEST_F(LineNumbers, ShownUntilTurnedOffInTheMenuAndOffAtTheNextStart) {
    const QString path = session().file(QStringLiteral("thirty.htm"));
    Session::writeFile(path, thirtyLines());
    startKedo();
    openPage(path);
    ASSERT_TRUE(numbersShown(true));

    lineNumbersItem();
    ASSERT_TRUE(numbersShown(false));
    QString why;
    EXPECT_TRUE(session().waitForFile(
        iniFile(), [](const QByteArray& ini) { return ini.contains("LineNumbers=0"); }, &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();

    startKedo();
    openPage(path);
    EXPECT_TRUE(numbersShown(false));
    lineNumbersItem();
    EXPECT_TRUE(numbersShown(true));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(LineNumbers, AClickOnANumberLeavesTheKeysWithThePageAtThatLine) {
    const QString path = session().file(QStringLiteral("thirty.htm"));
    const QByteArray page = thirtyLines();
    Session::writeFile(path, page);
    startKedo();
    openPage(path);
    std::vector<QPoint> inked;
    ASSERT_TRUE(numbersShown(true, &inked));
    const std::vector<QPoint> rows = numberRows(inked);
    ASSERT_GE(rows.size(), 8u) << "the numbers should stand in rows of their own";

    // Which line the first row in the strip is, the saved file tells.
    session().click(rows[0]);
    session().type(QStringLiteral("AA"));
    save();
    int line = -1;
    QString why;
    EXPECT_TRUE(session().waitForFile(
        path,
        [&](const QByteArray& saved) {
            for (int i = 0; i < 30; ++i)
                if (saved == withTyped(page, {{i, "AA"}}))
                    line = i;
            return line >= 0;
        },
        &why))
        << "the typed text should start one line: " << why.toStdString();
    ASSERT_GE(line, 0);

    // Five rows further down is five lines further down. Keys would reach the page even from
    // a focused child, passed on to it; the page shows its caret only while it has the focus.
    session().click(rows[5]);
    EXPECT_TRUE(caretShownAt(rows[5], inked)) << "the page lost the focus to the numbers";
    session().type(QStringLiteral("BB"));
    save();
    EXPECT_TRUE(
        session().waitForFile(path, withTyped(page, {{line, "AA"}, {line + 5, "BB"}}), &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

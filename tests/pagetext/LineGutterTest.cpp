// The line numbers beside a page: how wide their strip is, which numbers it draws and where,
// that what stands on the screen follows every kind of change to the page, and that the strip
// never takes the keyboard.
#include "LineGutter.h"
#include "Contrast.h"
#include "Memo.h"
#include "PageEdit.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The size is set in pixels rather than points, so the metrics the tests compare do not depend on
// the screen's resolution.
QFont pixelFont(const char* family, int pixels) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    return f;
}

// Block n, counted from 0, reads "line n+1 <p>". No break follows the last line, so a count of 9
// makes exactly nine blocks and the highest number is 9.
QString numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1 <p>").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

struct Page {
    PageEdit edit;
    // The memo takes the address of edit, so it must stay declared after it: members are built in
    // this order and destroyed in the reverse one.
    Memo memo{&edit};
    explicit Page(int lines = 1, QSize size = QSize(400, 300)) {
        edit.setFont(pixelFont("Arial", 13));
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setLineNumbers(true);
        memo.setText(numberedLines(lines));
        edit.resize(size);
    }
    // Looked up anew at each call, because the page drops its gutter when line numbers are turned
    // off. The result is then null, and the helpers below that use it need the numbers on.
    LineGutter* gutter() const { return edit.findChild<LineGutter*>(); }
    // The viewport's left margin, as the page leaves room for the gutter.
    int margin() const { return edit.viewport()->geometry().left() - edit.contentsRect().left(); }
    // Draws the whole gutter afresh and returns the numbers drawn.
    std::vector<LineGutter::Drawn> drawAll() const {
        std::vector<LineGutter::Drawn> drawn;
        // grab() paints the widget before it returns, so the list is full by the next line. The
        // recorder is then cleared because the list is local: a later paint must not write to it.
        gutter()->recordDrawingForTesting(&drawn);
        gutter()->grab();
        gutter()->recordDrawingForTesting(nullptr);
        return drawn;
    }
    // A failed ASSERT leaves only this function, not the test that called it; the test goes on
    // with the failure recorded.
    void show() {
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    }
    // What the screen shows where the gutter is.
    QImage onScreen() const {
        // Paints still waiting in the event queue must reach the window before its pixels are
        // read.
        QApplication::processEvents();
        const QPoint at = gutter()->mapTo(edit.window(), QPoint(0, 0));
        // The grab is relative to the top-level window, hence the mapping above. Both image
        // helpers convert to one format, as images of different formats do not compare equal.
        return edit.screen()
            ->grabWindow(edit.window()->winId(), at.x(), at.y(), gutter()->width(),
                         gutter()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Renders the gutter anew instead of reading the window, so pixels that a missed repaint left
    // on the screen show up as a difference from onScreen().
    QImage drawnAfresh() const {
        return gutter()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The top of block n's first row, as the page itself places its caret there.
    int rowTop(int block) const {
        // The rectangle is in viewport coordinates. Comparing it with Drawn::top works only while
        // the gutter and the viewport begin at the same height.
        return edit.cursorRect(QTextCursor(edit.document()->findBlockByNumber(block))).top();
    }
};

int digitsOf(int n) {
    return int(QString::number(n).size());
}

} // namespace

TEST(LineGutter, AsWideAsTheHighestNumberNeedsInThePageFont) {
    const struct {
        const char* family;
        int pixels;
    } fonts[] = {{"Arial", 13}, {"Arial", 30}, {"DejaVu Sans Mono", 10}, {"DejaVu Serif", 22}};
    // The counts stand on both sides of each step to another digit, such as 99 and 100, where the
    // width must grow, and within one digit count, such as 10, 11 and 99, where it must not.
    const int counts[] = {1, 2, 9, 10, 11, 99, 100, 101, 999, 1000, 9999, 10000, 123456};
    std::map<int, int> smallFontWidth; // digits -> width, in the first font
    for (const auto& f : fonts) {
        SCOPED_TRACE(std::string(f.family) + " " + std::to_string(f.pixels));
        Page page;
        // The font changes after the page was built with another one, so the gutter has to take up
        // the new font and not just the one it started with.
        page.edit.setFont(pixelFont(f.family, f.pixels));
        std::map<int, int> widthOf; // digits -> width
        for (const int count : counts) {
            SCOPED_TRACE(count);
            page.memo.setText(numberedLines(count));
            LineGutter* gutter = page.gutter();
            ASSERT_NE(gutter, nullptr);
            EXPECT_EQ(gutter->font().key(), page.edit.font().key());
            const QFontMetrics fm(page.edit.font());
            const int w = gutter->width();
            // The highest number fits with room on both sides of it.
            EXPECT_GT(w, fm.horizontalAdvance(QString::number(count)) + 2);
            EXPECT_LT(w, fm.horizontalAdvance(QString::number(count)) + 3 * fm.averageCharWidth());
            // The page's text begins where the gutter ends.
            EXPECT_EQ(page.margin(), w);
            // QRect::right() is the last column inside the rectangle, so one more is the first
            // column past the gutter.
            EXPECT_EQ(gutter->geometry().right() + 1, page.edit.viewport()->geometry().left());
            EXPECT_EQ(gutter->height(), page.edit.viewport()->height());
            const int digits = digitsOf(count);
            // With 10 lines widthOf[2] is filled; 11 and 99 must then give the same width, and 100
            // must give more than widthOf[2].
            if (widthOf.count(digits)) {
                EXPECT_EQ(w, widthOf[digits]) << "the width changed without another digit";
            }
            if (widthOf.count(digits - 1)) {
                EXPECT_GT(w, widthOf[digits - 1]) << "no room for one more digit";
            }
            widthOf[digits] = w;
        }
        // Back to few lines, back to a narrow gutter.
        page.memo.setText(numberedLines(3));
        EXPECT_EQ(page.gutter()->width(), widthOf[1]);
        // The first font, 13 pixels high, fills the reference. Only the larger fonts, 30 and 22,
        // are held against it; the one of 10 pixels is left out.
        if (smallFontWidth.empty()) {
            smallFontWidth = widthOf;
        } else if (f.pixels > 13) {
            EXPECT_GT(widthOf[1], smallFontWidth[1]);
        }
    }
}

TEST(LineGutter, DrawsTheNumbersOfTheLinesInViewWhereTheirRowsBegin) {
    Page page(5000);
    page.show();
    for (const int scrolled : {0, 1, 2500, 4990, 4999}) {
        SCOPED_TRACE(scrolled);
        page.edit.verticalScrollBar()->setValue(scrolled);
        // The scroll bar clamps values beyond its maximum, so the first line in view is asked of
        // the page and not taken from the value set. Block numbers count from 0, the drawn ones
        // from 1.
        const int first = page.edit.cursorForPosition(QPoint(0, 0)).blockNumber();
        // The bottom pixel row decides which line is last, so a line cut off by the lower edge
        // still needs its number.
        const int last = page.edit.cursorForPosition(QPoint(0, page.edit.viewport()->height() - 1))
                             .blockNumber();
        const std::vector<LineGutter::Drawn> drawn = page.drawAll();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front().number, first + 1);
        EXPECT_EQ(drawn.back().number, last + 1);
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].number, first + 1 + int(i));
            EXPECT_EQ(drawn[i].top, page.rowTop(drawn[i].number - 1)) << drawn[i].number;
        }
        EXPECT_LT(drawn.back().top, page.gutter()->height());
    }
}

TEST(LineGutter, AWrappedLineHasOneNumberAtItsFirstRow) {
    Page page(3);
    // 14 characters repeated 60 times make 840, far more than a page 400 pixels wide can show in
    // one row.
    const QString words = QStringLiteral("wrapped words ").repeated(60);
    page.memo.setText(QStringLiteral("first\r\n") + words + QStringLiteral("\r\nlast"));
    page.show();
    const int row = QFontMetrics(page.edit.font()).lineSpacing();
    page.edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    std::vector<LineGutter::Drawn> drawn = page.drawAll();
    // Three numbers for three lines, though the middle one fills many rows: its further rows get
    // none. The page must be high enough to keep the last line in view.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].number, 2);
    EXPECT_EQ(drawn[2].number, 3);
    EXPECT_EQ(drawn[2].top, page.rowTop(2));
    EXPECT_GE(drawn[2].top - drawn[1].top, 4 * row) << "the long line should wrap into rows";

    page.edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    drawn = page.drawAll();
    ASSERT_EQ(drawn.size(), 3u);
    // Without wrapping each line is one row again, so the tops are evenly spaced.
    EXPECT_EQ(drawn[2].top - drawn[1].top, drawn[1].top - drawn[0].top);
    EXPECT_EQ(drawn[2].top, page.rowTop(2));
}

// After each change, what the screen shows where the gutter stands is what a fresh drawing of
// the gutter shows: nothing stale is left of the numbers before it.
TEST(LineGutter, TheScreenFollowsEveryChangeToThePage) {
    // Each entry must alter what the gutter shows, since the loop below also fails when the
    // picture stays the same.
    const struct {
        const char* change;
        std::function<void(Page&)> make;
        bool wrapped = false;
    } changes[] = {
        {"scroll down a screen",
         [](Page& p) {
             QScrollBar* bar = p.edit.verticalScrollBar();
             bar->setValue(bar->value() + bar->pageStep());
         }},
        {"scroll a line",
         [](Page& p) {
             p.edit.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         }},
        {"Return at the start (from 9 lines to 10)",
         [](Page& p) {
             // The tenth line needs a second digit, so the gutter itself grows wider here.
             p.memo.setCaret(0);
             QTest::keyClick(&p.edit, Qt::Key_Return);
         }},
        {"type on another line",
         [](Page& p) {
             p.memo.setCaret(p.memo.lineStart(4));
             QTest::keyClicks(&p.edit, QStringLiteral("ab"));
         }},
        {"the caret a line down",
         [](Page& p) {
             p.memo.setCaret(p.memo.lineStart(25));
             // Paints the caret's first line as the current one. The key then has to refresh two
             // rows, the one left and the one entered.
             QApplication::processEvents();
             QTest::keyClick(&p.edit, Qt::Key_Down);
         }},
        {"the caret to a line further down in view",
         [](Page& p) {
             p.memo.setCaret(p.memo.lineStart(22));
             QApplication::processEvents();
             p.memo.setCaret(p.memo.lineStart(30));
         }},
        {"typing wraps a line into another row",
         [](Page& p) {
             p.memo.setCaret(p.memo.lineStart(24));
             QApplication::processEvents();
             QTest::keyClicks(&p.edit, QStringLiteral("wraps ").repeated(30));
         },
         true},
        {"undo a deletion of lines",
         [](Page& p) {
             p.memo.setSelection(0, p.memo.lineStart(5));
             QTest::keyClick(&p.edit, Qt::Key_Delete);
             // The shortened page is painted before the undo; otherwise the two changes could
             // cancel out before any paint.
             QApplication::processEvents();
             p.edit.undo();
         }},
        {"replace all",
         [](Page& p) {
             p.memo.setSelection(0, p.memo.length());
             p.memo.replaceSelection(QStringLiteral("one\r\ntwo"));
         }},
        {"word wrap", [](Page& p) { p.edit.setLineWrapMode(QPlainTextEdit::WidgetWidth); }},
        {"font", [](Page& p) { p.edit.setFont(pixelFont("DejaVu Serif", 24)); }},
        {"resize", [](Page& p) { p.edit.resize(p.edit.width() - 30, p.edit.height() + 90); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // The label itself selects the nine-line page, so rewording "9 lines" in the table would
        // give that case 200 lines.
        const bool few = std::string(c.change).find("9 lines") != std::string::npos;
        Page page(few ? 9 : 200);
        // Added to the last line without a break, so the number of lines stays 9 or 200.
        page.memo.setText(page.memo.text() + QStringLiteral(" and a long line ").repeated(20));
        if (c.wrapped)
            page.edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        page.show();
        page.edit.verticalScrollBar()->setValue(few ? 0 : 20);
        const QImage before = page.onScreen();
        // The screen must already match a fresh drawing before the change, or a difference
        // afterwards would say nothing about the change.
        ASSERT_EQ(before, page.drawnAfresh());
        c.make(page);
        const QImage after = page.onScreen();
        EXPECT_NE(after, before) << "the change should show in the gutter";
        EXPECT_EQ(after, page.drawnAfresh());
    }
}

TEST(LineGutter, TurnedOffItLeavesThePageItsWholeWidth) {
    Page page(30);
    page.show();
    ASSERT_NE(page.gutter(), nullptr);
    const int width = page.gutter()->width();
    EXPECT_TRUE(page.gutter()->isVisible());
    EXPECT_EQ(page.margin(), width);

    page.edit.setLineNumbers(false);
    EXPECT_FALSE(page.edit.lineNumbers());
    // The gutter must be gone from the page's children as soon as the call returns, with no events
    // processed in between.
    EXPECT_EQ(page.gutter(), nullptr);
    EXPECT_EQ(page.margin(), 0);
    // The lines take the room at once, not after the next change.
    QApplication::processEvents();
    EXPECT_EQ(page.edit.viewport()->geometry().left(), page.edit.contentsRect().left());

    page.edit.setLineNumbers(true);
    ASSERT_NE(page.gutter(), nullptr);
    EXPECT_TRUE(page.gutter()->isVisible());
    EXPECT_EQ(page.gutter()->width(), width);
    EXPECT_EQ(page.margin(), width);
    // Turning the numbers on twice must not add a second gutter.
    page.edit.setLineNumbers(true);
    EXPECT_EQ(page.edit.findChildren<LineGutter*>().size(), 1);
}

// A click on a number puts the caret at the start of that line; the keys stay with the page.
TEST(LineGutter, AClickLeavesTheKeysWithThePage) {
    Page page(30);
    page.show();
    LineGutter* gutter = page.gutter();
    EXPECT_EQ(gutter->focusPolicy(), Qt::NoFocus);
    page.edit.setFocus();
    page.memo.setCaret(page.memo.lineStart(0) + 3);
    const std::vector<LineGutter::Drawn> drawn = page.drawAll();
    ASSERT_GT(drawn.size(), 6u);
    // The distance between two tops is the row height; half of it below drawn[5].top hits the
    // middle of number 6, which is block 5 on an unscrolled page.
    const int row = drawn[6].top - drawn[5].top;
    QTest::mouseClick(gutter, Qt::LeftButton, {},
                      QPoint(gutter->width() / 2, drawn[5].top + row / 2));
    EXPECT_EQ(QApplication::focusWidget(), &page.edit);
    EXPECT_EQ(page.memo.selStart(), page.memo.lineStart(5));
    EXPECT_EQ(page.memo.selLength(), 0);
    // The keys go to whichever widget has the focus, not straight to the page, so a gutter that
    // had taken the focus would swallow them.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    EXPECT_EQ(page.memo.line(5), QStringLiteral("abline 6 <p>"));
    EXPECT_EQ(page.memo.line(0), QStringLiteral("line 1 <p>"));
}

TEST(LineGutter, TheWheelOverTheNumbersScrollsThePage) {
    Page page(300);
    page.show();
    LineGutter* gutter = page.gutter();
    const QPointF at(gutter->width() / 2.0, gutter->height() / 2.0);
    // A negative vertical delta turns the wheel towards the user, which scrolls down. The page
    // starts at 0, so any value above that shows the event got through the gutter.
    QWheelEvent wheel(at, gutter->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(gutter, &wheel);
    EXPECT_GT(page.edit.verticalScrollBar()->value(), 0);
}

// The numbers stand out from the gutter in a light and in a dark scheme, the current line's
// the most.
TEST(LineGutter, ReadableInLightAndDarkPalettes) {
    const struct {
        const char* scheme;
        QColor window, text;
    } schemes[] = {{"light", QColor(0xef, 0xef, 0xef), QColor(0, 0, 0)},
                   {"dark", QColor(0x35, 0x35, 0x35), QColor(0xd3, 0xd3, 0xd3)},
                   {"black", QColor(0, 0, 0), QColor(0xff, 0xff, 0xff)}};
    for (const auto& s : schemes) {
        SCOPED_TRACE(s.scheme);
        Page page(30);
        QPalette pal = page.edit.palette();
        pal.setColor(QPalette::Window, s.window);
        pal.setColor(QPalette::WindowText, s.text);
        page.edit.setPalette(pal);
        // Makes block 2 the current line; its number is drawn[2], while drawn[1] serves as an
        // ordinary one.
        page.memo.setCaret(page.memo.lineStart(2));
        page.show();
        const std::vector<LineGutter::Drawn> drawn = page.drawAll();
        ASSERT_GT(drawn.size(), 4u);
        const QImage image = page.drawnAfresh();
        // The corner pixel stands for the background, which holds as long as no digit reaches it.
        const QRgb background = image.pixel(0, 0);
        EXPECT_EQ(QColor(background), s.window);
        // The best contrast within each number's row.
        auto best = [&](int n) {
            // 1 is the ratio of two equal colours, the lowest there is. The maximum is taken
            // because smoothed edges blend into the background. The row ends at the next number's
            // top, so n must not be the last one drawn.
            double b = 1;
            for (int y = drawn[n].top; y < drawn[n + 1].top; ++y)
                for (int x = 0; x < image.width(); ++x)
                    b = std::max(b, contrastRatio(image.pixel(x, y), background));
            return b;
        };
        EXPECT_GE(best(1), 4.5);
        EXPECT_GE(best(2), best(1)) << "the current line's number stands out";
        EXPECT_GE(best(2), 7.0);
    }
}

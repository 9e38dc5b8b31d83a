/*
 * Draws the line numbers in view and works out how little of the strip must be drawn again when
 * the page scrolls, changes or moves its caret. The page's signals and an event filter on its
 * viewport drive it. paintEvent notes in m_rows where the visible lines stood; followScroll and
 * followCaret compare that record with the page as it stands now. The strip shares the viewport's
 * top and height, so a y in one is the same y in the other.
 */
#include "LineGutter.h"

#include "PageEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

namespace {

// 1234 goes 123, 12, 1 and gives 4; zero counts as one digit.
int digitsOf(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// A towardB of 0 gives a and 1 gives b; 0.3 of the way from 0 to 240 gives 72.
QColor blend(const QColor& a, const QColor& b, qreal towardB) {
    auto mix = [towardB](int x, int y) { return qRound(x + (y - x) * towardB); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

LineGutter::LineGutter(PageEdit* page) : QWidget(page), m_page(page), m_viewport(page->viewport()) {
    setObjectName(QStringLiteral("LineGutter"));
    // A click here must leave the keys with the page.
    setFocusPolicy(Qt::NoFocus);
    // Qt then clears nothing before a drawing, so paintEvent has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(page, &QPlainTextEdit::updateRequest, this, &LineGutter::followScroll);
    connect(page, &QPlainTextEdit::blockCountChanged, this, &LineGutter::fitWidth);
    connect(page, &QPlainTextEdit::cursorPositionChanged, this, &LineGutter::followCaret);
    m_viewport->installEventFilter(this);
    m_caretLine = page->textCursor().blockNumber();
    takeDigits();
    fitWidth();
    show();
}

// Each place is reckoned at the widest digit: with digits 8 pixels wide, 250 lines need (3 + 1) *
// 8 = 32.
int LineGutter::widthFor(int lines) const {
    const QFontMetrics fm(font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    // Half a digit of room on either side keeps the numbers off the frame and off the text.
    return (digitsOf(std::max(lines, 1)) + 1) * digit;
}

// Only the count of digits matters: going from 98 lines to 99 does nothing, from 99 to 100 widens
// the strip.
void LineGutter::fitWidth() {
    const int digits = digitsOf(m_page->blockCount());
    if (digits == m_digits)
        return;
    m_digits = digits;
    const int w = widthFor(m_page->blockCount());
    // The new width comes first, since place() measures leftwards from the viewport by width();
    // the margin moves the viewport, so it too is set before place().
    resize(w, height());
    m_page->setViewportMargins(w, 0, 0, 0);
    place();
    update();
}

void LineGutter::place() {
    const QRect v = m_viewport->geometry();
    setGeometry(v.left() - width(), v.top(), width(), v.height());
}

void LineGutter::followScroll(const QRect& rect, int dy) {
    // A move of a screen or more leaves nothing to keep: draw it anew rather than scroll pixels
    // that all go out of sight.
    if (dy && std::abs(dy) < height())
        scroll(0, dy);
    else if (dy)
        update();
    else if (!unchanged(rect))
        update(0, rect.y(), width(), rect.height());
}

// With another block count a row's number may name another line, so no row is trusted then. The
// top is asked of the page anew, so a scroll since the drawing shows as well.
bool LineGutter::standsAsDrawn(const Row& row) const {
    if (m_rowsOf != m_page->blockCount())
        return false;
    const QTextBlock block = m_page->document()->findBlockByNumber(row.number);
    return block.isValid() && block.isVisible() &&
           m_page->blockBoundingGeometry(block).translated(m_page->contentOffset()).top() ==
               row.top &&
           m_page->blockBoundingRect(block).height() == row.height;
}

bool LineGutter::unchanged(const QRect& rect) const {
    // Where the rows that rect meets stand as they stood, and the first row too, no number in
    // it has moved, come or gone: more blocks or fewer change the count.
    if (m_rows.empty() || !standsAsDrawn(m_rows.front()))
        return false;
    for (const Row& row : m_rows)
        if (row.top <= rect.bottom() && row.top + row.height > rect.top() && !standsAsDrawn(row))
            return false;
    return true;
}

void LineGutter::redrawLine(int line) {
    if (m_rows.empty() || !standsAsDrawn(m_rows.front())) {
        update();
        return;
    }
    // A line not in m_rows is out of view and needs nothing. The top is cut to a whole pixel,
    // hence the extra one: a row at 10.9, 14.9 high, ends at 25.8, past 10 + 15.
    for (const Row& row : m_rows)
        if (row.number == line)
            update(0, int(row.top), width(), int(std::ceil(row.height)) + 1);
}

void LineGutter::followCaret() {
    // Only a move to another line changes which number stands out.
    const int line = m_page->textCursor().blockNumber();
    if (line == m_caretLine)
        return;
    // update() only schedules a drawing, so when it runs m_caretLine already names the new line:
    // the old number comes out faint and the new one in full ink.
    redrawLine(m_caretLine);
    redrawLine(line);
    m_caretLine = line;
}

void LineGutter::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor background = pal.color(QPalette::Window);
    const QColor ink = pal.color(QPalette::WindowText);
    // The other numbers step back towards the background, still well readable on it.
    const QColor faint = blend(ink, background, 0.3);
    p.fillRect(event->rect(), background);
    // Taken afresh for the whole view even when only a part is exposed, since later requests are
    // checked against rows outside that part too.
    m_rows.clear();
    m_rowsOf = m_page->blockCount();

    const QFontMetrics fm(font());
    const int right = width() - fm.horizontalAdvance(QLatin1Char('0')) / 2;
    const int exposedTop = event->rect().top();
    const int exposedBottom = event->rect().bottom();
    QTextBlock block = m_page->firstVisibleBlock();
    int number = block.blockNumber();
    qreal top = m_page->blockBoundingGeometry(block).translated(m_page->contentOffset()).top();
    const int viewBottom = height();
    while (block.isValid() && top < viewBottom) {
        const qreal bottom = top + m_page->blockBoundingRect(block).height();
        if (block.isVisible())
            m_rows.push_back({number, top, bottom - top});
        if (block.isVisible() && bottom >= exposedTop && top <= exposedBottom) {
            // On the baseline of the block's first row, where the page draws its text.
            const QTextLayout* layout = block.layout();
            // A wrapped line gets one number, level with its first row; without any rows the
            // font's ascent stands in.
            const qreal baseline = layout && layout->lineCount() > 0
                                       ? layout->lineAt(0).y() + layout->lineAt(0).ascent()
                                       : fm.ascent();
            p.setPen(number == m_caretLine ? ink : faint);
            const QPointF at(right, top + baseline);
            if (m_haveDigits) {
                drawNumber(p, number + 1, at);
            } else {
                const QString text = QString::number(number + 1);
                p.drawText(at - QPointF(fm.horizontalAdvance(text), 0), text);
            }
            if (m_record)
                m_record->push_back({number + 1, qRound(top)});
        }
        block = block.next();
        top = bottom;
        ++number;
    }
}

// Glyph 0 means the font lacks the character: the first such digit ends the loop with m_haveDigits
// false, and paintEvent then draws its numbers as text.
void LineGutter::takeDigits() {
    m_raw = QRawFont::fromFont(font());
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    m_haveDigits = m_raw.isValid() && glyphs.size() == 10 && advances.size() == 10;
    for (int d = 0; m_haveDigits && d < 10; ++d) {
        m_glyph[d] = glyphs[d];
        m_advance[d] = advances[d].x();
        m_haveDigits = glyphs[d] != 0;
    }
}

// Steps left from the right edge by the digits' widths to find the start, then lays them out
// rightwards: 407 is split into 7, 0, 4 and drawn as 4, 0, 7. Twelve places are enough for an
// int's ten digits; a number of 0 would draw nothing.
void LineGutter::drawNumber(QPainter& p, int number, QPointF rightBaseline) {
    quint32 glyphs[12];
    QPointF positions[12];
    int digit[12];
    int count = 0;
    for (; number > 0 && count < 12; number /= 10)
        digit[count++] = number % 10;
    qreal x = rightBaseline.x();
    for (int i = 0; i < count; ++i)
        x -= m_advance[digit[i]];
    for (int i = 0; i < count; ++i) {
        const int d = digit[count - 1 - i];
        glyphs[i] = m_glyph[d];
        positions[i] = QPointF(x, rightBaseline.y());
        x += m_advance[d];
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    // The run refers to these arrays without copying them, so they must live until drawGlyphRun
    // returns.
    run.setRawData(glyphs, positions, count);
    p.drawGlyphRun(QPointF(), run);
}

QTextBlock LineGutter::blockAt(int y) const {
    QTextBlock block = m_page->firstVisibleBlock();
    qreal t = m_page->blockBoundingGeometry(block).translated(m_page->contentOffset()).top();
    while (block.isValid()) {
        const qreal bottom = t + m_page->blockBoundingRect(block).height();
        if (block.isVisible() && y < bottom)
            break;
        block = block.next();
        t = bottom;
    }
    return block;
}

void LineGutter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QTextBlock block = blockAt(qRound(event->position().y()));
    // The new cursor has no selection, so a click drops the one there was. Below the last line the
    // caret stays put, but the page still gets the keys.
    if (block.isValid())
        m_page->setTextCursor(QTextCursor(block));
    m_page->setFocus(Qt::MouseFocusReason);
}

void LineGutter::wheelEvent(QWheelEvent* event) {
    // The wheel over the numbers scrolls the page, as over its text.
    QCoreApplication::sendEvent(m_viewport, event);
}

void LineGutter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The page's font reaches the gutter as its child's: the digits' width goes with it.
        takeDigits();
        // A new font can change the width while the digit count stays the same; 0 takes fitWidth
        // past its early return.
        m_digits = 0;
        fitWidth();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

bool LineGutter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QWidget::eventFilter(watched, event);
}

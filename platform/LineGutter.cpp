/*
 * Draws the numbers of the visible lines in a strip left of the page's text and moves the caret to
 * a line clicked there. The page's signals drive it: a new block count may change the width, a
 * scroll or repaint of the text is repeated here, and a caret move shifts the highlighted number.
 * An event filter on the viewport keeps the strip beside it. Painting and clicking both walk the
 * blocks down from the first visible one, adding up their heights.
 */
#include "LineGutter.h"
#include "PageEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

namespace {

int digitsOf(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// Works channel by channel: 0 towards 200 at 0.3 gives 60. Alpha is not carried over, so the
// result is opaque.
QColor blend(const QColor& a, const QColor& b, qreal towardB) {
    auto mix = [towardB](int x, int y) { return qRound(x + (y - x) * towardB); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

LineGutter::LineGutter(PageEdit* page) : QWidget(page), m_page(page), m_viewport(page->viewport()) {
    setObjectName(QStringLiteral("LineGutter"));
    // A click here must leave the keys with the page.
    setFocusPolicy(Qt::NoFocus);
    // Holds because paintEvent fills the whole exposed rectangle before it draws a number.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(page, &QPlainTextEdit::updateRequest, this, &LineGutter::followScroll);
    connect(page, &QPlainTextEdit::blockCountChanged, this, &LineGutter::fitWidth);
    connect(page, &QPlainTextEdit::cursorPositionChanged, this, &LineGutter::followCaret);
    m_viewport->installEventFilter(this);
    m_caretLine = page->textCursor().blockNumber();
    fitWidth();
    show();
}

// Measures the widest digit, since digits may differ in width in a proportional font. 120 lines
// take three digits and one more for the room, so four digit widths.
int LineGutter::widthFor(int lines) const {
    const QFontMetrics fm(font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    // Half a digit of room on either side keeps the numbers off the frame and off the text.
    return (digitsOf(std::max(lines, 1)) + 1) * digit;
}

// The width depends only on the count of digits: going from 99 to 100 lines refits the page, going
// on to 999 does not.
void LineGutter::fitWidth() {
    const int digits = digitsOf(m_page->blockCount());
    if (digits == m_digits)
        return;
    m_digits = digits;
    const int w = widthFor(m_page->blockCount());
    // The new width must be set before the margin: moving the viewport can call place through the
    // event filter, and place reads width().
    resize(w, height());
    m_page->setViewportMargins(w, 0, 0, 0);
    place();
    update();
}

// The viewport's geometry is in the page's coordinates, and so is the gutter's as the page's
// child. Sharing top and height lets a y in one serve in the other.
void LineGutter::place() {
    const QRect v = m_viewport->geometry();
    setGeometry(v.left() - width(), v.top(), width(), v.height());
}

void LineGutter::followScroll(const QRect& rect, int dy) {
    // What is already drawn moves along, and only the strip uncovered by it is painted again.
    if (dy)
        scroll(0, dy);
    else
        update(0, rect.y(), width(), rect.height());
}

void LineGutter::followCaret() {
    // Only a move to another line changes which number stands out.
    const int line = m_page->textCursor().blockNumber();
    if (line == m_caretLine)
        return;
    m_caretLine = line;
    update();
}

void LineGutter::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor background = pal.color(QPalette::Window);
    const QColor ink = pal.color(QPalette::WindowText);
    // The other numbers step back towards the background, still well readable on it.
    const QColor faint = blend(ink, background, 0.3);
    p.fillRect(event->rect(), background);
    m_drawn.clear();

    const QFontMetrics fm(font());
    const int right = width() - fm.horizontalAdvance(QLatin1Char('0')) / 2;
    const int exposedTop = event->rect().top();
    const int exposedBottom = event->rect().bottom();
    QTextBlock block = m_page->firstVisibleBlock();
    int number = block.blockNumber();
    // The content offset turns document coordinates into the viewport's, which are the gutter's
    // too.
    qreal top = m_page->blockBoundingGeometry(block).translated(m_page->contentOffset()).top();
    while (block.isValid() && top <= exposedBottom) {
        const qreal bottom = top + m_page->blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= exposedTop) {
            // On the baseline of the block's first row, where the page draws its text.
            const QTextLayout* layout = block.layout();
            // A block without a laid out row falls back to the ascent of the gutter's own font.
            const qreal baseline = layout && layout->lineCount() > 0
                                       ? layout->lineAt(0).y() + layout->lineAt(0).ascent()
                                       : fm.ascent();
            const QString text = QString::number(number + 1);
            p.setPen(number == m_caretLine ? ink : faint);
            p.drawText(QPointF(right - fm.horizontalAdvance(text), top + baseline), text);
            m_drawn.push_back({number + 1, qRound(top)});
        }
        block = block.next();
        top = bottom;
        ++number;
    }
}

// A y below the last line gives an invalid block; the caller then leaves the caret alone.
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
    // The caret goes to the line's start and any selection is dropped; followCaret hears of it by
    // signal.
    if (block.isValid())
        m_page->setTextCursor(QTextCursor(block));
    m_page->setFocus(Qt::MouseFocusReason);
}

void LineGutter::wheelEvent(QWheelEvent* event) {
    // The wheel over the numbers scrolls the page, as over its text.
    QCoreApplication::sendEvent(m_viewport, event);
}

void LineGutter::changeEvent(QEvent* event) {
    // No line count has zero digits, so the reset makes fitWidth measure again.
    if (event->type() == QEvent::FontChange) {
        // The page's font reaches the gutter as its child's: the digits' width goes with it.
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

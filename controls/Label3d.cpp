#include "Label3d.h"

#include <QEvent>
#include <QPainter>

TLabelD3::TLabelD3(QWidget* parent) : TLabelD3(QString(), parent) {}

TLabelD3::TLabelD3(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // The caption is drawn as plain text; QLabel must not guess rich text for its size hint.
    setTextFormat(Qt::PlainText);
    resize(65, 17); // the base label's size before any design sets one
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabelD3::setTextStyle(TTextStyle style) {
    if (style == m_textStyle)
        return;
    m_textStyle = style;
    update();
}

void TLabelD3::setShadowColor(TColor color) {
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    update();
}

void TLabelD3::setShadowDepth(qint16 depth) {
    if (depth == m_shadowDepth)
        return;
    m_shadowDepth = depth;
    update();
}

void TLabelD3::setAutoSize(bool on) {
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    AdjustBounds();
}

void TLabelD3::setText(const QString& caption) {
    QLabel::setText(caption);
    AdjustBounds();
}

void TLabelD3::setWordWrap(bool on) {
    QLabel::setWordWrap(on);
    AdjustBounds();
    update();
}

void TLabelD3::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

void TLabelD3::AdjustBounds() {
    if (!m_autoSize)
        return;
    // The plain caption is measured: the copies reach beyond it by their offsets. An empty
    // caption still takes one line's height.
    const QString caption = text().isEmpty() ? QStringLiteral(" ") : text();
    const QRect measured = fontMetrics().boundingRect(
        QRect(0, 0, wordWrap() ? width() : 0x7fff, 0x7fff), drawFlags(), caption);
    const int right = x() + width();
    resize(measured.width(), measured.height());
    if (alignment() & Qt::AlignRight)
        move(right - width(), y()); // a right-aligned label keeps its right edge
}

void TLabelD3::setTransparent(bool on) {
    if (on == m_transparent)
        return;
    m_transparent = on;
    update();
}

void TLabelD3::setShowAccelChar(bool on) {
    if (on == m_showAccelChar)
        return;
    m_showAccelChar = on;
    AdjustBounds();
    update();
}

void TLabelD3::setFontColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, color);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(pal);
}

void TLabelD3::setColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

int TLabelD3::drawFlags() const {
    int f = Qt::TextExpandTabs | Qt::AlignTop;
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignRight)
        f |= Qt::AlignRight;
    else if (a & Qt::AlignHCenter)
        f |= Qt::AlignHCenter;
    else
        f |= Qt::AlignLeft;
    if (wordWrap())
        f |= Qt::TextWordWrap;
    // Without the mnemonic flag Qt draws every "&" as it stands.
    if (m_showAccelChar)
        f |= Qt::TextShowMnemonic;
    return f;
}

void TLabelD3::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window));
    p.setBrush(Qt::NoBrush);
    DrawStyledText(p, rect(), drawFlags());
}

void TLabelD3::DrawStyledText(QPainter& p, const QRect& r, int flags) {
    p.setFont(font());
    const QString caption = text();
    // Each copy moves the whole rectangle, so it wraps at the same places as the text.
    auto copy = [&](int dx, int dy, TColor color) {
        p.setPen(toQColor(color, palette()));
        p.drawText(r.translated(dx, dy), flags, caption);
    };
    switch (m_textStyle) {
    case tsNone:
        break;
    case tsRaised:
        copy(1, 1, clBtnShadow);
        copy(-1, -1, clBtnHighlight);
        break;
    case tsRecessed:
        copy(1, 1, clBtnHighlight);
        copy(-1, -1, clBtnShadow);
        break;
    case tsShadow:
        copy(m_shadowDepth, m_shadowDepth, m_shadowColor);
        break;
    }
    p.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText)
                         : toQColor(clGrayText, palette()));
    p.drawText(r, flags, caption);
}

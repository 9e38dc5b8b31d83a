#include "Label3d.h"

#include <QPainter>

TLabelD3::TLabelD3(QWidget* parent) : TLabelD3(QString(), parent) {}

TLabelD3::TLabelD3(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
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
    if (!on)
        return;
    const QRect measured = fontMetrics().boundingRect(
        QRect(0, 0, wordWrap() ? width() : 0x7fff, 0x7fff), drawFlags(), text());
    const int right = geometry().right();
    resize(measured.width(), measured.height());
    if (alignment() & Qt::AlignRight)
        move(right - width() + 1, y());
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
    update();
}

void TLabelD3::setFontColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void TLabelD3::setColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

QColor TLabelD3::resolve(TColor color) const {
    switch (color) {
    case clBtnHighlight:
        return palette().color(QPalette::Active, QPalette::Light);
    case clBtnShadow:
        return palette().color(QPalette::Active, QPalette::Dark);
    case clGrayText:
        return palette().color(QPalette::Disabled, QPalette::WindowText);
    default:
        break;
    }
    if (color >= 0)
        return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
    return palette().color(QPalette::Active, QPalette::Dark);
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
    if (m_showAccelChar)
        f |= Qt::TextShowMnemonic;
    return f;
}

void TLabelD3::paintEvent(QPaintEvent*) {
    ++m_paintCount;
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), palette().color(QPalette::Window));
    p.setBrush(Qt::NoBrush);
    DrawStyledText(p, rect(), drawFlags());
}

void TLabelD3::DrawStyledText(QPainter& p, const QRect& r, int flags) {
    p.setFont(font());
    const QString caption = text();
    auto copy = [&](int dx, int dy, TColor color) {
        p.setPen(resolve(color));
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
                         : resolve(clGrayText));
    p.drawText(r, flags, caption);
}

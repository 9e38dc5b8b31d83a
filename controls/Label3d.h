// TLabelD3: a label that draws its caption raised, recessed or with a drop shadow, by drawing
// offset copies of the text in the light and dark colours of the palette before the text
// itself. The title of every tag dialog and the headings of the installer.
#pragma once

#include "Color.h"

#include <QLabel>

enum TTextStyle : quint8 { tsNone = 0, tsRaised = 1, tsRecessed = 2, tsShadow = 3 };

class TLabelD3 : public QLabel {
    Q_OBJECT
public:
    explicit TLabelD3(QWidget* parent = nullptr);
    TLabelD3(const QString& caption, QWidget* parent = nullptr);

    TTextStyle TextStyle() const { return m_textStyle; }
    void setTextStyle(TTextStyle style);
    TColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(TColor color);
    qint16 ShadowDepth() const { return m_shadowDepth; }
    void setShadowDepth(qint16 depth);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    // The font's colour (the text itself) and the label's colour (its background). The font
    // colour leaves the palette's disabled text colour alone: a disabled label still greys.
    void setFontColor(const QColor& color);
    void setColor(const QColor& color);

    // The caption and word wrap as the base label sets them; an auto-sized label then measures
    // itself again. (Through a TLabelD3 pointer: QLabel's own setters are not virtual.)
    void setText(const QString& caption);
    void setWordWrap(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DrawStyledText(QPainter& p, const QRect& r, int flags);
    int drawFlags() const;
    void AdjustBounds();

    TTextStyle m_textStyle = tsRecessed;
    TColor m_shadowColor = clBtnShadow;
    qint16 m_shadowDepth = 2;
    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
};

// TColor, the colour values of the forms' designs, and the one conversion between them and
// QColor. A value of 0 or more is an RGB colour with red in the low byte (0x00BBGGRR); a
// negative value names a system colour as -(system colour index + 1), which a palette resolves.
#pragma once

#include <QColor>
#include <QPalette>

using TColor = qint32;
constexpr TColor clBtnFace = -16;
constexpr TColor clBtnShadow = -17;
constexpr TColor clGrayText = -18;
constexpr TColor clBtnText = -19;
constexpr TColor clBtnHighlight = -21;

// The RGB colour value of color; its alpha is no part of a colour value.
TColor toTColor(const QColor& color);
// color as Qt draws it. A system colour is one colour whatever the state of the widget that
// uses it, so it comes from palette's active group (grey text from its disabled one); one this
// program does not draw with gives the button shadow's colour.
QColor toQColor(TColor color, const QPalette& palette = QPalette());

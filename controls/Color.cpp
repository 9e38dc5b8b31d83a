/*
 * Packs a QColor into a colour value and unpacks one again, looking negative values up in a
 * palette.
 */
#include "Color.h"

TColor toTColor(const QColor& color) {
    const QColor c = color.toRgb();
    // Red 255, green 128 and blue 0 give 0x0080ff.
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QColor toQColor(TColor color, const QPalette& palette) {
    // Bits above the low 24 are ignored, so 0x01000000 comes out black.
    if (color >= 0)
        return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
    switch (color) {
    case clBtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case clBtnShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case clBtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case clBtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    default:
        return palette.color(QPalette::Active, QPalette::Dark);
    }
}

#include "CheckColours.h"

#include <QPalette>
#include <cmath>

namespace {

double luminance(const QColor& c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QList<QColor> CheckColours::colours(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const bool darkBase = luminance(base) < luminance(palette.color(QPalette::Text));
    static const int kHues[CheckMessage::KindCount] = {
        315, // Error
        30,  // Warning
        215, // Access
        270, // Link
        0,   // Spelling
    };
    QList<QColor> out;
    for (const int hue : kHues) {
        float lightness = darkBase ? 0.6f : 0.45f;
        QColor c = QColor::fromHslF(hue / 360.f, 0.9f, lightness);
        for (int step = 0; step < 40 && contrast(c, base) < 3.0; ++step) {
            lightness =
                darkBase ? std::min(1.f, lightness + 0.02f) : std::max(0.f, lightness - 0.02f);
            c = QColor::fromHslF(hue / 360.f, 0.9f, lightness);
        }
        out << c.toRgb();
    }
    return out;
}

QColor CheckColours::colour(CheckMessage::Kind kind, const QPalette& palette) {
    return colours(palette).value(kind);
}

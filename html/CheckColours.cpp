/*
 * Gives each kind a fixed hue and moves its lightness away from Base until it contrasts enough;
 * asking for one colour builds the whole list.
 */
#include "CheckColours.h"

#include "ColourContrast.h"

#include <QPalette>
#include <algorithm>

QList<QColor> CheckColours::colours(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const bool darkBase =
        ColourContrast::luminance(base) < ColourContrast::luminance(palette.color(QPalette::Text));
    // In the order of CheckMessage::Kind, which indexes the result.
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
        // Forty steps reach either limit (0.45 to 0 takes 23), so the loop ends even where 3 is
        // out of reach.
        for (int step = 0; step < 40 && ColourContrast::ratio(c, base) < 3.0; ++step) {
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

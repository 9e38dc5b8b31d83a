// The contrast ratio of two colours as accessibility guidelines define it, from 1 (the same
// luminance) to 21 (black on white): 4.5 is the least for text, 3 for large text and for
// graphics a user has to make out. The tests' own measure, apart from the editor's, so that a
// fault in the editor's sums cannot pass its tests.
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

inline double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double contrastRatio(QRgb a, QRgb b) {
    return contrastRatio(QColor(a), QColor(b));
}

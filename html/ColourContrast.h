// ColourContrast: how well one colour reads on another, by the measure of the web's
// accessibility guidelines (WCAG 2): the mark-up's colours and the checking's underlines are
// both chosen to reach a ratio against the page's Base.
#pragma once

#include <QColor>

namespace ColourContrast {

// The relative luminance of c: 0 for black, 1 for white.
double luminance(const QColor& c);
// The contrast ratio of a and b, from 1 (the same) to 21 (black on white).
double ratio(const QColor& a, const QColor& b);

} // namespace ColourContrast

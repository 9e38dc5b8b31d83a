#include "MarkupPalette.h"

#include "ColourContrast.h"

#include <QPalette>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// c as hue, saturation and lightness; a grey one gets a colour of its own.
QColor hued(const QColor& c) {
    const QColor hsl = c.toHsl();
    if (hsl.hslHue() < 0 || hsl.hslSaturationF() < 0.25f)
        return QColor::fromHslF(220.f / 360.f, 0.7f, hsl.lightnessF());
    return hsl;
}

// How far apart two colours look: the distance of their CIELAB coordinates (CIE76). About 2 is
// the least difference an eye tells; colours 20 apart are plainly two.
double difference(const QColor& a, const QColor& b) {
    auto lab = [](const QColor& c, double out[3]) {
        auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                               0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
        out[0] = 116 * f[1] - 16;
        out[1] = 500 * (f[0] - f[1]);
        out[2] = 200 * (f[1] - f[2]);
    };
    double la[3], lb[3];
    lab(a, la);
    lab(b, lb);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

double nearest(const QColor& c, const std::vector<QColor>& taken) {
    double d = 1e9;
    for (const QColor& t : taken)
        d = std::min(d, difference(c, t));
    return d;
}

// c made lighter on a dark base, darker on a light one, until it stands out by ratio.
QColor readable(QColor c, const QColor& base, bool darkBase, double ratio) {
    const QColor hsl = c.toHsl();
    float lightness = hsl.lightnessF();
    for (int step = 0; step < 50 && ColourContrast::ratio(c, base) < ratio; ++step) {
        lightness = darkBase ? std::min(1.f, lightness + 0.02f) : std::max(0.f, lightness - 0.02f);
        c = QColor::fromHslF(std::max(0.f, hsl.hslHueF()), hsl.hslSaturationF(), lightness);
    }
    return c;
}

} // namespace

QColor MarkupPalette::colour(MarkupColours::Kind kind, const QPalette& palette) {
    return colours(palette).value(kind, palette.color(QPalette::Text));
}

QList<QColor> MarkupPalette::colours(const QPalette& palette) {
    using K = MarkupColours::Kind;
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const bool darkBase = ColourContrast::luminance(base) < ColourContrast::luminance(text);
    const QColor link = hued(palette.color(QPalette::Link));
    QList<QColor> all(MarkupColours::KindCount, text);
    // Text: 4.5 to 1 against Base; a comment may step back a little.
    all[K::Comment] = readable(mix(text, base, 0.45), base, darkBase, 3.0);
    all[K::TagName] = readable(link, base, darkBase, 4.5);
    std::vector<QColor> taken = {text, all[K::Comment], all[K::TagName]};
    // Hues next to each other made readable on one Base can come out as one colour (a red
    // visited link and a blue link turned half round, a green and a yellow darkened on white),
    // so each of the other kinds gets, of the link's colour turned round in steps and made
    // readable, at the least contrast or well past it, the one that looks farthest from those
    // taken before it.
    auto farthest = [&] {
        QColor best;
        double bestDistance = -1;
        for (int turn = 0; turn < 360; turn += 15) {
            const int hue = (link.hslHue() + turn) % 360;
            const QColor c =
                QColor::fromHslF(float(hue) / 360.f, link.hslSaturationF(), link.lightnessF());
            for (const double ratio : {4.5, 7.0}) {
                const QColor r = readable(c, base, darkBase, ratio);
                const double d = nearest(r, taken);
                if (d > bestDistance) {
                    best = r;
                    bestDistance = d;
                }
            }
        }
        taken.push_back(best);
        return best;
    };
    // An attribute takes the visited link's colour when that stands apart.
    const QColor visited = palette.color(QPalette::LinkVisited).toHsl();
    const QColor attribute = readable(visited, base, darkBase, 4.5);
    if (visited.hslHue() >= 0 && visited.hslSaturationF() >= 0.25f &&
        nearest(attribute, taken) >= 30) {
        all[K::Attribute] = attribute;
        taken.push_back(attribute);
    } else {
        all[K::Attribute] = farthest();
    }
    for (const K k : {K::Value, K::Reference, K::Tag})
        all[k] = farthest();
    return all;
}

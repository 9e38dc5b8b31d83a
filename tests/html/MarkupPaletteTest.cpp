// MarkupPalette: colours from the palette that can be read on a light and on a dark Base.
#include "MarkupPalette.h"
#include "Contrast.h"

#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// How far apart two colours look, by the "redmean" weighting of their RGB distance (the eye
// tells greens apart best, and blues better among reds than among greens): up to about 765;
// colours 60 apart are plainly two, and under 40 they pass for one at a glance.
double difference(const QColor& a, const QColor& b) {
    const double redMean = (a.red() + b.red()) / 2.0;
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return std::sqrt((2 + redMean / 256) * dr * dr + 4 * dg * dg +
                     (2 + (255 - redMean) / 256) * db * db);
}

QPalette scheme(const char* base, const char* text, const char* link, const char* visited) {
    QPalette p;
    p.setColor(QPalette::Base, QColor(base));
    p.setColor(QPalette::Text, QColor(text));
    p.setColor(QPalette::Link, QColor(link));
    p.setColor(QPalette::LinkVisited, QColor(visited));
    return p;
}

} // namespace

// Every kind's colour on palette: text the palette's own, the others readable on its Base,
// and no two of them (text among them) near one another.
void expectReadableAndApart(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QList<QColor> colours = MarkupPalette::colours(palette);
    ASSERT_EQ(colours.size(), int(MarkupColours::KindCount));
    EXPECT_EQ(colours[MarkupColours::Text], palette.color(QPalette::Text));
    for (int k = 0; k < MarkupColours::KindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(contrastRatio(colours[k], base), k == MarkupColours::Comment ? 3.0 : 4.5);
        for (int other = 0; other < k; ++other)
            EXPECT_GE(difference(colours[k], colours[other]), 60.0)
                << colours[k].name().toStdString() << " is near " << other << "'s "
                << colours[other].name().toStdString();
    }
}

TEST(MarkupPalette, EveryKindReadableAndPlainlyItsOwnOnLightAndDark) {
    struct Case {
        const char* name;
        QPalette palette;
    };
    const Case cases[] = {
        {"light", scheme("#ffffff", "#000000", "#0000ff", "#ff00ff")},
        {"dark", scheme("#232629", "#eff0f1", "#2980b9", "#7f8c8d")},
        // A dark scheme that keeps the light scheme's link colours.
        {"dark, light links", scheme("#101010", "#f0f0f0", "#0000ff", "#ff00ff")},
        // Every role grey: the hues must come from somewhere else.
        {"grey", scheme("#f0f0f0", "#202020", "#505050", "#505050")},
        // qt6ct's airy and darker: a visited link red, where a turn of the link's blue lands.
        {"airy", scheme("#c8c8c8", "#000000", "#0986d3", "#a70b06")},
        {"darker", scheme("#3d3d3d", "#ffffff", "#0986d3", "#a70b06")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectReadableAndApart(c.palette);
    }
}

// Whatever hue a scheme gives its links, and whether its visited links share it or not.
TEST(MarkupPalette, KindsApartForEveryLinkHue) {
    for (const bool dark : {false, true}) {
        for (int hue = 0; hue < 360; hue += 10) {
            const QColor link = QColor::fromHsl(hue, 200, dark ? 150 : 100);
            for (const QColor& visited : {link, QColor::fromHsl((hue + 90) % 360, 200, 110)}) {
                SCOPED_TRACE(std::string(dark ? "dark " : "light ") + link.name().toStdString() +
                             " " + visited.name().toStdString());
                QPalette p = scheme(dark ? "#202020" : "#ffffff", dark ? "#f0f0f0" : "#000000",
                                    "#000000", "#000000");
                p.setColor(QPalette::Link, link);
                p.setColor(QPalette::LinkVisited, visited);
                expectReadableAndApart(p);
            }
        }
    }
}

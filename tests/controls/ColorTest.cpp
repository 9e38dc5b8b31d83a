// Colour values and QColor: RGB values both ways, system colours from a palette.
#include "Color.h"

#include <gtest/gtest.h>

namespace {

TEST(Color, RgbValuesHoldRedInTheLowByte) {
    const struct {
        TColor value;
        QColor color;
    } cases[] = {
        {0x0005AB12, QColor(0x12, 0xAB, 0x05)},
        {0x00C0C0C0, QColor(0xC0, 0xC0, 0xC0)}, // silver
        {0x00FF0000, QColor(0, 0, 0xFF)},       // pure blue
        {0x00800080, QColor(0x80, 0, 0x80)},    // purple
        {0, QColor(0, 0, 0)},
        {0x00FFFFFF, QColor(0xFF, 0xFF, 0xFF)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toQColor(c.value), c.color) << std::hex << c.value;
        EXPECT_EQ(toTColor(c.color), c.value) << std::hex << c.value;
    }
    // Alpha and the colour's own model are no part of a value.
    EXPECT_EQ(toTColor(QColor(0x12, 0xAB, 0x05, 0x40)), 0x0005AB12);
    EXPECT_EQ(toTColor(QColor::fromHsv(240, 255, 255)), 0x00FF0000);
    // The top byte of a value is not part of its colour.
    EXPECT_EQ(toQColor(0x7F0005AB), QColor(0xAB, 0x05, 0x00));
}

TEST(Color, SystemColoursComeFromThePalette) {
    QPalette pal;
    const QColor light(1, 2, 3), dark(4, 5, 6), gray(7, 8, 9), face(10, 11, 12), text(13, 14, 15);
    pal.setColor(QPalette::Active, QPalette::Light, light);
    pal.setColor(QPalette::Active, QPalette::Dark, dark);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, gray);
    pal.setColor(QPalette::Active, QPalette::Button, face);
    pal.setColor(QPalette::Active, QPalette::ButtonText, text);
    // The other groups differ, so that reading one of them shows.
    for (auto group : {QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Light, Qt::red);
        pal.setColor(group, QPalette::Dark, Qt::red);
        pal.setColor(group, QPalette::Button, Qt::red);
        pal.setColor(group, QPalette::ButtonText, Qt::red);
    }
    const struct {
        TColor value;
        QColor color;
    } cases[] = {
        {clBtnHighlight, light}, {clBtnShadow, dark}, {clGrayText, gray},
        {clBtnFace, face},       {clBtnText, text},   {-1, dark}, // a colour nothing draws with
    };
    for (const auto& c : cases)
        EXPECT_EQ(toQColor(c.value, pal), c.color) << c.value;
    EXPECT_EQ(clBtnShadow, -17);
    EXPECT_EQ(clGrayText, -18);
    EXPECT_EQ(clBtnHighlight, -21);
}

} // namespace

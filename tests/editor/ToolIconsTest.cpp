// The tool bar's line pictures take their colour from the palette at the moment they are
// shown, so one icon follows a palette changed while the program runs. The desktop tier checks
// the same on the screen under real colour schemes.
#include "ToolIcons.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Opaque pixels of the picture in the given colour.
int pixelsIn(const QIcon& icon, const QColor& colour) {
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.alpha() == 255 && std::abs(c.red() - colour.red()) < 8 &&
                 std::abs(c.green() - colour.green()) < 8 && std::abs(c.blue() - colour.blue()) < 8;
        }
    return n;
}

} // namespace

TEST(ToolIcons, LinePicturesFollowThePalettesButtonText) {
    const QPalette saved = QApplication::palette();
    const struct {
        const char* name;
        ToolIcon which;
    } lines[] = {{"Undo", ToolIcon::Undo},
                 {"Cut", ToolIcon::Cut},
                 {"Find", ToolIcon::Find},
                 {"Bold", ToolIcon::Bold},
                 {"Italic", ToolIcon::Italic}};
    std::vector<QIcon> icons;
    for (const auto& l : lines)
        icons.push_back(toolIcon(l.which));

    for (const QColor ink : {QColor(240, 240, 240), QColor(20, 20, 20), QColor(200, 40, 40)}) {
        QPalette p = saved;
        p.setColor(QPalette::ButtonText, ink);
        QApplication::setPalette(p);
        for (size_t i = 0; i < icons.size(); ++i)
            EXPECT_GE(pixelsIn(icons[i], ink), 5)
                << lines[i].name << " in " << ink.name().toStdString();
    }
    QApplication::setPalette(saved);
}

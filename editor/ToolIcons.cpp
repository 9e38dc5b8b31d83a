/*
 * Paints every picture in code when it is asked for, so the program carries no image files for
 * them. toolIcon wraps a ToolIconEngine in a QIcon; the engine remembers only which picture it
 * stands for. Its paint works out the size in device pixels and calls pixmap, which takes the ink
 * from the application's palette and has draw do the strokes on a 16 x 16 grid. No pixmap is kept
 * between calls, so nothing has to be thrown away when the palette changes. appIcon stands apart:
 * one 32 x 32 pixmap in fixed colours.
 */
#include "ToolIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// The outline adds a pixel to each dimension: at normal size, a w of 10 from x = 3 covers columns
// 3 to 13. The black pen and white brush stay set on the painter for whatever is drawn next.
void page(QPainter& p, int x, int y, int w, int h) {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x, y, w, h);
}

// The letters are drawn as strokes, not text: no font has to be loaded for the tool bar.
void boldB(QPainter& p, const QColor& ink) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // One stroke runs down the stem, along the bottom and back through the lower bowl to the
    // middle; a second starts again at the top left for the upper bowl. The control points at 13
    // and 12 are not reached: the bowls bulge to about 12.1 and 11.3, the lower one wider.
    path.moveTo(4.5, 2.5);
    path.lineTo(4.5, 13.5);
    path.lineTo(9.5, 13.5);
    path.cubicTo(13, 13.5, 13, 8, 9.5, 8);
    path.lineTo(4.5, 8);
    path.moveTo(4.5, 2.5);
    path.lineTo(9, 2.5);
    path.cubicTo(12, 2.5, 12, 8, 9, 8);
    p.drawPath(path);
}

void italicI(QPainter& p, const QColor& ink) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.4));
    p.drawLine(QPointF(9.5, 2.5), QPointF(6.5, 13.5));
    p.drawLine(QPointF(7.5, 2.5), QPointF(11.5, 2.5));
    p.drawLine(QPointF(4.5, 13.5), QPointF(8.5, 13.5));
}

// Pictures made of lines alone are drawn in ink, the palette's colour for what stands on a
// button; pictures of filled shapes keep their own colours, which show on any background.
QPixmap draw(ToolIcon which, const QColor& ink, const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Lets the coordinates below stay on the 16 x 16 grid at any size: for a 32 x 32 pixmap each
    // unit, pen widths included, becomes two pixels.
    p.scale(size.width() / 16.0, size.height() / 16.0);
    // There is no default case: a ToolIcon added without a case here gives a wholly transparent
    // picture.
    switch (which) {
    case ToolIcon::New:
        page(p, 3, 1, 10, 13);
        break;
    case ToolIcon::Open:
        p.setPen(Qt::black);
        p.setBrush(QColor(230, 200, 80));
        p.drawRect(1, 5, 13, 9);
        p.drawRect(1, 3, 5, 2);
        break;
    case ToolIcon::Save:
        p.setPen(Qt::black);
        p.setBrush(QColor(40, 60, 160));
        // Later shapes cover earlier ones, so the body has to come before the two smaller
        // rectangles that lie on it.
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 7, 5);
        p.setBrush(Qt::gray);
        p.drawRect(4, 10, 7, 4);
        break;
    case ToolIcon::Close:
        page(p, 2, 1, 10, 13);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(5, 5, 13, 13);
        p.drawLine(13, 5, 5, 13);
        break;
    case ToolIcon::Test:
        p.setPen(Qt::black);
        p.setBrush(QColor(80, 150, 230));
        p.drawEllipse(1, 1, 13, 13);
        p.setPen(QColor(30, 120, 30));
        p.drawLine(2, 7, 13, 7);
        p.drawLine(7, 2, 7, 13);
        break;
    case ToolIcon::Paint:
        p.setPen(QPen(QColor(120, 70, 20), 2));
        p.drawLine(3, 13, 12, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawEllipse(1, 11, 4, 4);
        break;
    case ToolIcon::Viewer:
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawEllipse(1, 4, 14, 8);
        p.setBrush(Qt::black);
        p.drawEllipse(6, 6, 4, 4);
        break;
    case ToolIcon::Undo: {
        // No brush is set here or for Cut: a new painter has none, so the curve and the rings stay
        // unfilled.
        p.setPen(QPen(ink, 2));
        QPainterPath path;
        path.moveTo(4, 6);
        path.cubicTo(8, 2, 14, 4, 13, 11);
        p.drawPath(path);
        p.drawLine(4, 6, 4, 2);
        p.drawLine(4, 6, 8, 6);
        break;
    }
    case ToolIcon::Cut:
        p.setPen(ink);
        p.drawLine(4, 1, 10, 10);
        p.drawLine(11, 1, 5, 10);
        p.drawEllipse(2, 10, 4, 4);
        p.drawEllipse(9, 10, 4, 4);
        break;
    case ToolIcon::Copy:
        page(p, 1, 1, 8, 10);
        // Drawn second so that its white fill hides the corner of the first page.
        page(p, 6, 4, 8, 10);
        break;
    case ToolIcon::Paste:
        p.setPen(Qt::black);
        p.setBrush(QColor(180, 130, 60));
        p.drawRect(1, 2, 10, 12);
        page(p, 6, 5, 8, 10);
        break;
    case ToolIcon::Find:
    case ToolIcon::Replace:
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
        // Both pictures share the circle and handle; Replace adds its red mark on top.
        if (which == ToolIcon::Replace) {
            p.setPen(QPen(Qt::red, 1));
            p.drawLine(11, 2, 15, 2);
            p.drawLine(13, 0, 15, 2);
        }
        break;
    case ToolIcon::Bold:
        boldB(p, ink);
        break;
    case ToolIcon::Italic:
        italicI(p, ink);
        break;
    case ToolIcon::Time:
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawEllipse(1, 1, 13, 13);
        p.drawLine(7, 7, 7, 3);
        p.drawLine(7, 7, 11, 7);
        break;
    case ToolIcon::Exit:
        p.setPen(Qt::black);
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(4, 1, 9, 14);
        p.setBrush(Qt::yellow);
        p.drawEllipse(10, 8, 2, 2);
        break;
    }
    return pm;
}

// Draws the picture whenever it is shown, from the palette in force then: a palette changed
// while the program runs (a dark scheme chosen on the desktop) repaints the buttons, and they
// show pictures in the new colours.
class ToolIconEngine : public QIconEngine {
public:
    explicit ToolIconEngine(ToolIcon which) : m_which(which) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // Read afresh on each call; keeping it in the engine would freeze the colours of the
        // moment the icon was made.
        const QPalette palette = QGuiApplication::palette();
        const bool disabled = mode == QIcon::Disabled;
        QPixmap pm = draw(
            m_which,
            palette.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText),
            size);
        // The disabled ink changes line pictures only. Filled shapes have fixed colours, so the
        // style has to dull the finished pixmap for them to look disabled too.
        if (disabled) {
            // The style's own disabled look, as for any other icon.
            QStyleOption option;
            // The option is not filled from a widget, so the style is given the same palette the
            // ink came from.
            option.palette = palette;
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        return pm;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // On a screen with ratio 2, a 16 x 16 rect asks for a 32 x 32 pixmap, which is then drawn
        // into the 16 x 16 rect and keeps its full sharpness. Without a device the ratio is taken
        // as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QIconEngine* clone() const override { return new ToolIconEngine(m_which); }
    QString key() const override { return QStringLiteral("ToolIconEngine"); }

private:
    ToolIcon m_which;
};

} // namespace

QIcon toolIcon(ToolIcon which) {
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new ToolIconEngine(which));
}

QIcon appIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 230));
    // With antialiasing, a line one pixel wide centred on 5.5 fills exactly pixel column 5; whole
    // coordinates would smear it over two columns in half strength.
    p.drawRect(QRectF(5.5, 2.5, 21, 27));
    p.setPen(QPen(QColor(0, 0, 160), 2.5));
    // The two brackets mirror each other about x = 16: 14 and 18 are the open ends, 9 and 23 the
    // points.
    p.drawPolyline(QPolygonF({QPointF(14, 10), QPointF(9, 16), QPointF(14, 22)}));
    p.drawPolyline(QPolygonF({QPointF(18, 10), QPointF(23, 16), QPointF(18, 22)}));
    return QIcon(pm);
}

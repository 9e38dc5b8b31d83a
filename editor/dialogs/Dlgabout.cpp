/*
 * Builds the About box as a fixed-size dialog and paints its picture in code, so no image file is
 * loaded. The constructor nests a framed label in a sunken panel, then asks programPicture for a
 * pixmap of exactly the label's inner size. programPicture uses no dialog state and works out
 * nearly all its geometry as fractions of the requested size. It paints from back to front, so the
 * order of its steps decides what covers what.
 */
#include "Dlgabout.h"

#include "DialogParts.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#ifndef KEDO_VERSION
// Used when the build defines no KEDO_VERSION. A replacement must be a quoted string literal too,
// because programPicture passes it through QStringLiteral.
#define KEDO_VERSION "1.0"
#endif

TAboutDLG::TAboutDLG(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutDLG"));
    DialogParts::makeFixedDialog(this, QStringLiteral("About"), 298, 213);

    // Lowered outer bevel; the picture carries the raised inner one and fills what is left.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(8, 8, 281, 161);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setFrameStyle(QFrame::Panel | QFrame::Raised);
    icon->setLineWidth(1);
    icon->setGeometry(1, 1, 279, 159);
    // Frame, line width and geometry have to be set before this line: contentsRect leaves the
    // frame out, so 279 x 159 with a one-pixel frame gives a picture of 277 x 157.
    icon->setPixmap(programPicture(icon->contentsRect().size()));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKButton->setFont(DialogParts::msSansBold11());
    OKButton->setGeometry(111, 178, 77, 27);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutDLG::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    OKButton->setFocus();
}

QPixmap TAboutDLG::programPicture(const QSize& size) {
    // A new pixmap has undefined contents; the gradient below fills the whole rectangle and so
    // gives every pixel a value.
    QPixmap pm(size);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(24, 52, 112));
    sky.setColorAt(1, QColor(70, 120, 190));
    p.fillRect(r, sky);

    // A sheet of paper with a folded corner, holding a few lines of mark-up.
    const qreal h = r.height() * 0.78, w = h * 0.78;
    // The margin of 0.11 above the sheet and the height of 0.78 leave another 0.11 below it. The
    // left margin is taken from the height as well, so it equals the top one.
    const QRectF sheet(r.left() + r.height() * 0.11, r.top() + r.height() * 0.11, w, h);
    const qreal fold = w * 0.24;
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - fold, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + fold);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    // The shadow is the page outline moved by 3 pixels and drawn without a pen. The page painted
    // over it next leaves only a strip at the right and bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(page.translated(3, 3));
    p.setBrush(QColor(255, 253, 240));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(215, 210, 190));
    p.drawPath(corner);

    // Lines of text on the sheet, indented like nested elements.
    const qreal lineGap = h / 9;
    // Both tables hold fractions of the sheet's width and are read in step, one entry per line, so
    // they must keep as many entries as the loop has turns. The longest reach is 0.12 + 0.24 + 0.5
    // = 0.86 of the width, still on the sheet.
    const qreal indents[] = {0, 0.12, 0.12, 0.24, 0.24, 0.12};
    const qreal lengths[] = {0.45, 0.5, 0.62, 0.5, 0.38, 0.45};
    for (int i = 0; i < 6; ++i) {
        // The offset of 3.2 gaps puts the first line at about 0.36 of the sheet's height, just
        // below the box of the angle brackets, which ends at 0.34.
        const qreal y = sheet.top() + lineGap * (i + 3.2);
        const qreal x0 = sheet.left() + w * (0.12 + indents[i]);
        p.setPen(QPen(i % 2 ? QColor(150, 30, 30) : QColor(30, 60, 150), 2.2, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(QPointF(x0, y), QPointF(x0 + w * lengths[i], y));
    }

    // Angle brackets across the sheet's upper part: "< / >".
    QFont mark(QStringLiteral("Liberation Sans"));
    mark.setBold(true);
    mark.setPixelSize(int(h * 0.24));
    p.setFont(mark);
    p.setPen(QColor(200, 40, 40));
    // The box is narrowed by part of the fold, which moves the centred mark left, away from the
    // folded corner.
    p.drawText(QRectF(sheet.left(), sheet.top() + h * 0.04, w - fold * 0.6, h * 0.3),
               Qt::AlignCenter, QStringLiteral("</>"));

    // The name and the version beside the sheet.
    const QRectF words(sheet.right() + r.width() * 0.05, r.top(),
                       r.right() - sheet.right() - r.width() * 0.07, r.height());
    QFont name(QStringLiteral("Liberation Serif"));
    name.setBold(true);
    name.setItalic(true);
    name.setPixelSize(int(r.height() * 0.3));
    p.setFont(name);
    const QRectF nameBox(words.left(), r.top() + r.height() * 0.18, words.width(),
                         r.height() * 0.36);
    p.setPen(QColor(0, 0, 0, 90));
    // The translucent copy goes first, two pixels down and right, so that the white name lies on
    // top of its shadow.
    p.drawText(nameBox.translated(2, 2), Qt::AlignCenter, QStringLiteral("Kedo"));
    p.setPen(QColor(255, 255, 255));
    p.drawText(nameBox, Qt::AlignCenter, QStringLiteral("Kedo"));

    QFont small(QStringLiteral("Liberation Sans"));
    // Nine pixels is the floor for small pictures: a height of 157 gives 12, while a height of 100
    // would give 8 and is raised to 9.
    small.setPixelSize(qMax(9, int(r.height() * 0.08)));
    p.setFont(small);
    p.setPen(QColor(220, 232, 250));
    p.drawText(QRectF(words.left(), nameBox.bottom(), words.width(), r.height() * 0.12),
               Qt::AlignCenter, QStringLiteral("HTML source editor"));
    p.drawText(QRectF(words.left(), nameBox.bottom() + r.height() * 0.12, words.width(),
                      r.height() * 0.12),
               Qt::AlignCenter, QStringLiteral("Version %1").arg(QStringLiteral(KEDO_VERSION)));
    return pm;
}

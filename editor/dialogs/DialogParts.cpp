/*
 * Builds the widgets that the dialogs have in common, so that a dialog's constructor only gives
 * captions and rectangles. A dialog first calls makeFixedDialog for its size, flags and font, then
 * adds title, bevel, picture and buttons, each created as a child of the widget passed in and so
 * deleted with it. The private helpers frame and button hold the settings their callers share.
 * Nothing is remembered between calls.
 */
#include "DialogParts.h"

#include "Help.h"
#include "Label3d.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace DialogParts {

QFont font(const QString& family, int pixelSize, bool bold) {
    // MS Sans Serif is not to be had here; Arial (Liberation Sans) has near its widths, where
    // the system's default sans is much wider and would crowd the designs' captions.
    QFont f(family == QLatin1String("MS Sans Serif") ? QStringLiteral("Arial") : family);
    // The hint steers Qt to another sans serif face when the family asked for is not installed.
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont msSansBold11() {
    return font(QStringLiteral("MS Sans Serif"), 11, true);
}

QFont arial(int pixelSize, bool bold) {
    return font(QStringLiteral("Arial"), pixelSize, bold);
}

void makeFixedDialog(QDialog* dialog, const QString& caption, int width, int height) {
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(width, height);
    // This replaces the whole set of window flags, and Qt hides a visible widget whose flags
    // change, so the function belongs in the constructor, before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    // Child widgets inherit this font unless they set their own, as the title does.
    dialog->setFont(msSansBold11());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Half the size is taken off the centre of the free desktop area: a dialog of 471 x 330
        // starts 235 left of it and 165 above. Without a primary screen the place is left to the
        // desktop.
        dialog->move(avail.center() - QPoint(width / 2, height / 2));
    }
}

TLabelD3* title(QWidget* parent, const QString& text, int pixelSize, const QRect& geometry) {
    auto* label = new TLabelD3(text, parent);
    label->setObjectName(QStringLiteral("LabelD31"));
    label->setFont(arial(pixelSize, true));
    label->setFontColor(Qt::red);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

namespace {
QFrame* frame(QWidget* parent, const char* name, int style, const QRect& geometry) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(style);
    f->setGeometry(geometry);
    return f;
}
} // namespace

QFrame* bevel(QWidget* parent, const QRect& geometry) {
    return frame(parent, "Bevel1", QFrame::Box | QFrame::Sunken, geometry);
}

QFrame* loweredPanel(QWidget* parent, const char* name, const QRect& geometry) {
    return frame(parent, name, QFrame::Panel | QFrame::Sunken, geometry);
}

QLabel* picture(QWidget* parent, const QRect& geometry) {
    QPixmap pm(geometry.size());
    // A new pixmap holds undefined pixels, so it is cleared before the page is drawn with a margin
    // around it.
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF page = QRectF(pm.rect()).adjusted(4, 2, -4, -2);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 230));
        p.drawRect(page);
        p.setPen(QPen(QColor(0, 0, 160), 2));
        const qreal cx = page.center().x(), cy = page.center().y();
        // For a 48 x 40 picture the page is 40 x 36, so d is 9: the left bracket has its point 9
        // left of the centre and its ends 3 left of it, 6 above and below.
        const qreal d = qMin(page.width(), page.height()) / 4;
        // "<" and ">": each bracket's point faces outwards.
        p.drawLine(QPointF(cx - d, cy), QPointF(cx - d / 3, cy - d / 1.5));
        p.drawLine(QPointF(cx - d, cy), QPointF(cx - d / 3, cy + d / 1.5));
        p.drawLine(QPointF(cx + d, cy), QPointF(cx + d / 3, cy - d / 1.5));
        p.drawLine(QPointF(cx + d, cy), QPointF(cx + d / 3, cy + d / 1.5));
    }
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Image1"));
    label->setPixmap(pm);
    label->setGeometry(geometry);
    return label;
}

namespace {
QPushButton* button(QDialog* dialog, const char* name, const QString& caption,
                    QStyle::StandardPixmap icon, const QRect& geometry) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(dialog->style()->standardIcon(icon));
    b->setGeometry(geometry);
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter; with this off, Enter goes to the default button, which okButton sets.
    b->setAutoDefault(false);
    return b;
}
} // namespace

QPushButton* okButton(QDialog* dialog, const QRect& geometry, bool closes) {
    QPushButton* b =
        button(dialog, "OKBtn", QStringLiteral("OK"), QStyle::SP_DialogOkButton, geometry);
    b->setDefault(true);
    // With closes false the caller must connect a handler that calls accept itself, usually after
    // it has stored the dialog's result.
    if (closes)
        QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::accept);
    return b;
}

QPushButton* cancelButton(QDialog* dialog, const QRect& geometry) {
    QPushButton* b = button(dialog, "CancelBtn", QStringLiteral("Cancel"),
                            QStyle::SP_DialogCancelButton, geometry);
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QPushButton* helpButton(QDialog* dialog, int context, const QRect& geometry,
                        const QString& caption) {
    QPushButton* b = button(dialog, "HelpBtn", caption, QStyle::SP_DialogHelpButton, geometry);
    // The context number is copied into the handler, which runs long after this call has returned;
    // the dialog as receiver ends the connection when it is destroyed.
    QObject::connect(b, &QPushButton::clicked, dialog, [context] { Help::showContext(context); });
    return b;
}

} // namespace DialogParts

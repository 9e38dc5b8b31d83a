// The parts every dialog of the editor is made of: the fixed dialog frame, the fonts of the
// designs, the red 3-D title, the decorative picture and the standard OK, Cancel and Help
// buttons (Help shows a topic of the help file by context number).
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TLabelD3;

namespace DialogParts {

// A font of the designs at a pixel height ("MS Sans Serif" is drawn as Arial).
QFont font(const QString& family, int pixelSize, bool bold = false);
QFont msSansBold11();
QFont arial(int pixelSize, bool bold = false);

// Fixed size (client area w x h), caption, not resizable, centred when shown.
void makeFixedDialog(QDialog* dialog, const QString& caption, int width, int height);

// The dialog's title: bold Arial of the given height, red, centred, recessed.
TLabelD3* title(QWidget* parent, const QString& text, int pixelSize, const QRect& geometry);

// The framed box around a dialog's working area (named Bevel1), and a lowered panel.
QFrame* bevel(QWidget* parent, const QRect& geometry);
QFrame* loweredPanel(QWidget* parent, const char* name, const QRect& geometry);

// A picture of our own: a page with a pair of angle brackets.
QLabel* picture(QWidget* parent, const QRect& geometry);

// The standard buttons. OK and Cancel close the dialog with their result unless the caller
// connects its own handler first (pass closes = false).
QPushButton* okButton(QDialog* dialog, const QRect& geometry, bool closes = true);
QPushButton* cancelButton(QDialog* dialog, const QRect& geometry);
QPushButton* helpButton(QDialog* dialog, int context, const QRect& geometry,
                        const QString& caption = QStringLiteral("&Help"));

} // namespace DialogParts

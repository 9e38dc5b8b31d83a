/*
 * Builds the formatting dialog from a table and remembers which tag was picked. Each table row
 * becomes a radio button wired to its own handler, and the handler stores a tag name in TagName,
 * which the caller reads through tagName() after the dialog closes. The captions are only shown;
 * the stored name comes from the handler alone, so the two have to be kept in agreement by hand.
 */
#include "Dlgform.h"

#include "DialogParts.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kHelpContext = 6;
}

TFormDlg::TFormDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Dialog"), 521, 315);

    DialogParts::bevel(this, QRect(2, 4, 517, 268));
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    DialogParts::title(this, QStringLiteral("Formating"), 27, QRect(56, 14, 409, 34));

    // One row of the table: the object name, the caption and the member function to run on a
    // click. The type is local, so a new tag needs a row here and a handler declared in the class.
    struct Choice {
        const char* name;
        const char* caption;
        void (TFormDlg::*handler)();
    };
    // Two columns: the first nine on the left, the other eight on the right.
    const Choice choices[] = {
        {"rbAddress", "<Address>...</Address>", &TFormDlg::rbAddressClick},
        {"rbBold", "<B>...</B> Bold Text", &TFormDlg::rbBoldClick},
        {"rbBlink", "<Blink>...</Blink> Blink Text", &TFormDlg::rbBlinkClick},
        {"rbBQ", "<BlockQuote...</BlockQuote> Quote", &TFormDlg::rbBQClick},
        {"rbCenter", "<Center>...</Center> Center Text", &TFormDlg::rbCenterClick},
        {"rbCite", "<Cite>...</Cite> Citation", &TFormDlg::rbCiteClick},
        {"rbCode", "<Code>...</Code> Code Sample", &TFormDlg::rbCodeClick},
        {"rbDFN", "<DFN>...</DFN> Definition", &TFormDlg::rbDFNClick},
        {"rbEM", "<EM>...</EM> Emphasis", &TFormDlg::rbEMClick},
        {"rbI", "<I>...</I> Italics", &TFormDlg::rbIClick},
        {"rbKBD", "<KBD>...</KBD> Keyboarded Text", &TFormDlg::rbKBDClick},
        {"rbP", "<P>...</P> Paragraphs", &TFormDlg::rbPClick},
        {"rbPre", "<PRE>...</PRE> Preformated Text", &TFormDlg::rbPreClick},
        {"rbSample", "<SAMP>..></SAMP> Sample Text", &TFormDlg::rbSampleClick},
        {"rbStrong", "<Strong>...</Strong> Strong Text", &TFormDlg::rbStrongClick},
        {"rbTT", "<TT>...</TT> Teletype Mode", &TFormDlg::rbTTClick},
        {"RadioButton8", "<Var>...</Var>  Variable Place Holder", &TFormDlg::RadioButton8Click},
    };
    // Counts the buttons placed so far, since the range loop gives no index; it decides column and
    // row.
    int i = 0;
    for (const Choice& c : choices) {
        auto* rb = new QRadioButton(QString::fromLatin1(c.caption), this);
        rb->setObjectName(QString::fromLatin1(c.name));
        // Button 8 is the last of the left column, at y = 60 + 8 * 23 = 244. Button 9 starts the
        // right column at row 0, back at y = 60.
        const int column = i < 9 ? 0 : 1, row = i < 9 ? i : i - 9;
        // The longest captions need nearly half the width each: the columns use it all.
        rb->setGeometry(column == 0 ? 6 : 260, 60 + row * 23, column == 0 ? 254 : 258, 20);
        // clicked comes only from the button the user picks, whereas toggled would also fire for
        // the one losing its mark. The buttons share the dialog as parent, so Qt keeps them
        // mutually exclusive.
        connect(rb, &QRadioButton::clicked, this, c.handler);
        ++i;
    }

    // OK closes the dialog by itself here, because the handlers have already stored the choice. No
    // button is checked at the start, so OK pressed at once accepts with an empty TagName, which
    // the caller must expect.
    QPushButton* ok = DialogParts::okButton(this, QRect(104, 281, 89, 27));
    DialogParts::cancelButton(this, QRect(216, 281, 89, 27));
    DialogParts::helpButton(this, kHelpContext, QRect(328, 281, 89, 27));
    ok->setFocus();
}

// Like the handlers below, this overwrites the earlier choice, so the last click before OK counts.
void TFormDlg::rbAddressClick() {
    TagName = QStringLiteral("ADDRESS");
}
void TFormDlg::rbBoldClick() {
    TagName = QStringLiteral("B");
}
void TFormDlg::rbBlinkClick() {
    TagName = QStringLiteral("BLINK");
}
void TFormDlg::rbBQClick() {
    TagName = QStringLiteral("BLOCKQUOTE");
}
void TFormDlg::rbCenterClick() {
    TagName = QStringLiteral("CENTER");
}
// The mixed case is kept as it stands, since tagName() returns the string unchanged.
void TFormDlg::rbCiteClick() {
    TagName = QStringLiteral("Cite");
}
void TFormDlg::rbCodeClick() {
    TagName = QStringLiteral("Code");
}
void TFormDlg::rbDFNClick() {
    TagName = QStringLiteral("DFN");
}
void TFormDlg::rbEMClick() {
    TagName = QStringLiteral("EM");
}
void TFormDlg::rbIClick() {
    TagName = QStringLiteral("I");
}
void TFormDlg::rbKBDClick() {
    TagName = QStringLiteral("KBD");
}
void TFormDlg::rbPClick() {
    TagName = QStringLiteral("P");
}
void TFormDlg::rbPreClick() {
    TagName = QStringLiteral("PRE");
}
void TFormDlg::rbSampleClick() {
    TagName = QStringLiteral("SAMP");
}
void TFormDlg::rbStrongClick() {
    TagName = QStringLiteral("STRONG");
}
void TFormDlg::rbTTClick() {
    TagName = QStringLiteral("TT");
}
// Belongs to the last row of the table, the Var choice, despite its generic name.
void TFormDlg::RadioButton8Click() {
    TagName = QStringLiteral("Var");
}

#include "Dlglink.h"

#include "DialogParts.h"
#include "Label3d.h"
#include "LineField.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kHelpContext = 6;
// Shared by both panels so that one exactly replaces the other.
const QRect kPanelPlace(8, 88, 417, 129);

QLabel* rowLabel(QWidget* parent, const QString& caption, int top) {
    auto* l = new QLabel(caption, parent);
    l->setFont(DialogParts::arial(11));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(8, top, 64, 21);
    return l;
}

// Uses the same top and height as rowLabel, which keeps caption and field on one line. The label
// ends at 72, the field runs from 80 to 409, inside the panel's width of 417.
LineField* rowEdit(QWidget* parent, const char* name, int top) {
    LineField* e = LineField::create(parent, name, QRect(80, top, 329, 21));
    e->setFont(DialogParts::arial(11));
    return e;
}

} // namespace

// For a hyperlink, protocol and path are joined without a separator, because the protocol items
// already carry their colon. An empty protocol with path page.htm and place top gives
// HREF="page.htm#top"; with the path empty too, it is "#top", a place in the same page.
QString BuildLink(const LinkFields& f) {
    if (f.named)
        return QStringLiteral("<A Name=\"") + f.name + QStringLiteral("\">") + f.nameText +
               QStringLiteral("</A>");
    QString s = QStringLiteral("<A HREF=\"") + f.protocol + f.path;
    if (!f.placeName.isEmpty())
        s += QLatin1Char('#') + f.placeName;
    return s + QStringLiteral("\">") + f.hrefText + QStringLiteral("</A>");
}

TLinkDLG::TLinkDLG(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LinkDLG"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Links & Anchors"), 433, 263);

    DialogParts::bevel(this, QRect(4, 4, 425, 218));
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    TLabelD3* title =
        DialogParts::title(this, QStringLiteral("Links & Anchors"), 27, QRect(56, 14, 365, 34));
    title->setShowAccelChar(false);

    QFrame* Panel1 = DialogParts::loweredPanel(this, "Panel1", QRect(8, 56, 417, 25));
    auto* rbHref = new QRadioButton(QStringLiteral("HREF"), Panel1);
    rbHref->setObjectName(QStringLiteral("rbHref"));
    rbHref->setFont(DialogParts::arial(12));
    rbHref->setGeometry(16, 3, 90, 19);
    rbHref->setChecked(true);
    rbName = new QRadioButton(QStringLiteral("NAME"), Panel1);
    rbName->setObjectName(QStringLiteral("rbName"));
    rbName->setFont(DialogParts::arial(12));
    rbName->setGeometry(216, 3, 90, 19);
    connect(rbHref, &QRadioButton::clicked, this, &TLinkDLG::rbHrefClick);
    connect(rbName, &QRadioButton::clicked, this, &TLinkDLG::rbNameClick);

    pHREF = DialogParts::loweredPanel(this, "pHREF", kPanelPlace);
    rowLabel(pHREF, QStringLiteral("URL:"), 8);
    cbHREF = new QComboBox(pHREF);
    cbHREF->setObjectName(QStringLiteral("cbHREF"));
    cbHREF->setFont(DialogParts::arial(11));
    cbHREF->setEditable(false);
    cbHREF->addItems({QString(), QStringLiteral("HTTP:"), QStringLiteral("FTP:"),
                      QStringLiteral("GOPHER:"), QStringLiteral("MAILTO:"), QStringLiteral("NEWS:"),
                      QStringLiteral("TELNET:"), QStringLiteral("TN3270:"), QStringLiteral("WAIS:"),
                      QStringLiteral("FILE:"), QStringLiteral("NNTP:"),
                      QStringLiteral("PROSPERO:")});
    cbHREF->setGeometry(80, 8, 81, 21);
    rowLabel(pHREF, QStringLiteral("Path:"), 38);
    txtPath = rowEdit(pHREF, "txtPath", 38);
    rowLabel(pHREF, QStringLiteral("Name:"), 68);
    txtHREFName = rowEdit(pHREF, "txtHREFName", 68);
    rowLabel(pHREF, QStringLiteral("Text:"), 98);
    txtHRefText = rowEdit(pHREF, "txtHRefText", 98);

    pName = DialogParts::loweredPanel(this, "pName", kPanelPlace);
    rowLabel(pName, QStringLiteral("Name="), 23);
    txtName = rowEdit(pName, "txtName", 23);
    rowLabel(pName, QStringLiteral("Text "), 68);
    txtNameText = rowEdit(pName, "txtNameText", 68);
    pName->hide();

    QPushButton* OKBtn = DialogParts::okButton(this, QRect(56, 229, 89, 27), false);
    connect(OKBtn, &QPushButton::clicked, this, &TLinkDLG::OKBtnClick);
    QPushButton* CancelBtn = DialogParts::cancelButton(this, QRect(172, 229, 89, 27));
    QPushButton* HelpBtn = DialogParts::helpButton(this, kHelpContext, QRect(288, 229, 89, 27));

    setTabOrder(rbHref, rbName);
    setTabOrder(rbName, cbHREF);
    setTabOrder(cbHREF, txtPath);
    setTabOrder(txtPath, txtHREFName);
    setTabOrder(txtHREFName, txtHRefText);
    setTabOrder(txtHRefText, txtName);
    setTabOrder(txtName, txtNameText);
    setTabOrder(txtNameText, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
    // The keyboard starts in the path, the first field to type (the text comes from the page);
    // Enter presses OK.
    txtPath->setFocus();

    FormCreate();
}

// Needs the filled combo box, so the constructor calls it last.
void TLinkDLG::FormCreate() {
    cbHREF->setCurrentIndex(0);
}

// Fills both panels, so the text is there whichever kind the user picks.
void TLinkDLG::SetInitialText(const QString& text) {
    txtHRefText->setText(text);
    txtNameText->setText(text);
}

// Only visibility changes: text typed for a hyperlink is still there when the user switches back.
void TLinkDLG::rbNameClick() {
    pName->setGeometry(kPanelPlace);
    pName->show();
    pHREF->hide();
}

void TLinkDLG::rbHrefClick() {
    pName->hide();
    pHREF->show();
}

// Reads the hidden panel as well; named tells BuildLink which values apply.
LinkFields TLinkDLG::fields() const {
    LinkFields f;
    f.named = rbName->isChecked();
    f.protocol = cbHREF->currentText();
    f.path = txtPath->text();
    f.placeName = txtHREFName->text();
    f.hrefText = txtHRefText->text();
    f.name = txtName->text();
    f.nameText = txtNameText->text();
    return f;
}

// Stores the element before accept() ends the dialog.
void TLinkDLG::OKBtnClick() {
    TagText = BuildLink(fields());
    accept();
}

#include "Dlgh.h"

#include "DialogParts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace {
constexpr int kHelpContext = 6;
}

QString BuildHeading(const HeadingFields& f) {
    QString open = QLatin1Char('<') + f.tagName;
    if (f.centred)
        open += QStringLiteral(" ALIGN=CENTER");
    return open + QLatin1Char('>') + f.text + QStringLiteral("</") + f.tagName + QLatin1Char('>');
}

THDlg::THDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Dialog"), 317, 274);

    Bevel1 = DialogParts::bevel(this, QRect(4, 4, 309, 228));
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    DialogParts::title(this, QStringLiteral("Headings"), 27, QRect(56, 14, 249, 34));

    txtHead = new QLineEdit(this);
    txtHead->setObjectName(QStringLiteral("txtHead"));
    txtHead->setMaxLength(std::numeric_limits<int>::max()); // a selection of any length fits
    txtHead->setGeometry(12, 56, 293, 21);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 82, 293, 144);
    cbAlign = new QCheckBox(QStringLiteral("Center Heading"), GroupBox1);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->setGeometry(12, 8, 270, 18);

    struct Level {
        QRadioButton** field;
        const char* name;
        const char* caption;
    };
    const Level levels[] = {
        {&rbH1, "rbH1", "H1 First Level Heading"}, {&rbH2, "rbH2", "H2 Second Level Heading"},
        {&rbH3, "rbH3", "H3 Third Level Heading"}, {&rgH4, "rgH4", "H4 Fourth Level Heading"},
        {&rbH5, "rbH5", "H5 Fifth Level Heading"}, {&rbH6, "rbH6", "H6 Sixth Level Heading"},
    };
    int top = 30;
    for (const Level& l : levels) {
        auto* rb = new QRadioButton(QString::fromLatin1(l.caption), GroupBox1);
        rb->setObjectName(QString::fromLatin1(l.name));
        rb->setGeometry(28, top, 254, 18);
        connect(rb, &QRadioButton::clicked, this, [this, rb] { rbH1Click(rb); });
        *l.field = rb;
        top += 18;
    }
    rbH1->setChecked(true);

    OKBtn = DialogParts::okButton(this, QRect(8, 240, 89, 27), false);
    connect(OKBtn, &QPushButton::clicked, this, &THDlg::OKBtnClick);
    CancelBtn = DialogParts::cancelButton(this, QRect(114, 240, 89, 27));
    HelpBtn = DialogParts::helpButton(this, kHelpContext, QRect(220, 240, 89, 27));

    setTabOrder(txtHead, cbAlign);
    setTabOrder(cbAlign, rbH1);
    setTabOrder(rbH1, rbH2);
    setTabOrder(rbH2, rbH3);
    setTabOrder(rbH3, rgH4);
    setTabOrder(rgH4, rbH5);
    setTabOrder(rbH5, rbH6);
    setTabOrder(rbH6, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
    OKBtn->setFocus();

    FormCreate();
}

void THDlg::FormCreate() {
    TagName = QStringLiteral("H1");
}

void THDlg::SetInitialText(const QString& text) {
    txtHead->setText(text);
}

void THDlg::rbH1Click(QAbstractButton* sender) {
    TagName = sender->text().left(2);
}

void THDlg::OKBtnClick() {
    TagText = BuildHeading({TagName, cbAlign->isChecked(), txtHead->text()});
    accept();
}

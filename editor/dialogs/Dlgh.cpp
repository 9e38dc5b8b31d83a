/*
 * Lets the user compose a heading element from a text, a level and a centring box. The level
 * buttons write their tag to TagName as they are clicked, while the text and the box are read only
 * when OK is pressed. OKBtnClick then passes the three to BuildHeading, keeps the result in
 * TagText and closes the dialog, after which the caller can fetch it.
 */
#include "Dlgh.h"

#include "DialogParts.h"
#include "LineField.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kHelpContext = 6;
}

QString BuildHeading(const HeadingFields& f) {
    QString open = QLatin1Char('<') + f.tagName;
    if (f.centred)
        open += QStringLiteral(" ALIGN=CENTER");
    // Tag H2, centred, with the text News gives <H2 ALIGN=CENTER>News</H2>; an empty text still
    // gives both tags.
    return open + QLatin1Char('>') + f.text + QStringLiteral("</") + f.tagName + QLatin1Char('>');
}

THDlg::THDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Dialog"), 317, 274);

    DialogParts::bevel(this, QRect(4, 4, 309, 228));
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    DialogParts::title(this, QStringLiteral("Headings"), 27, QRect(56, 14, 249, 34));

    txtHead = LineField::create(this, "txtHead", QRect(12, 56, 293, 21));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(12, 82, 293, 144);
    cbAlign = new QCheckBox(QStringLiteral("Center Heading"), group);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->setGeometry(12, 8, 270, 18);

    struct Level {
        const char* name;
        const char* caption;
    };
    const Level levels[] = {
        {"rbH1", "H1 First Level Heading"}, {"rbH2", "H2 Second Level Heading"},
        {"rbH3", "H3 Third Level Heading"}, {"rgH4", "H4 Fourth Level Heading"},
        {"rbH5", "H5 Fifth Level Heading"}, {"rbH6", "H6 Sixth Level Heading"},
    };
    QList<QWidget*> order{txtHead, cbAlign};
    int top = 30;
    for (const Level& l : levels) {
        auto* rb = new QRadioButton(QString::fromLatin1(l.caption), group);
        rb->setObjectName(QString::fromLatin1(l.name));
        rb->setGeometry(28, top, 254, 18);
        // The address test works because l is a reference into levels; a copy would never match.
        // Setting the check emits no clicked signal, so FormCreate has to store the matching H1.
        rb->setChecked(&l == levels); // the first level until another is chosen
        connect(rb, &QRadioButton::clicked, this, [this, rb] { rbH1Click(rb); });
        order << rb;
        top += 18;
    }

    // The button does not close by itself, because OKBtnClick must build the element before it
    // accepts.
    QPushButton* ok = DialogParts::okButton(this, QRect(8, 240, 89, 27), false);
    connect(ok, &QPushButton::clicked, this, &THDlg::OKBtnClick);
    order << ok << DialogParts::cancelButton(this, QRect(114, 240, 89, 27))
          << DialogParts::helpButton(this, kHelpContext, QRect(220, 240, 89, 27));
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The keyboard starts in the heading's text: what is typed at once is the heading, and
    // Enter presses OK.
    txtHead->setFocus();

    FormCreate();
}

void THDlg::FormCreate() {
    TagName = QStringLiteral("H1");
}

void THDlg::SetInitialText(const QString& text) {
    txtHead->setText(text);
    txtHead->selectAll(); // typing replaces the page's text
}

void THDlg::rbH1Click(QAbstractButton* sender) {
    // The caption doubles as data: "H3 Third Level Heading" yields H3, so each caption must start
    // with its two-character tag.
    TagName = sender->text().left(2);
}

void THDlg::OKBtnClick() {
    TagText = BuildHeading({TagName, cbAlign->isChecked(), txtHead->text()});
    accept();
}

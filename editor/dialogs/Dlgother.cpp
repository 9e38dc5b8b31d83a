/*
 * Offers six single tags as radio buttons and keeps the name of the one clicked. Each button runs
 * its own slot, which passes a bare name without angle brackets to choose(); that stores the name
 * and enables OK.
 */
#include "Dlgother.h"

#include "DialogParts.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kHelpContext = 6;
}

TOtherDLG::TOtherDLG(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OtherDLG"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Other Stuff"), 317, 244);

    DialogParts::bevel(this, QRect(4, 4, 309, 198));
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    DialogParts::title(this, QStringLiteral("Other Stuff"), 27, QRect(56, 14, 249, 34));

    // Ties a button's object name and caption to its slot, so a further tag takes one row here and
    // one slot.
    struct Choice {
        const char* name;
        const char* caption;
        void (TOtherDLG::*handler)();
    };
    const Choice choices[] = {
        {"rbBR", "<BR> Line Break", &TOtherDLG::rbBRClick},
        {"rbDT", "<DT> Definition Term", &TOtherDLG::rbDTClick},
        {"rbDD", "<DD> Definition Text", &TOtherDLG::rbDDClick},
        {"rbIsIndex", "<ISINDEX> Insert Index Search", &TOtherDLG::rbIsIndexClick},
        {"rbLI", "<LI> List Item", &TOtherDLG::rbLIClick},
        {"rbP", "<P> End of Paragraph", &TOtherDLG::rbPClick},
    };
    // The tops run from 60 to 175 in steps of 23, so the last button ends at 195, inside the bevel
    // that ends at 202.
    int top = 60;
    for (const Choice& c : choices) {
        auto* rb = new QRadioButton(QString::fromLatin1(c.caption), this);
        rb->setObjectName(QString::fromLatin1(c.name));
        rb->setGeometry(40, top, 260, 20);
        connect(rb, &QRadioButton::clicked, this, c.handler);
        top += 23;
    }

    OKBtn = DialogParts::okButton(this, QRect(8, 210, 89, 27));
    OKBtn->setEnabled(false);
    DialogParts::cancelButton(this, QRect(114, 210, 89, 27));
    DialogParts::helpButton(this, kHelpContext, QRect(220, 210, 89, 27));
}

// The buttons share a parent and so exclude one another, and a click cannot clear the checked one.
// After the first choice there is therefore always a name for OK.
void TOtherDLG::choose(const QString& tagName) {
    TagName = tagName;
    OKBtn->setEnabled(true); // and it stays so
}

void TOtherDLG::rbBRClick() {
    choose(QStringLiteral("BR"));
}
void TOtherDLG::rbDTClick() {
    choose(QStringLiteral("DT"));
}
void TOtherDLG::rbDDClick() {
    choose(QStringLiteral("DD"));
}
void TOtherDLG::rbIsIndexClick() {
    choose(QStringLiteral("ISINDEX"));
}
void TOtherDLG::rbLIClick() {
    choose(QStringLiteral("LI"));
}
void TOtherDLG::rbPClick() {
    choose(QStringLiteral("P"));
}

/*
 * One constructor builds both dialogs; a flag decides which widgets exist, and the pointers of
 * those left out stay null. Clicks on the search and replace buttons go through press, which
 * stores the button's flag before it reports. A receiver that then calls options() gets that flag
 * combined with the check boxes and direction as they stand at that moment; the texts are read
 * live as well.
 */
#include "FindDialogs.h"

#include "LineField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget* parent) : TFindDialog(parent, false) {}

TFindDialog::TFindDialog(QWidget* parent, bool withReplace) : QDialog(parent) {
    setObjectName(withReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(withReplace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again for this to stay
    // a dialog window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* fields = new QGridLayout;
    auto field = [this, fields](int row, const QString& caption, const char* name) {
        LineField* edit = LineField::create(this, name, QRect());
        edit->setMinimumWidth(220);
        auto* label = new QLabel(caption, this);
        // The buddy is what lets the label's Alt key move the focus to its field.
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    txtFind = field(0, QStringLiteral("Fi&nd what:"), "txtFind");
    if (withReplace)
        txtReplace = field(1, QStringLiteral("Re&place with:"), "txtReplace");

    cbWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    cbWholeWord->setObjectName(QStringLiteral("cbWholeWord"));
    cbMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    cbMatchCase->setObjectName(QStringLiteral("cbMatchCase"));
    auto* checks = new QVBoxLayout;
    checks->addWidget(cbWholeWord);
    checks->addWidget(cbMatchCase);
    auto* lower = new QHBoxLayout;
    lower->addLayout(checks);
    if (!withReplace) {
        auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
        rbUp = new QRadioButton(QStringLiteral("&Up"), direction);
        rbUp->setObjectName(QStringLiteral("rbUp"));
        rbDown = new QRadioButton(QStringLiteral("&Down"), direction);
        rbDown->setObjectName(QStringLiteral("rbDown"));
        // Radio buttons under one parent exclude each other, so with Down checked from the start
        // exactly one is on, and options() need only ask rbDown.
        rbDown->setChecked(true);
        auto* dl = new QHBoxLayout(direction);
        dl->addWidget(rbUp);
        dl->addWidget(rbDown);
        lower->addWidget(direction);
    }

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(lower);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* bFindNext = button(QStringLiteral("&Find Next"), "bFindNext");
    bFindNext->setDefault(true);
    QPushButton* bReplace = nullptr;
    QPushButton* bReplaceAll = nullptr;
    if (withReplace) {
        bReplace = button(QStringLiteral("&Replace"), "bReplace");
        bReplaceAll = button(QStringLiteral("Replace &All"), "bReplaceAll");
        connect(bReplace, &QPushButton::clicked, this, [this] { press(frReplace); });
        connect(bReplaceAll, &QPushButton::clicked, this, [this] { press(frReplaceAll); });
    }
    QPushButton* bCancel = button(QStringLiteral("Cancel"), "bCancel");
    buttons->addStretch();

    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // As in the platform's dialogs, there is nothing to look for until a find text is typed.
    auto enableButtons = [this, bFindNext, bReplace, bReplaceAll] {
        const bool any = !txtFind->text().isEmpty();
        for (QPushButton* b : {bFindNext, bReplace, bReplaceAll})
            if (b)
                b->setEnabled(any);
    };
    connect(txtFind, &QLineEdit::textChanged, this, enableButtons);
    // textChanged does not fire for the initial empty field, so this first call sets the starting
    // state.
    enableButtons();

    // Zero clears the flag of an earlier Replace or Replace All, so options() reports a plain
    // search.
    connect(bFindNext, &QPushButton::clicked, this, [this] { press(0); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFindDialog::press(TFindOptions pressed) {
    m_pressed = pressed;
    if (pressed & (frReplace | frReplaceAll))
        replacePressed();
    else
        emit findNext();
}

QString TFindDialog::findText() const {
    return txtFind->text();
}

// Replace All with Match case ticked gives frReplaceAll | frDown | frMatchCase. Without direction
// buttons the null rbUp settles the test first, so the equally null rbDown is not dereferenced.
TFindOptions TFindDialog::options() const {
    TFindOptions o = m_pressed;
    if (!rbUp || rbDown->isChecked())
        o |= frDown;
    if (cbMatchCase->isChecked())
        o |= frMatchCase;
    if (cbWholeWord->isChecked())
        o |= frWholeWord;
    return o;
}

// show() does nothing for a dialog already open, so raising and activating bring it forward.
// Selecting the old text lets typing replace it.
void TFindDialog::showAndRaise() {
    show();
    raise();
    activateWindow();
    txtFind->setFocus();
    txtFind->selectAll();
}

TReplaceDialog::TReplaceDialog(QWidget* parent) : TFindDialog(parent, true) {}

// Empty in the find dialog, which has no such field.
QString TFindDialog::replaceText() const {
    return txtReplace ? txtReplace->text() : QString();
}

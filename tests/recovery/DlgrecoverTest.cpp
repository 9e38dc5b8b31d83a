// The recovery offer's dialog: what it lists, what is checked at first, and which buttons the
// checked entries allow.
#include "Dlgrecover.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test starts with two copies: the first has an empty reason and counts as good, the second
// carries a reason and counts as damaged. The tests address them by row, 0 and 1, in the order
// given here.
struct RecoverDialog : ::testing::Test {
    RecoverDialog() {
        dlg.setEntries(
            {{QStringLiteral("/home/u/page.htm"), QDateTime::currentDateTimeUtc(), 1234, QString()},
             {QStringLiteral("/state/x.copy"), QDateTime::currentDateTimeUtc(), 7,
              QStringLiteral("it is damaged")}});
    }
    QTreeWidgetItem* row(int i) const {
        return dlg.findChild<QTreeWidget*>(QStringLiteral("listCopies"))->topLevelItem(i);
    }
    // Looks the button up by its object name, so renaming one in the dialog breaks these tests at
    // run time, not when they are compiled.
    QPushButton* button(const char* name) const {
        return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    TRecoverDlg dlg;
};

} // namespace

TEST_F(RecoverDialog, ListsEveryCopyAndChecksTheGoodOnes) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Recover Pages"));
    EXPECT_EQ(row(0)->text(0), QStringLiteral("/home/u/page.htm"));
    // Only the ending is compared, which leaves open how the number itself is written.
    EXPECT_TRUE(row(0)->text(2).endsWith(QStringLiteral(" characters")));
    EXPECT_EQ(row(1)->text(0),
              QStringLiteral("Cannot be recovered: /state/x.copy (it is damaged)"));
    EXPECT_EQ(row(1)->text(2), QStringLiteral("7 bytes"));
    // chosen() gives positions in the list of entries; at first only the good copy is checked.
    EXPECT_EQ(dlg.chosen(), QList<int>{0});
    EXPECT_TRUE(button("cmdRecover")->isDefault());
}

TEST_F(RecoverDialog, TheButtonsFollowWhatIsChecked) {
    struct Case {
        const char* name;
        bool good, damaged; // checked
        bool recover, discard;
    };
    // Recover needs a checked good copy, while Discard needs only something checked. With the
    // damaged one alone, Recover is off and Discard on.
    const Case cases[] = {
        {"the good one", true, false, true, true},
        {"both", true, true, true, true},
        {"only the damaged one", false, true, false, true},
        {"none", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows are set each time because the dialog keeps the state of the case before. The
        // buttons are read straight afterwards, so they must follow the check marks without
        // waiting for the event loop.
        row(0)->setCheckState(0, c.good ? Qt::Checked : Qt::Unchecked);
        row(1)->setCheckState(0, c.damaged ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(button("cmdRecover")->isEnabled(), c.recover);
        EXPECT_EQ(button("cmdDiscard")->isEnabled(), c.discard);
    }
}

TEST_F(RecoverDialog, EachButtonSaysWhatWasChosen) {
    struct Case {
        const char* button;
        TRecoverDlg::Choice choice;
        int result;
    };
    const Case cases[] = {
        {"cmdRecover", TRecoverDlg::Choice::Recover, QDialog::Accepted},
        {"cmdDiscard", TRecoverDlg::Choice::Discard, QDialog::Accepted},
        {"cmdClose", TRecoverDlg::Choice::Keep, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new dialog for each button, so that no choice or result is left from the one before.
        TRecoverDlg d;
        d.setEntries({{QStringLiteral("Untitled"), QDateTime::currentDateTimeUtc(), 1, QString()}});
        // click() does nothing on a disabled button, so this relies on the good entry being
        // checked from the start.
        d.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        // Recover and Discard both end as Accepted; only choice() tells them apart.
        EXPECT_EQ(d.choice(), c.choice);
        EXPECT_EQ(d.result(), c.result);
    }
}

// The horizontal rule dialog: the tag builder as a table, then the spins, the width check, the
// placement list, the error box for an empty field, and the Horizontal Rules command.
#include "Dlghr.h"
#include "Label3d.h"
#include "PageFixture.h"
#include "Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Follows a horizontal rule from typed values to the text in a page, in three layers. BuildRule is
// called directly on RuleFields values; a shown THRDlg is then driven through its child widgets;
// last, the command runs in a frame, where a callback queued beforehand fills the dialog and
// presses its button. The widgets are looked up by object name, so renaming one in the dialog
// breaks these tests. The scripted prompts record what was shown, and the form tests read from
// that record whether an error box came up.
RuleFields rule(const char* size, const char* width, bool percent, const char* align = "",
                bool noShade = false) {
    RuleFields f;
    f.size = QString::fromLatin1(size);
    f.width = QString::fromLatin1(width);
    f.percent = percent;
    f.align = QString::fromLatin1(align);
    f.noShade = noShade;
    return f;
}

// An attribute is left out when its text is empty or exactly "0". The percent sign belongs to
// WIDTH, so a width of "0" with per cent on leaves neither behind.
TEST(RuleBuilder, WritesOnlyTheAttributesThatHoldAValue) {
    struct Case {
        RuleFields fields;
        const char* expected;
    };
    // The zero test is on the text, not on the number: "0" is dropped, but "00" comes out as
    // SIZE=00, and "007" and "0050" keep their zeros.
    const Case cases[] = {
        {RuleFields(), "<HR>"},
        {rule("2", "50", true, "Center", true), "<HR SIZE=2 WIDTH=50% ALIGN=Center NOSHADE>"},
        {rule("0", "300", false), "<HR WIDTH=300>"},
        {rule("0", "80", false), "<HR WIDTH=80>"},
        {rule("0", "80", true), "<HR WIDTH=80%>"},
        {rule("00", "0", true), "<HR SIZE=00>"},
        {rule("007", "0050", false, "Left"), "<HR SIZE=007 WIDTH=0050 ALIGN=Left>"},
        {rule("0", "0", true, "", true), "<HR NOSHADE>"},
        {rule("5", "20", false, "Right"), "<HR SIZE=5 WIDTH=20 ALIGN=Right>"},
        // An emptied field adds nothing, as "0" does.
        {rule("", "", true), "<HR>"},
        {rule("", "40", true), "<HR WIDTH=40%>"},
        {rule("3", "", false, "", true), "<HR SIZE=3 NOSHADE>"},
    };
    // The cases carry no name, so a failure prints size and width instead, such as 007/0050.
    for (const Case& c : cases)
        EXPECT_EQ(BuildRule(c.fields), c.expected)
            << c.fields.size.toStdString() << "/" << c.fields.width.toStdString();
}

// The child pointers below are found by searching dlg, and members are initialised in the order of
// their declaration, so dlg has to stay above them. The prompts come before dlg so that they also
// outlive it.
class RuleDialogForm : public ::testing::Test {
protected:
    // The form tests read QApplication::focusWidget(), which is null while no window of the
    // application has the focus. The dialog is therefore shown and made active before a test body
    // runs.
    RuleDialogForm() {
        dlg.show();
        dlg.activateWindow();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    // Clicks an arrow count times.
    static void spin(TSpinButton* s, bool up, int count) {
        for (int i = 0; i < count; ++i)
            child<QToolButton>(*s, up ? "UpButton" : "DownButton")->click();
    }
    // Notes the focused widget's name before it presses Tab, so the first name is where the focus
    // stood on entry, and the last Tab moves on to a widget that is not noted.
    QStringList focusNames(int steps) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            names << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return names;
    }
    ScriptedPrompts prompts;
    THRDlg dlg{nullptr};
    TLabelD3* LabelD31 = child<TLabelD3>(dlg, "LabelD31");
    QLineEdit* txtSize = child<QLineEdit>(dlg, "txtSize");
    QLineEdit* txtWidth = child<QLineEdit>(dlg, "txtWidth");
    QCheckBox* cbPercent = child<QCheckBox>(dlg, "cbPercent");
    QCheckBox* cbShade = child<QCheckBox>(dlg, "cbShade");
    QListWidget* lbAlign = child<QListWidget>(dlg, "lbAlign");
    QPushButton* HelpBtn = child<QPushButton>(dlg, "HelpBtn");
    QPushButton* OKBtn = child<QPushButton>(dlg, "OKBtn");
    TSpinButton* sbWidth = child<TSpinButton>(dlg, "sbWidth");
    TSpinButton* sbSize = child<TSpinButton>(dlg, "sbSize");
};

TEST_F(RuleDialogForm, OpensWithItsDesignedState) {
    EXPECT_EQ(dlg.windowTitle(), "Horizontal Rule");
    EXPECT_EQ(dlg.size(), QSize(290, 230));
    EXPECT_EQ(LabelD31->text(), "Create Horizontal Rule");
    EXPECT_TRUE(LabelD31->wordWrap());
    EXPECT_EQ(txtSize->text(), "0");
    EXPECT_EQ(txtWidth->text(), "0");
    EXPECT_TRUE(cbPercent->isChecked());
    EXPECT_FALSE(cbShade->isChecked());
    // The width opens as "0", and the list can be used only while the width holds some other text.
    EXPECT_FALSE(lbAlign->isEnabled());
    EXPECT_TRUE(lbAlign->selectedItems().isEmpty());
    ASSERT_EQ(lbAlign->count(), 3);
    EXPECT_EQ(lbAlign->item(0)->text(), "Center");
    EXPECT_EQ(lbAlign->item(1)->text(), "Right");
    EXPECT_EQ(lbAlign->item(2)->text(), "Left");
    EXPECT_EQ(HelpBtn->text(), "HelpBtn");
    EXPECT_EQ(QApplication::focusWidget(), OKBtn);
}

TEST_F(RuleDialogForm, TabGoesThroughTheControlsInTheirOrder) {
    txtWidth->setText(QStringLiteral("50")); // the list takes part only with a width
    OKBtn->setFocus();
    // There are ten controls; the eleventh step shows that Tab wraps round to OKBtn.
    EXPECT_EQ(focusNames(11),
              QStringList({"OKBtn", "CancelBtn", "sbSize", "txtSize", "txtWidth", "sbWidth",
                           "cbPercent", "lbAlign", "cbShade", "HelpBtn", "OKBtn"}));
}

// Characters other than digits are dropped one by one while the digits around them are kept, and
// the length limit counts just what was kept.
TEST_F(RuleDialogForm, NumberFieldsTakeDigitsUpToTheirLength) {
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* expected;
    };
    // The height holds three digits and the width four: of the five digits in "1x2-3 45" the last
    // finds no room, which leaves 1234.
    const Case cases[] = {
        {txtSize, "1x2-3 4", "123"},
        {txtWidth, "1x2-3 45", "1234"},
    };
    for (const Case& c : cases) {
        // The fields open holding "0", which would otherwise take up one of the places.
        c.field->clear();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.expected) << c.field->objectName().toStdString();
    }
}

// The height runs from 0 to 255, the width from 0 to 100 with per cent on and to 1278 with it off.
// A click past a bound does nothing and raises no error.
TEST_F(RuleDialogForm, SpinsStepWithinTheirBounds) {
    struct Case {
        const char* what;
        bool width;
        bool percent;
        const char* start;
        bool up;
        int clicks;
        const char* expected;
    };
    // A typed value above the bound is not pulled down by a click: 999 stays on up, and two clicks
    // down give 997. A step that does change the value writes it back as a plain number, so "007"
    // becomes 8.
    const Case cases[] = {
        {"height up", false, true, "7", true, 3, "10"},
        {"height up stops at 255", false, true, "253", true, 5, "255"},
        {"height typed above the bound stays", false, true, "999", true, 1, "999"},
        {"height counts down from a typed value", false, true, "999", false, 2, "997"},
        {"height down stops at 0", false, true, "2", false, 5, "0"},
        {"leading zeros are dropped", false, true, "007", true, 1, "8"},
        {"width up stops at 100 per cent", true, true, "98", true, 5, "100"},
        {"width up stops at 1278 pixels", true, false, "1276", true, 5, "1278"},
        {"pixel width passes 100", true, false, "99", true, 3, "102"},
        {"width down stops at 0", true, false, "1", false, 3, "0"},
        {"width down with per cent", true, true, "3", false, 5, "0"},
    };
    for (const Case& c : cases) {
        // The width flag picks the field together with its own arrows, so the two cannot be mixed
        // up in a row.
        QLineEdit* field = c.width ? txtWidth : txtSize;
        TSpinButton* s = c.width ? sbWidth : sbSize;
        cbPercent->setChecked(c.percent);
        field->setText(QString::fromLatin1(c.start));
        spin(s, c.up, c.clicks);
        EXPECT_EQ(field->text(), c.expected) << c.what;
    }
    EXPECT_TRUE(prompts.asked.empty());
}

// The upper bound is applied when the focus leaves the width or the PerCent box, not while typing.
// Text is rewritten only if its value is too large: 1500 becomes 100 or 1278, but "050" keeps its
// zero.
TEST_F(RuleDialogForm, LeavingTheWidthOrPerCentClampsTheWidth) {
    struct Case {
        const char* what;
        bool percent;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"pixels above the bound", false, "1500", "1278"},
        {"per cent above the bound", true, "1500", "100"},
        {"per cent within the bound", true, "100", "100"},
        {"pixels within the bound", false, "1278", "1278"},
        {"smaller values stay as typed", true, "050", "050"},
    };
    for (const Case& c : cases) {
        cbPercent->setChecked(c.percent);
        txtWidth->clear();
        txtWidth->setFocus();
        QTest::keyClicks(txtWidth, c.typed);
        QTest::keyClick(txtWidth, Qt::Key_Tab);
        // The clamp must not hold the focus back: Tab still arrives at the arrows that follow the
        // field.
        EXPECT_EQ(QApplication::focusWidget(), sbWidth) << c.what;
        EXPECT_EQ(txtWidth->text(), c.expected) << c.what;
    }
    // Turning PerCent on under a pixel width clamps it once the focus leaves the box.
    cbPercent->setChecked(false);
    txtWidth->setText(QStringLiteral("500"));
    cbPercent->setFocus();
    // Space toggles the box without moving the focus, so 500 is still there afterwards; the Tab
    // further down is what brings it to 100.
    QTest::keyClick(cbPercent, Qt::Key_Space);
    ASSERT_TRUE(cbPercent->isChecked());
    EXPECT_EQ(txtWidth->text(), "500");
    QTest::keyClick(cbPercent, Qt::Key_Tab);
    EXPECT_EQ(txtWidth->text(), "100");
    EXPECT_TRUE(prompts.asked.empty());
}

// An empty field cannot be read as a number. The six actions that need the number each give one
// error box, leave the field empty and keep the dialog open.
TEST_F(RuleDialogForm, AnEmptyFieldIsReportedAndTheDialogStaysOpen) {
    struct Case {
        const char* what;
        QLineEdit* field;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"height up", txtSize, [&] { spin(sbSize, true, 1); }},
        {"height down", txtSize, [&] { spin(sbSize, false, 1); }},
        {"width up", txtWidth, [&] { spin(sbWidth, true, 1); }},
        {"width down", txtWidth, [&] { spin(sbWidth, false, 1); }},
        {"leaving the width", txtWidth,
         [&] {
             txtWidth->setFocus();
             QTest::keyClick(txtWidth, Qt::Key_Tab);
         }},
        {"leaving PerCent", txtWidth,
         [&] {
             cbPercent->setFocus();
             QTest::keyClick(cbPercent, Qt::Key_Tab);
         }},
    };
    // The error box takes its caption from the application title, so the title is set to a known
    // one first.
    setApplicationTitle(QStringLiteral("Kedo"));
    for (const Case& c : cases) {
        // Both fields get a valid number first, so the one cleared next is the only one that can
        // fail.
        txtSize->setText(QStringLiteral("1"));
        txtWidth->setText(QStringLiteral("1"));
        c.field->clear();
        // Emptied after the fields are prepared, so the single message counted below comes from
        // the action alone.
        prompts.asked.clear();
        c.act();
        ASSERT_EQ(prompts.asked.size(), 1u) << c.what;
        EXPECT_EQ(prompts.asked[0].kind, Asked::Error) << c.what;
        EXPECT_EQ(prompts.asked[0].text, "'' is not a valid integer value.") << c.what;
        EXPECT_EQ(prompts.asked[0].caption, "Kedo") << c.what;
        EXPECT_EQ(c.field->text(), "") << c.what;
        EXPECT_TRUE(dlg.isVisible()) << c.what;
    }
    // OK takes an empty field as it stands: no attribute for it.
    txtSize->clear();
    txtWidth->clear();
    OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.tagText(), "<HR>");
}

// The list follows the width's text however it changes: by keys, by setText or by the arrows.
// Going back to "0" also clears the selection, so an earlier choice cannot return with a later
// width.
TEST_F(RuleDialogForm, ThePlacementListFollowsTheWidth) {
    QTest::keyClicks(txtWidth, "5"); // "05" is not "0"
    EXPECT_TRUE(lbAlign->isEnabled());
    txtWidth->setText(QStringLiteral("0"));
    EXPECT_FALSE(lbAlign->isEnabled());
    spin(sbWidth, true, 1);
    EXPECT_TRUE(lbAlign->isEnabled());
    lbAlign->item(1)->setSelected(true);
    EXPECT_EQ(dlg.fields().align, "Right");
    spin(sbWidth, false, 1); // back to "0": the choice goes with it
    EXPECT_FALSE(lbAlign->isEnabled());
    EXPECT_TRUE(lbAlign->selectedItems().isEmpty());
    txtWidth->clear(); // nothing is not "0"
    EXPECT_TRUE(lbAlign->isEnabled());
    // The list is enabled here but nothing in it is selected, and the empty width writes nothing,
    // so the bare tag is left.
    OKBtn->click();
    EXPECT_EQ(dlg.tagText(), "<HR>");
}

// Two clicks take the height from 0 to 2, PerCent is already on when the dialog opens, which gives
// 50%, and item 0 of the list is Center.
TEST_F(RuleDialogForm, EveryFieldReachesTheTag) {
    spin(sbSize, true, 2);
    txtWidth->setText(QStringLiteral("50"));
    lbAlign->item(0)->setSelected(true);
    cbShade->click();
    OKBtn->click();
    EXPECT_EQ(dlg.tagText(), "<HR SIZE=2 WIDTH=50% ALIGN=Center NOSHADE>");
}

class RuleCommand : public PageTest {
protected:
    // Call this before the command that opens the dialog. The callback runs after this function
    // has returned, so fill and ok are captured by value. If another kind of dialog appears, the
    // reference cast throws and the test fails.
    void answer(std::function<void(THRDlg&)> fill, bool ok) {
        prompts.dialogs.push_back([fill, ok](QDialog& d) {
            auto& dlg = dynamic_cast<THRDlg&>(d);
            fill(dlg);
            child<QPushButton>(dlg, ok ? "OKBtn" : "CancelBtn")->click();
            return ScriptedPrompts::result(d);
        });
    }
};

// The selected text is kept and the tag goes behind its end, with the caret after the tag. The
// bare tag is 4 characters long, so a selection at 0 of length 3 puts the caret at 7.
TEST_F(RuleCommand, TheRuleGoesRightAfterTheWholeSelection) {
    struct Case {
        const char* what;
        QString text;
        int selStart;
        int selLength;
        QString expected;
        int caret;
    };
    const QString longLine = QString(400, QLatin1Char('x'));
    const QString longPage = QStringLiteral("<P>") + longLine + QStringLiteral("\r\n") + longLine +
                             QStringLiteral("\r\nend");
    // CR LF counts as two positions: selection 2+5 ends at 7, inside "two", and the caret lands at
    // 11. In the long page 400 + 2 + 400 characters are selected from 3, so the tag starts at 805
    // and the caret is at 809.
    const Case cases[] = {
        {"a selected word", "ABC", 0, 3, "ABC<HR>", 7},
        {"nothing selected", "abcdef", 3, 0, "abc<HR>def", 7},
        {"a selection across a line break", "one\r\ntwo\r\nthree", 2, 5, "one\r\ntw<HR>o\r\nthree",
         11},
        {"a selection far beyond 255 characters", longPage, 3, 802,
         "<P>" + longLine + "\r\n" + longLine + "<HR>\r\nend", 809},
    };
    for (const Case& c : cases) {
        setPage(c.text, c.selStart, c.selLength);
        answer([](THRDlg&) {}, true);
        child<QToolButton>(frame, "sbBar")->click(); // fires the document's menu item
        EXPECT_EQ(memo().text(), c.expected) << c.what;
        EXPECT_EQ(memo().selStart(), c.caret) << c.what;
        EXPECT_EQ(memo().selLength(), 0) << c.what;
        EXPECT_TRUE(memo().modified()) << c.what;
    }
    // One entry per case: the dialog itself, with no message besides it.
    EXPECT_EQ(prompts.asked.size(), std::size(cases));
}

TEST_F(RuleCommand, TheDialogsTagIsWhatLands) {
    setPage(QStringLiteral("ABC"), 0, 3);
    answer(
        [](THRDlg& d) {
            child<QLineEdit>(d, "txtWidth")->setText(QStringLiteral("300"));
            // With per cent off, 300 is a pixel width below the 1278 bound and is written without
            // a percent sign.
            child<QCheckBox>(d, "cbPercent")->setChecked(false);
        },
        true);
    item(*doc, "mRules")->trigger();
    EXPECT_EQ(memo().text(), "ABC<HR WIDTH=300>");
    // One undo step takes it all back.
    undo();
    EXPECT_EQ(memo().text(), "ABC");
}

} // namespace

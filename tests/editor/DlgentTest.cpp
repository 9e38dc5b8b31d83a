// The character entity dialog: its character table and grid, the clicks that collect
// references, and the Entities command.
#include "Dlgent.h"
#include "Label3d.h"
#include "PageFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The codes on offer, in the order of the grid.
std::vector<int> offeredCodes() {
    // Two runs: 32 to 126 gives 95 characters and 161 to 254 gives 94, 189 together. Codes 127 to
    // 160 and 255 are not offered.
    std::vector<int> codes;
    for (int c = 32; c <= 126; ++c)
        codes.push_back(c);
    for (int c = 161; c <= 254; ++c)
        codes.push_back(c);
    return codes;
}

// Turns a code into its row in the grid: 65 is row 33, and 233 is row 95 + 72 = 167. A code not on
// offer gives 189, one past the last row, where the list has no item.
int indexOfCode(int code) {
    const std::vector<int> codes = offeredCodes();
    return int(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

class EntityDialogForm : public ::testing::Test {
protected:
    // The tests send keys and check the focus, which needs the dialog to be the active window, so
    // each test starts only once it is.
    EntityDialogForm() {
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    // Clicks the character with the given code in the grid, as the mouse does.
    void clickCode(int code) {
        QListWidgetItem* item = listEntity->item(indexOfCode(code));
        ASSERT_NE(item, nullptr) << code;
        // Scrolling comes first because visualItemRect depends on the scroll position. Its result
        // is in viewport coordinates, so the click goes to the viewport and not to the list.
        listEntity->scrollToItem(item);
        const QRect r = listEntity->visualItemRect(item);
        ASSERT_TRUE(listEntity->viewport()->rect().contains(r.center())) << code;
        QTest::mouseClick(listEntity->viewport(), Qt::LeftButton, {}, r.center());
    }
    ScriptedPrompts prompts;
    TEntDlg dlg{nullptr};
    // This and the pointers below are looked up inside dlg while the members are initialised, so
    // they must stay declared after it.
    QListWidget* listEntity = child<QListWidget>(dlg, "listEntity");
    QLineEdit* txtPicked = child<QLineEdit>(dlg, "txtPicked");
    QPushButton* ClearBtn = child<QPushButton>(dlg, "ClearBtn");
    QPushButton* OKBtn = child<QPushButton>(dlg, "OKBtn");
};

TEST_F(EntityDialogForm, OpensWithItsDesignedState) {
    EXPECT_EQ(dlg.windowTitle(), "Dialog");
    EXPECT_EQ(dlg.size(), QSize(471, 330));
    EXPECT_EQ(child<TLabelD3>(dlg, "LabelD31")->text(), "Entities");
    EXPECT_EQ(ClearBtn->text(), "&Clear");
    EXPECT_EQ(txtPicked->text(), "");
    EXPECT_TRUE(listEntity->selectedItems().isEmpty());
    EXPECT_EQ(dlg.focusWidget(), OKBtn);
}

TEST_F(EntityDialogForm, GridAndReferencesStayParallel) {
    const std::vector<int> codes = offeredCodes();
    ASSERT_EQ(codes.size(), 189u);
    ASSERT_EQ(listEntity->count(), 189);
    // Item i adds the reference of the character it shows.
    auto referenceOf = [this](int row) {
        // Emptied each time, so the text returned is the reference of this row alone.
        txtPicked->clear();
        listEntity->setCurrentRow(row);
        dlg.listEntityClick();
        return txtPicked->text();
    };
    for (int i = 0; i < 189; ++i) {
        EXPECT_EQ(listEntity->item(i)->text(), QString(QChar(codes[i]))) << i;
        EXPECT_EQ(referenceOf(i), QStringLiteral("&#%1;").arg(codes[i])) << i;
    }
    EXPECT_EQ(referenceOf(0), "&#32;");
    // Row 94 is 32 + 94 = 126, the end of the first run; the next row jumps to 161.
    EXPECT_EQ(listEntity->item(94)->text(), "~");
    EXPECT_EQ(listEntity->item(95)->text(), QString(QChar(0xA1))); // right after "~"
    EXPECT_EQ(referenceOf(188), "&#254;");
}

TEST_F(EntityDialogForm, ItemsFlowDownEachColumnFourteenAcross) {
    QListWidget* list = listEntity;
    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    EXPECT_EQ(second.left(), first.left());
    EXPECT_EQ(second.top() - first.top(), 16); // the item height
    // Find where the second column starts: the first item to the right of the first.
    int rows = 1;
    // Items in one column share their left edge, so rows ends up as the number of items in a
    // column and as the index of the first item in the second.
    while (list->visualItemRect(list->item(rows)).left() == first.left())
        ++rows;
    const QRect nextColumn = list->visualItemRect(list->item(rows));
    EXPECT_EQ(nextColumn.top(), first.top());
    EXPECT_GT(rows, 5);
    const int columnWidth = nextColumn.left() - first.left();
    // Whole-number division, so a column that is only partly visible at the right edge does not
    // count.
    const int across = list->viewport()->width() / columnWidth;
    EXPECT_EQ(across, 14);
}

TEST_F(EntityDialogForm, ClicksAddReferencesAtTheCaretOrAfterTheSelection) {
    struct Case {
        const char* what;
        QString text;
        int selStart;
        int selLength; // 0: the caret stands at selStart; below 0: selected leftwards
        std::vector<int> codes;
        QString expected;
    };
    // In "Hello", start 1 and length 3 select "ell", and so do start 4 and length -3, but the
    // second leaves the caret at 1. In both cases the reference goes in at offset 4, the
    // selection's right end, and a second click goes after the first reference, not between it and
    // the selection.
    const Case cases[] = {
        {"two clicks into an empty field", "", 0, 0, {169, 65}, "&#169;&#65;"},
        {"the space is the first item", "", 0, 0, {32}, "&#32;"},
        {"the last item", "", 0, 0, {254}, "&#254;"},
        {"at the caret", "Hello", 2, 0, {233}, "He&#233;llo"},
        {"after the selection, which stays", "Hello", 1, 3, {233, 34}, "Hell&#233;&#34;o"},
        {"after a selection made leftwards", "Hello", 4, -3, {233}, "Hell&#233;o"},
    };
    for (const Case& c : cases) {
        txtPicked->setText(c.text);
        txtPicked->setFocus();
        // setSelection with length 0 would select nothing, so a plain caret is placed by its own
        // call.
        if (c.selLength != 0)
            txtPicked->setSelection(c.selStart, c.selLength);
        else
            txtPicked->setCursorPosition(c.selStart);
        for (int code : c.codes)
            clickCode(code);
        EXPECT_EQ(txtPicked->text(), c.expected) << c.what;
    }
}

TEST_F(EntityDialogForm, TheGridIsReachedAndUsedFromTheKeyboard) {
    // Tab goes to the grid and from it to the field.
    OKBtn->setFocus();
    // The list closes the ring: starting at OKBtn, six Tabs pass each stop and come back to it.
    // Every key goes to whichever widget has the focus by then.
    for (const char* next :
         {"CancelBtn", "HelpBtn", "listEntity", "txtPicked", "ClearBtn", "OKBtn"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
    // The field keeps its selection while the grid has the keyboard; the references go after it.
    txtPicked->setText(QStringLiteral("Hello"));
    txtPicked->setFocus();
    txtPicked->setSelection(1, 3);
    QTest::keyClick(txtPicked, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), listEntity);
    EXPECT_EQ(txtPicked->selectedText(), "ell");
    EXPECT_EQ(listEntity->currentRow(), 0); // the space, the first character
    // Down moves from row 0 to row 1, code 33; the next Down reaches row 2, code 34.
    QTest::keyClick(listEntity, Qt::Key_Down);
    QTest::keyClick(listEntity, Qt::Key_Space);
    EXPECT_EQ(txtPicked->text(), "Hell&#33;o");
    // Enter adds the reference too, rather than pressing OK.
    QTest::keyClick(listEntity, Qt::Key_Down);
    QTest::keyClick(listEntity, Qt::Key_Return);
    EXPECT_EQ(txtPicked->text(), "Hell&#33;&#34;o");
    QTest::keyClick(listEntity, Qt::Key_Right); // the next column
    // How far Right moves depends on the number of rows in a column, so the row is read back and
    // its code looked up instead of being fixed here.
    const int row = listEntity->currentRow();
    ASSERT_GT(row, 2);
    QTest::keyClick(listEntity, Qt::Key_Enter);
    EXPECT_EQ(txtPicked->text(), QStringLiteral("Hell&#33;&#34;&#%1;o").arg(offeredCodes()[row]));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // From the field itself, Enter is still OK.
    QTest::keyClick(listEntity, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), txtPicked);
    QTest::keyClick(txtPicked, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.tagText(), txtPicked->text());
}

TEST_F(EntityDialogForm, ClearEmptiesTheFieldAndOkTakesItsText) {
    dlg.SetInitialText(QStringLiteral("Hello"));
    EXPECT_EQ(txtPicked->text(), "Hello");
    ClearBtn->click();
    EXPECT_EQ(txtPicked->text(), "");
    // Typed text is taken as it stands: the ampersand is not turned into a reference, and the
    // space at the end is kept.
    QTest::keyClicks(txtPicked, "&amp; ");
    clickCode(233);
    OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.tagText(), "&amp; &#233;");
}

class EntityCommand : public PageTest {
protected:
    // Answers the dialog: records the field's opening text, runs fill, then OK or Cancel.
    void answer(std::function<void(TEntDlg&)> fill, bool ok) {
        // The function runs only later, when the command shows its dialog, so fill and ok are
        // captured by value. The cast is to a reference and throws if some other dialog appears.
        prompts.dialogs.push_back([this, fill, ok](QDialog& d) {
            auto& dlg = dynamic_cast<TEntDlg&>(d);
            // Read before fill runs, since fill may clear or change the field.
            opening = child<QLineEdit>(dlg, "txtPicked")->text();
            fill(dlg);
            child<QPushButton>(dlg, ok ? "OKBtn" : "CancelBtn")->click();
            return ScriptedPrompts::result(d);
        });
    }
    static void pick(TEntDlg& d, int code) {
        // Sets the row and calls the handler directly, so unlike clickCode it needs no scrolling
        // and no visible item.
        child<QListWidget>(d, "listEntity")->setCurrentRow(indexOfCode(code));
        d.listEntityClick();
    }
    QString opening;
};

TEST_F(EntityCommand, OkReplacesTheSelectionByTheField) {
    struct Case {
        const char* what;
        std::function<void(TEntDlg&)> fill;
        const char* expected;
        int caret;
    };
    // The selection starts at 4 and the caret ends up behind whatever replaced it: 4 + 6 for
    // "&#233;" is 10, 4 + 0 for the empty field is 4, and 4 + 5 for the untouched "Hello" is 9.
    const Case cases[] = {
        {"cleared and picked",
         [](TEntDlg& d) {
             child<QPushButton>(d, "ClearBtn")->click();
             pick(d, 233);
         },
         "Say &#233; now", 10},
        {"cleared: the selection is deleted",
         [](TEntDlg& d) { child<QPushButton>(d, "ClearBtn")->click(); }, "Say  now", 4},
        {"left as it opened", [](TEntDlg&) {}, "Say Hello now", 9},
    };
    for (const Case& c : cases) {
        setPage(QStringLiteral("Say Hello now"), 4, 5);
        answer(c.fill, true);
        item(*doc, "mEntities")->trigger(); // the menu item clicks the tool button
        EXPECT_EQ(opening, "Hello") << c.what;
        EXPECT_EQ(memo().text(), c.expected) << c.what;
        EXPECT_EQ(memo().selStart(), c.caret) << c.what;
        EXPECT_EQ(memo().selLength(), 0) << c.what;
    }
}

TEST_F(EntityCommand, NothingSelectedInsertsAtTheCaret) {
    // A selection of length 0 at offset 1 is just the caret between a and b; the field then opens
    // empty.
    setPage(QStringLiteral("ab"), 1, 0);
    answer([](TEntDlg& d) { pick(d, 169); }, true);
    child<QToolButton>(frame, "sbEntity")->click();
    EXPECT_EQ(opening, "");
    EXPECT_EQ(memo().text(), "a&#169;b");
    EXPECT_TRUE(memo().modified());
}

TEST_F(EntityCommand, ALongSelectionLosesNothing) {
    const QString line = QString(300, QLatin1Char('y'));
    const QString page = QStringLiteral("<P>") + line + QStringLiteral("\r\n") + line +
                         QStringLiteral("\r\n") + line + QStringLiteral("</P>");
    // Offset 3 skips "<P>", and 904 is three lines of 300 characters plus two breaks of two
    // characters each.
    setPage(page, 3, 904);
    answer(
        [](TEntDlg& d) {
            // Puts the caret behind the last character with nothing selected, so the reference is
            // added at the very end.
            child<QLineEdit>(d, "txtPicked")->end(false);
            pick(d, 174);
        },
        true);
    child<QToolButton>(frame, "sbEntity")->click();
    // The breaks count as two characters each in the one-line field too, and the page gets them
    // back below as CR LF.
    EXPECT_EQ(opening.size(), 904);
    EXPECT_EQ(memo().text(), QStringLiteral("<P>") + line + QStringLiteral("\r\n") + line +
                                 QStringLiteral("\r\n") + line + QStringLiteral("&#174;</P>"));
}

} // namespace

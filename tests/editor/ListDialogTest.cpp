// The list dialog: the list builder, the five kinds, the terms with their definitions, and
// the command that puts the lines below the caret's line.
#include "Dlglist.h"
#include "PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Sets the visibility flags by list type: a type for UL and OL, a start number for OL alone, and
// neither for DIR or Menu. BuildList goes by these flags, so a row can fill a field whose flag is
// off and expect it to be left out.
ListFields kind(const QString& type, const QStringList& items = {}) {
    ListFields f;
    f.listType = type;
    f.typeShown = type == "UL" || type == "OL";
    f.startShown = type == "OL";
    f.items = items;
    return f;
}

// Takes f by value, so change works on a copy and a table row can adjust a field or two within its
// initializer.
ListFields with(ListFields f, const std::function<void(ListFields&)>& change) {
    change(f);
    return f;
}

// Sets definitionList as well as the type name. An inner list holds the lines of one definition,
// and an empty one means the term has no definition.
ListFields definitions(const QList<DefinitionTerm>& terms) {
    ListFields f;
    f.listType = "DL";
    f.definitionList = true;
    f.terms = terms;
    return f;
}

// The texts come in row order, so comparing the result checks the order of the terms as well as
// their presence.
QStringList termTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList comboItems(const QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i)
        out << cb->itemText(i);
    return out;
}

// A list dialog and its controls, found by their names.
struct ListForm {
    // Has to stay the first member: members are initialised in the order they are declared, and
    // each lookup below searches dlg.
    TListDlg dlg;
    QRadioButton* rbUL = child<QRadioButton>(dlg, "rbUL");
    QRadioButton* rbOL = child<QRadioButton>(dlg, "rbOL");
    QRadioButton* rbDIR = child<QRadioButton>(dlg, "rbDIR");
    QRadioButton* rbMenu = child<QRadioButton>(dlg, "rbMenu");
    QRadioButton* rbDL = child<QRadioButton>(dlg, "rbDL");
    QFrame* pLists = child<QFrame>(dlg, "pLists");
    QLabel* lblType = child<QLabel>(dlg, "lblType");
    QComboBox* cbType = child<QComboBox>(dlg, "cbType");
    QLabel* lblStart = child<QLabel>(dlg, "lblStart");
    QLineEdit* txtStart = child<QLineEdit>(dlg, "txtStart");
    QLineEdit* txtHeading = child<QLineEdit>(dlg, "txtHeading");
    QPlainTextEdit* editList = child<QPlainTextEdit>(dlg, "editList");
    QFrame* pTerms = child<QFrame>(dlg, "pTerms");
    QLineEdit* txtAdd = child<QLineEdit>(dlg, "txtAdd");
    QPushButton* cmdAdd = child<QPushButton>(dlg, "cmdAdd");
    QCheckBox* cbSorted = child<QCheckBox>(dlg, "cbSorted");
    QPushButton* cmdRemove = child<QPushButton>(dlg, "cmdRemove");
    QListWidget* listTerms = child<QListWidget>(dlg, "listTerms");
    QPushButton* cmdUpdate = child<QPushButton>(dlg, "cmdUpdate");
    QPlainTextEdit* editDef = child<QPlainTextEdit>(dlg, "editDef");
    QPushButton* OKBtn = child<QPushButton>(dlg, "OKBtn");
};

// Goes through the field and the button as a user would, so the dialog's own handling runs,
// including its refusal of an empty term.
void addTerm(ListForm& d, const QString& term) {
    d.txtAdd->setText(term);
    d.cmdAdd->click();
}

// The user clicks the term at row.
void clickTerm(ListForm& d, int row) {
    // No mouse event is sent; the change of the current row is what the dialog reacts to. Asking
    // for the row that is already current changes no row.
    d.listTerms->setCurrentRow(row);
}

// Finds an item by its text, so a test can follow a term whose row has changed. The list keeps
// ownership of the item; with equal texts the first one is returned, and null if there is none.
QListWidgetItem* term(ListForm& d, const QString& text) {
    const auto found = d.listTerms->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// The rows fix the output rules. TYPE and START are written when shown and not empty, with the
// text unquoted and untrimmed. The first line of a definition follows <DD> and further lines stand
// bare, so b with y1 and y2 gives <DT>b, <DD>y1, y2. No lines at all give no <DD>, while a first
// line that is empty still gives a bare <DD>.
TEST(BuildList, Table) {
    // 303 characters, with END as the last three, so an item cut short anywhere would fail the
    // comparison.
    const QString longItem = QString(300, QLatin1Char('i')) + QStringLiteral("END");
    const struct {
        const char* what;
        ListFields fields;
        QStringList expected;
    } cases[] = {
        {"UL", kind("UL", {"one", "two"}), {"<UL>", "<LI>one", "<LI>two", "</UL>"}},
        {"OL type and start",
         with(kind("OL"), [](ListFields& f) { f.type = "A", f.start = "3"; }),
         {"<OL TYPE=A START=3>", "</OL>"}},
        {"OL empty start",
         with(kind("OL"), [](ListFields& f) { f.type = "i"; }),
         {"<OL TYPE=i>", "</OL>"}},
        {"OL start only",
         with(kind("OL"), [](ListFields& f) { f.start = "10"; }),
         {"<OL START=10>", "</OL>"}},
        {"UL bullet",
         with(kind("UL"), [](ListFields& f) { f.type = "SQUARE"; }),
         {"<UL TYPE=SQUARE>", "</UL>"}},
        {"Menu", kind("Menu", {"a"}), {"<Menu>", "<LI>a", "</Menu>"}},
        {"hidden type and start are not written",
         with(kind("DIR"), [](ListFields& f) { f.type = "A", f.start = "3"; }),
         {"<DIR>", "</DIR>"}},
        {"UL start hidden",
         with(kind("UL"), [](ListFields& f) { f.start = "3"; }),
         {"<UL>", "</UL>"}},
        {"heading alone",
         with(kind("UL"), [](ListFields& f) { f.heading = "Head"; }),
         {"<UL>", "<LH>Head", "</UL>"}},
        {"empty item in the middle",
         kind("UL", {"a", "", "b"}),
         {"<UL>", "<LI>a", "<LI>", "<LI>b", "</UL>"}},
        {"as typed",
         with(kind("OL", {" <b>&</b> "}), [](ListFields& f) { f.start = " 2 "; }),
         {"<OL START= 2 >", "<LI> <b>&</b> ", "</OL>"}},
        {"long item", kind("UL", {longItem}), {"<UL>", "<LI>" + longItem, "</UL>"}},
        {"DL",
         definitions({{"a", {"x"}}, {"b", {"y1", "y2"}}}),
         {"<DL>", "<DT>a", "<DD>x", "<DT>b", "<DD>y1", "y2", "</DL>"}},
        {"term without definition",
         definitions({{"a", {}}, {"b", {"y"}}, {"c", {}}}),
         {"<DL>", "<DT>a", "<DT>b", "<DD>y", "<DT>c", "</DL>"}},
        {"definition starting empty",
         definitions({{"a", {"", "z"}}}),
         {"<DL>", "<DT>a", "<DD>", "z", "</DL>"}},
        {"no terms", definitions({}), {"<DL>", "</DL>"}},
        {"DL ignores the item fields",
         with(definitions({{"t", {"d"}}}), [](ListFields& f) { f.items = {"i"}, f.heading = "h"; }),
         {"<DL>", "<DT>t", "<DD>d", "</DL>"}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's name
    // tells which one it was.
    for (const auto& c : cases)
        EXPECT_EQ(BuildList(c.fields), c.expected) << c.what;
}

// The result is as if the text were split at its line breaks and one empty last piece dropped.
// "one\n\n" splits into "one", "" and "", and keeps "one" and "". An empty text is a single empty
// piece and so gives no lines. \r\n counts as one break.
TEST(EditorLines, ALastEmptyLineIsNoLine) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\n\n", {"one", ""}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorLines(c.text), c.lines) << c.text.toStdString();
}

TEST(ListDialog, KindsShowTheirTypeAndStartFields) {
    ListForm d;
    EXPECT_EQ(d.dlg.fields().listType, QStringLiteral("UL"));
    EXPECT_TRUE(d.rbUL->isChecked());
    EXPECT_EQ(d.lblType->text(), QStringLiteral("Bullet:"));
    EXPECT_EQ(comboItems(d.cbType), (QStringList{"DISC", "CIRCLE", "SQUARE"}));
    // Nothing is picked at first, so a user who leaves the box alone gets a plain <UL> with no
    // TYPE.
    EXPECT_EQ(d.cbType->currentIndex(), -1);
    EXPECT_FALSE(d.cbType->isEditable());
    // The dialog is not shown in this test, so isVisible() would be false for all its controls.
    // isHidden() tells whether the control itself was hidden.
    EXPECT_TRUE(d.txtStart->isHidden());
    EXPECT_TRUE(d.lblStart->isHidden());
    EXPECT_FALSE(d.pLists->isHidden());
    EXPECT_TRUE(d.pTerms->isHidden());

    d.rbOL->click();
    EXPECT_EQ(d.dlg.fields().listType, QStringLiteral("OL"));
    EXPECT_EQ(d.lblType->text(), QStringLiteral("Type:"));
    EXPECT_EQ(comboItems(d.cbType), (QStringList{"1", "A", "a", "I", "i"}));
    EXPECT_EQ(d.cbType->currentIndex(), -1);
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from pointers to different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(d.cbType), static_cast<QWidget*>(d.txtStart),
                       static_cast<QWidget*>(d.lblType), static_cast<QWidget*>(d.lblStart)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    // A type picked for OL is gone after UL and back; DIR hides all and keeps the start text.
    d.cbType->setCurrentIndex(1);
    d.txtStart->setText(QStringLiteral("3"));
    d.rbUL->click();
    d.rbOL->click();
    EXPECT_EQ(d.cbType->currentIndex(), -1);
    // Picked again so that both the type and the start hold a value when DIR hides them.
    d.cbType->setCurrentIndex(1);
    d.rbDIR->click();
    EXPECT_EQ(d.dlg.fields().listType, QStringLiteral("DIR"));
    for (QWidget* w : {static_cast<QWidget*>(d.cbType), static_cast<QWidget*>(d.txtStart),
                       static_cast<QWidget*>(d.lblType), static_cast<QWidget*>(d.lblStart)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(d.txtStart->text(), QStringLiteral("3"));
    d.OKBtn->click();
    // The start field still holds 3, yet the tag is bare: what is hidden is kept for the user but
    // not written.
    EXPECT_EQ(d.dlg.listLines(), (QStringList{"<DIR>", "</DIR>"}));

    d.rbMenu->click();
    EXPECT_EQ(d.dlg.fields().listType, QStringLiteral("Menu"));
    d.rbDL->click();
    EXPECT_EQ(d.dlg.fields().listType, QStringLiteral("DL"));
    EXPECT_TRUE(d.pLists->isHidden());
    EXPECT_FALSE(d.pTerms->isHidden());
    // focusWidget() names the child that would get the focus even while the dialog is not on
    // screen, which hasFocus() would not.
    EXPECT_EQ(d.dlg.focusWidget(), d.txtAdd);
}

TEST(ListDialog, ItemsAndHeadingComeFromTheFieldsOfTheChosenKind) {
    ListForm d;
    d.rbOL->click();
    d.cbType->setCurrentText(QStringLiteral("A"));
    d.txtStart->setText(QStringLiteral("3"));
    d.txtHeading->setText(QStringLiteral("Steps"));
    // Three lines result: the empty one in the middle becomes a bare <LI>, and the break after
    // "two" adds no fourth item.
    d.editList->setPlainText(QStringLiteral("one\n\ntwo\n"));
    d.OKBtn->click();
    EXPECT_EQ(d.dlg.listLines(), (QStringList{"<OL TYPE=A START=3>", "<LH>Steps", "<LI>one", "<LI>",
                                              "<LI>two", "</OL>"}));
}

TEST(ListDialog, TermsOwnTheirStoredDefinitions) {
    // Declared before the dialog and therefore destroyed after it. An answer has to be queued
    // before the action that raises the question.
    ScriptedPrompts prompts;
    ListForm d;
    d.rbDL->click();
    addTerm(d, QString()); // nothing to add
    EXPECT_EQ(d.listTerms->count(), 0);
    // Enter in the term field adds the term.
    d.dlg.show();
    d.txtAdd->setText(QStringLiteral("a"));
    QTest::keyClick(d.txtAdd, Qt::Key_Return);
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"a"}));
    EXPECT_EQ(d.txtAdd->text(), QString());
    // Return in a QDialog can also press a default button. A dialog still visible shows that the
    // key added the term and did not close it.
    EXPECT_TRUE(d.dlg.isVisible());
    addTerm(d, QStringLiteral("b"));
    EXPECT_EQ(d.dlg.focusWidget(), d.txtAdd);
    // Adding a term does not open it for editing; the editor and Remove stay off until a term is
    // clicked.
    EXPECT_FALSE(d.editDef->isEnabled());
    EXPECT_FALSE(d.cmdRemove->isEnabled());

    clickTerm(d, 0);
    EXPECT_TRUE(d.editDef->isEnabled());
    EXPECT_TRUE(d.cmdRemove->isEnabled());
    // The Update button mirrors whether there are unstored edits: off when a definition has just
    // been loaded, on once the text changes, and off again after storing.
    EXPECT_FALSE(d.cmdUpdate->isEnabled());
    d.editDef->setPlainText(QStringLiteral("x"));
    EXPECT_TRUE(d.cmdUpdate->isEnabled());
    d.cmdUpdate->click();
    EXPECT_FALSE(d.cmdUpdate->isEnabled());

    // Pending edits of b are stored by Yes before a's definition is shown.
    clickTerm(d, 1);
    d.editDef->setPlainText(QStringLiteral("y1\ny2\n"));
    prompts.answers.push_back(Answer::Yes);
    clickTerm(d, 0);
    // ASSERT, because the next lines index asked[0], which must exist.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Confirm);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Update the current definition?"));
    // Without a Cancel the answer is Yes or No, and in both cases the move to the clicked term
    // goes ahead.
    EXPECT_FALSE(prompts.asked[0].withCancel);
    EXPECT_EQ(d.listTerms->currentRow(), 0);
    EXPECT_EQ(d.editDef->toPlainText(), QStringLiteral("x"));
    EXPECT_FALSE(d.cmdUpdate->isEnabled());

    // No drops them and shows the clicked term's definition.
    d.editDef->setPlainText(QStringLiteral("dropped"));
    prompts.answers.push_back(Answer::No);
    clickTerm(d, 1);
    // The text was typed as "y1\ny2\n" and comes back without its last break, because a definition
    // is stored as the lines y1 and y2. It also shows that the earlier Yes stored into b and not
    // into a.
    EXPECT_EQ(d.editDef->toPlainText(), QStringLiteral("y1\ny2"));

    // Edits not stored when OK is pressed are not used.
    d.editDef->setPlainText(QStringLiteral("unstored"));
    d.OKBtn->click();
    EXPECT_EQ(d.dlg.listLines(),
              (QStringList{"<DL>", "<DT>a", "<DD>x", "<DT>b", "<DD>y1", "y2", "</DL>"}));
}

TEST(ListDialog, RemoveAsksAndTakesTheDefinitionWithTheTerm) {
    ScriptedPrompts prompts;
    ListForm d;
    d.rbDL->click();
    for (const char* t : {"a", "b", "c"})
        addTerm(d, QString::fromLatin1(t));
    // Called directly because the button is disabled without a selection, and click() on a
    // disabled button does nothing.
    d.dlg.cmdRemoveClick(); // no term selected: nothing asked
    EXPECT_TRUE(prompts.asked.empty());

    clickTerm(d, 1);
    prompts.answers.push_back(Answer::No);
    d.cmdRemove->click();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Remove Term b?"));
    EXPECT_FALSE(prompts.asked[0].withCancel);
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"a", "b", "c"}));
    // Even after a No the button is off, so the term has to be clicked again before another try.
    EXPECT_FALSE(d.cmdRemove->isEnabled());

    // The definition editor held unstored edits of b; once b is gone they belong to no term,
    // and neither Update nor a Yes to the question may hand them to its neighbour.
    clickTerm(d, 0);
    // Coming from row 0 makes this a real change of row, even if b was still the current one after
    // the No.
    clickTerm(d, 1);
    d.editDef->setPlainText(QStringLiteral("edit of b"));
    prompts.answers.push_back(Answer::Yes);
    d.cmdRemove->click();
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"a", "c"}));
    // The editor belongs to no term now: it is emptied and closed.
    EXPECT_EQ(d.editDef->toPlainText(), QString());
    EXPECT_FALSE(d.editDef->isEnabled());
    EXPECT_FALSE(d.cmdUpdate->isEnabled());
    // Update is disabled here, so its handler is called directly to show that it has nothing to
    // store into.
    d.dlg.cmdUpdateClick();
    const size_t asked = prompts.asked.size();
    clickTerm(d, 1);                        // c
    EXPECT_EQ(prompts.asked.size(), asked); // nothing pending, nothing asked
    // Both neighbours are checked, since either could take over b's place as the current term.
    EXPECT_EQ(TListDlg::Definition(term(d, "a")), QStringList());
    EXPECT_EQ(TListDlg::Definition(term(d, "c")), QStringList());
    d.OKBtn->click();
    EXPECT_EQ(d.dlg.listLines(), (QStringList{"<DL>", "<DT>a", "<DT>c", "</DL>"}));
}

TEST(ListDialog, SortingKeepsEachTermWithItsDefinition) {
    ScriptedPrompts prompts;
    ListForm d;
    d.rbDL->click();
    for (const char* t : {"pear", "Apple", "fig"})
        addTerm(d, QString::fromLatin1(t));
    // Still in the order of adding: row 0 is pear, and row 2 below is fig.
    clickTerm(d, 0);
    d.editDef->setPlainText(QStringLiteral("green"));
    d.cmdUpdate->click();
    clickTerm(d, 2);
    d.editDef->setPlainText(QStringLiteral("pending for fig"));

    d.cbSorted->click();
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"Apple", "fig", "pear"}));
    EXPECT_EQ(d.listTerms->selectedItems().size(), 0);
    EXPECT_EQ(d.editDef->toPlainText(), QString());
    EXPECT_FALSE(d.editDef->isEnabled());
    EXPECT_FALSE(d.cmdUpdate->isEnabled());
    // The edits were dropped with the editor; Update stores them nowhere.
    d.dlg.cmdUpdateClick();
    clickTerm(d, 0);
    EXPECT_TRUE(prompts.asked.empty());
    // Sorting moved pear from row 0 to row 2. A definition kept by row number would now turn up at
    // Apple.
    EXPECT_EQ(TListDlg::Definition(term(d, "pear")), QStringList{"green"});
    EXPECT_EQ(TListDlg::Definition(term(d, "fig")), QStringList());
    EXPECT_EQ(TListDlg::Definition(term(d, "Apple")), QStringList());

    // Sorted, a new term goes to its place; unsorted, the order stays and new terms go last.
    addTerm(d, QStringLiteral("banana"));
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"Apple", "banana", "fig", "pear"}));
    d.cbSorted->click();
    addTerm(d, QStringLiteral("cherry"));
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"Apple", "banana", "fig", "pear", "cherry"}));

    // Sorted again, a Yes stores into the term the editor was loaded from.
    d.cbSorted->click();
    EXPECT_EQ(termTexts(d.listTerms), (QStringList{"Apple", "banana", "cherry", "fig", "pear"}));
    clickTerm(d, 4);
    d.editDef->setPlainText(QStringLiteral("ripe"));
    prompts.answers.push_back(Answer::Yes);
    clickTerm(d, 2); // cherry
    // By the time the question is answered the click has already chosen cherry, so the edits must
    // go to the term they were loaded from. "ripe" replaces the "green" stored earlier.
    EXPECT_EQ(TListDlg::Definition(term(d, "pear")), QStringList{"ripe"});
    EXPECT_EQ(TListDlg::Definition(term(d, "fig")), QStringList());
    EXPECT_EQ(d.listTerms->currentItem(), term(d, "cherry"));
}

using ListsCommand = PageTest;

TEST_F(ListsCommand, LinesGoBelowTheCaretsLineAndTheSelectionStays) {
    setPage(QStringLiteral("one\r\ntwo"), 1, 2);
    // Set up before the button is clicked, since that click opens the dialog. The handler has to
    // press OK itself for the lines to reach the page.
    onDialog<TListDlg>([](TListDlg& d) {
        child<QPlainTextEdit>(d, "editList")->setPlainText(QStringLiteral("a\nb"));
        child<QPushButton>(d, "OKBtn")->click();
    });
    child<QToolButton>(frame, "sbLists")->click();
    // The list's lines are joined with the page's own \r\n, and one more break after </UL> keeps
    // "two" on a line of its own.
    EXPECT_EQ(memo().text(), QStringLiteral("one\r\n<UL>\r\n<LI>a\r\n<LI>b\r\n</UL>\r\ntwo"));
    EXPECT_TRUE(memo().modified());
}

TEST_F(ListsCommand, OnTheLastLineTheListIsAppended) {
    // Position 6 lies in "two", the last line, which has no line break after it.
    setPage(QStringLiteral("one\r\ntwo"), 6);
    onDialog<TListDlg>([](TListDlg& d) {
        child<QRadioButton>(d, "rbMenu")->click();
        child<QPlainTextEdit>(d, "editList")->setPlainText(QStringLiteral("x\n"));
        child<QPushButton>(d, "OKBtn")->click();
    });
    child<QToolButton>(frame, "sbLists")->click();
    // A break is put in before <Menu> because "two" had none, and none is added after </Menu>. The
    // break typed after x makes no second item.
    EXPECT_EQ(memo().text(), QStringLiteral("one\r\ntwo\r\n<Menu>\r\n<LI>x\r\n</Menu>"));
}

// Find, Find Again, Replace and Replace All as a person uses them: through the window's own
// dialogs, on the real page, with the messages they show.
#include "Search.h"
#include "FindDialogs.h"
#include "PageFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <vector>

namespace {

// One press and what it leaves: the selection, or the "Failed to find" message with the
// selection as it was.
struct Press {
    char button; // N Find Next (find dialog), G Find Again (F3), n Find Next (replace dialog),
                 // r Replace, a Replace All
    int start, length;
    bool failed = false;
};

struct SearchCase {
    const char* name;
    QString page;
    int selStart, selLength;
    QString find;
    QString replace;
    TFindOptions options; // frDown, frMatchCase, frWholeWord as set in the dialog
    std::vector<Press> presses;
    // Table derives the expected modified flag from this too, so a row that expects a change must
    // fill it in and cannot expect an empty page.
    QString pageAfter = QString(); // empty: the page is unchanged
};

class SearchEdgeCases : public PageTest, public ::testing::WithParamInterface<SearchCase> {
protected:
    // Serves both dialogs. The replace text and the direction buttons are not in each of them, so
    // these are looked up first and skipped when missing.
    void fill(TFindDialog* d, const SearchCase& c) {
        d->findChild<QLineEdit*>("txtFind")->setText(c.find);
        if (auto* r = d->findChild<QLineEdit*>("txtReplace"))
            r->setText(c.replace);
        d->findChild<QCheckBox*>("cbMatchCase")->setChecked(c.options & frMatchCase);
        d->findChild<QCheckBox*>("cbWholeWord")->setChecked(c.options & frWholeWord);
        if (auto* up = d->findChild<QRadioButton*>("rbUp"))
            (c.options & frDown ? d->findChild<QRadioButton*>("rbDown") : up)->setChecked(true);
    }
    static void click(TFindDialog* d, const char* name) {
        auto* b = d->findChild<QPushButton*>(name);
        // Clicking a disabled button does nothing, so without this check such a press would look
        // like a wrong search result. The ASSERT leaves click only; Table goes on to its own
        // checks.
        ASSERT_TRUE(b && b->isEnabled()) << name;
        b->click();
    }
};

TEST_P(SearchEdgeCases, Table) {
    const SearchCase& c = GetParam();
    setPage(c.page, c.selStart, c.selLength);
    // Opening Find is what enables Find Again, so it has to come before any 'G' press. Both
    // dialogs are filled at the start, which lets a row mix their buttons freely.
    item(*doc, "mSearchFind")->trigger();
    item(*doc, "mSearchReplace")->trigger();
    fill(findDialog(), c);
    fill(replaceDialog(), c);
    // The prompts keep their messages from one press to the next, so the failures so far have to
    // equal the messages so far. That also catches a message after a press that should be silent.
    size_t failures = 0;
    int step = 0;
    for (const Press& p : c.presses) {
        SCOPED_TRACE(testing::Message() << "press " << step++ << " " << p.button);
        switch (p.button) {
        case 'N':
            click(findDialog(), "bFindNext");
            break;
        // From caret 0 in kCat the first search for "the" selects 0 to 3. Find Again starts at the
        // selection's end, 3, and finds 8; one more starts at 11, finds nothing and leaves the
        // match at 8 selected.
        case 'G':
            item(*doc, "mSearchAgain")->trigger();
            break;
        // This dialog searches down whatever the row's options say, so a row with options 0 still
        // finds 8 from a caret at 4.
        case 'n':
            click(replaceDialog(), "bFindNext");
            break;
        // Replaces the selection only if it matches, then selects the next occurrence. With "a"
        // selected in "ab ab", the first press just selects the second "ab" at 3; the second press
        // makes it "X", leaves the caret at 4 and reports that nothing follows. The first "ab" is
        // never touched.
        case 'r':
            click(replaceDialog(), "bReplace");
            break;
        // Does not search its own output: "a-a-a" with "a" to "aa" gives "aa-aa-aa" and a caret at
        // 8. Text before the caret stays, so "a a a a" from 3 becomes "a a b b".
        case 'a':
            click(replaceDialog(), "bReplaceAll");
            break;
        }
        EXPECT_EQ(selStart(), p.start);
        EXPECT_EQ(selLength(), p.length);
        if (p.failed)
            ++failures;
        const QStringList shown = prompts.messages();
        ASSERT_EQ(size_t(shown.size()), failures);
        if (p.failed) {
            EXPECT_EQ(shown.back(), "Failed to find \"" + c.find + "\"");
        }
    }
    EXPECT_EQ(page(), c.pageAfter.isEmpty() ? c.page : c.pageAfter);
    EXPECT_EQ(memo().modified(), !c.pageAfter.isEmpty());
}

// "the" stands at 0 and 8 and "cat" at 4; the length is 11. The expected positions in the rows
// that use this page count from these.
const QString kCat = QStringLiteral("the cat the");

// The last function turns each row's name into a test name, so names must be unique and made of
// letters, digits or underscores. In the whole-word rows a downward search first moves on to the
// next word start. That is why "the" at the caret is skipped in kCat, why "cat." from 0 finds
// nothing, and why several pages begin with a blank. In ReplaceSelectionThenNext the selected
// "ABC" counts as a match for "abc" although case matters: that first comparison ignores case,
// while the search does not.
INSTANTIATE_TEST_SUITE_P(
    Part, SearchEdgeCases,
    ::testing::Values(
        SearchCase{"DownThenAgainThenFail",
                   kCat,
                   0,
                   0,
                   "the",
                   "",
                   frDown,
                   {{'N', 0, 3}, {'G', 8, 3}, {'G', 8, 3, true}}},
        SearchCase{"WholeWordSkipsWordAtCaret",
                   kCat,
                   0,
                   0,
                   "the",
                   "",
                   frDown | frWholeWord,
                   {{'N', 8, 3}, {'G', 8, 3, true}}},
        SearchCase{"UpWholeWord",
                   kCat,
                   11,
                   0,
                   "the",
                   "",
                   frWholeWord,
                   {{'N', 8, 3}, {'G', 0, 3}, {'G', 0, 3, true}}},
        SearchCase{
            "UpFromInsideSelection", kCat, 4, 3, "the", "", 0, {{'N', 0, 3}, {'G', 0, 3, true}}},
        SearchCase{"CaseIgnored",
                   "abc Abc ABC",
                   0,
                   0,
                   "ABC",
                   "",
                   frDown,
                   {{'N', 0, 3}, {'G', 4, 3}, {'G', 8, 3}, {'G', 8, 3, true}}},
        SearchCase{"CaseCounts",
                   "abc Abc ABC",
                   0,
                   0,
                   "ABC",
                   "",
                   frDown | frMatchCase,
                   {{'N', 8, 3}, {'G', 8, 3, true}}},
        SearchCase{"WholeWordCatalog",
                   " catalog",
                   0,
                   0,
                   "cat",
                   "",
                   frDown | frWholeWord,
                   {{'N', 0, 0, true}}},
        SearchCase{"WholeWordBobcat",
                   " bobcat",
                   0,
                   0,
                   "cat",
                   "",
                   frDown | frWholeWord,
                   {{'N', 0, 0, true}}},
        SearchCase{
            "WholeWordCat1", " cat1", 0, 0, "cat", "", frDown | frWholeWord, {{'N', 0, 0, true}}},
        SearchCase{
            "WholeWordCatDot", " cat.", 0, 0, "cat", "", frDown | frWholeWord, {{'N', 1, 3}}},
        SearchCase{"WholeWordParenthesised",
                   " (cat)",
                   0,
                   0,
                   "cat",
                   "",
                   frDown | frWholeWord,
                   {{'N', 2, 3}}},
        SearchCase{"UnderscoreSeparates",
                   " my_cat_x",
                   0,
                   0,
                   "cat",
                   "",
                   frDown | frWholeWord,
                   {{'N', 4, 3}}},
        SearchCase{"WholeWordAtCaretSkipped",
                   "cat.",
                   0,
                   0,
                   "cat",
                   "",
                   frDown | frWholeWord,
                   {{'N', 0, 0, true}}},
        SearchCase{
            "UpTheoryIsNoWord", "theory is", 9, 0, "the", "", frWholeWord, {{'N', 9, 0, true}}},
        SearchCase{
            "DownXtheIsNoWord", "xthe", 0, 0, "the", "", frDown | frWholeWord, {{'N', 0, 0, true}}},
        // Accented letters separate words, and fold with their case.
        SearchCase{"AccentsSeparateAndFold",
                   "caf\u00e9 \u00c9t\u00e9",
                   0,
                   0,
                   "\u00e9t\u00c9",
                   "",
                   frDown,
                   {{'N', 5, 3}}},
        SearchCase{"AccentSeparatesWords",
                   "x \u00e9cat\u00e9",
                   0,
                   0,
                   "cat",
                   "",
                   frDown | frWholeWord,
                   {{'N', 3, 3}}},
        // Upward whole-word search over a page that begins with a separator ends.
        SearchCase{
            "UpWholeWordAtPageStart", " cat", 4, 0, "dog", "", frWholeWord, {{'N', 4, 0, true}}},
        SearchCase{"NoWrapAround", kCat, 9, 0, "cat", "", frDown, {{'N', 9, 0, true}}},
        SearchCase{"ReplaceSelectionThenNext",
                   "ABC abc",
                   0,
                   3,
                   "abc",
                   "x",
                   frDown | frMatchCase,
                   {{'r', 2, 3}, {'r', 3, 0, true}},
                   "x x"},
        SearchCase{"ReplaceSelectsFirstWhenSelectionIsNoMatch",
                   "ab ab",
                   0,
                   1,
                   "ab",
                   "X",
                   frDown,
                   {{'r', 3, 2}, {'r', 4, 0, true}},
                   "ab X"},
        SearchCase{"ReplaceAllContainingFindText",
                   "a-a-a",
                   0,
                   0,
                   "a",
                   "aa",
                   frDown,
                   {{'a', 8, 0}},
                   "aa-aa-aa"},
        SearchCase{"ReplaceAllBelowCaretOnly",
                   "a a a a",
                   3,
                   0,
                   "a",
                   "b",
                   frDown,
                   {{'a', 7, 0}},
                   "a a b b"},
        SearchCase{"ReplaceAllNothingFoundIsSilent", "abc", 0, 0, "z", "y", frDown, {{'a', 0, 0}}},
        SearchCase{"ReplaceAllWholeWordSeesReplacedText",
                   "a a a",
                   0,
                   1,
                   "a",
                   "b",
                   frDown | frWholeWord,
                   {{'a', 5, 0}},
                   "b b b"},
        SearchCase{"ReplaceAllAcrossLines",
                   "ab\r\nab\r\nab",
                   0,
                   0,
                   "ab",
                   "X",
                   frDown,
                   {{'a', 7, 0}},
                   "X\r\nX\r\nX"},
        SearchCase{"FindNextInReplaceDialogGoesDown",
                   kCat,
                   4,
                   0,
                   "the",
                   "",
                   0,
                   {{'n', 8, 3}, {'n', 8, 3, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

using FindCommands = PageTest;

TEST_F(FindCommands, FindAgainWaitsForFindAndReportsAnEmptyFindText) {
    setPage(kCat, 0, 0);
    EXPECT_FALSE(item(*doc, "mSearchAgain")->isEnabled());
    item(*doc, "mSearchReplace")->trigger(); // Replace... does not enable Find Again
    EXPECT_FALSE(item(*doc, "mSearchAgain")->isEnabled());
    item(*doc, "mSearchFind")->trigger();
    EXPECT_TRUE(item(*doc, "mSearchAgain")->isEnabled());
    EXPECT_TRUE(findDialog()->isVisible());
    EXPECT_FALSE(findDialog()->findChild<QPushButton*>("bFindNext")->isEnabled());
    // An empty find text disables the button but not the menu item, so the command itself has to
    // deal with it: it reports the failure with empty quotes and leaves the caret alone.
    item(*doc, "mSearchAgain")->trigger();
    EXPECT_EQ(prompts.messages(), QStringList{"Failed to find \"\""});
    EXPECT_EQ(selStart(), 0);
}

TEST_F(FindCommands, EachWindowKeepsItsOwnDialogsWhileItLives) {
    setPage(kCat, 0, 0);
    item(*doc, "mSearchFind")->trigger();
    child<QLineEdit>(*findDialog(), "txtFind")->setText("cat");
    findDialog()->findChild<QCheckBox*>("cbWholeWord")->setChecked(true);
    // Cancel only hides the dialog; the object stays, with what was entered in it.
    findDialog()->findChild<QPushButton*>("bCancel")->click();
    EXPECT_FALSE(findDialog()->isVisible());
    item(*doc, "mSearchAgain")->trigger(); // the closed dialog's text and options still count
    EXPECT_EQ(selStart(), 4);
    item(*doc, "mSearchFind")->trigger();
    EXPECT_EQ(findDialog()->findText(), "cat");
    EXPECT_EQ(findDialog()->options(), TFindOptions(frDown | frWholeWord));

    // A second window starts with an empty find text and without Find Again, while the first keeps
    // its own: neither is shared through the frame.
    auto* other = new TMDIEdit;
    frame.addDocument(other);
    EXPECT_EQ(child<TFindDialog>(*other, "FindDialog")->findText(), QString());
    EXPECT_FALSE(item(*other, "mSearchAgain")->isEnabled());
    EXPECT_TRUE(item(*doc, "mSearchAgain")->isEnabled());
}

TEST_F(FindCommands, ToolButtonsOpenTheDialogsOfTheActiveWindow) {
    setPage(kCat, 0, 0);
    ASSERT_TRUE(child<QToolButton>(frame, "sbFind")->isEnabled() &&
                child<QToolButton>(frame, "sbReplace")->isEnabled());
    child<QToolButton>(frame, "sbFind")->click();
    EXPECT_TRUE(findDialog()->isVisible());
    EXPECT_TRUE(item(*doc, "mSearchAgain")->isEnabled());
    child<QToolButton>(frame, "sbReplace")->click();
    EXPECT_TRUE(replaceDialog()->isVisible());
    EXPECT_EQ(replaceDialog()->options() & frDown, TFindOptions(frDown));
}

TEST_F(FindCommands, ReplaceAllIsOneUndoStep) {
    setPage("x a a a", 0, 0);
    item(*doc, "mSearchReplace")->trigger();
    child<QLineEdit>(*replaceDialog(), "txtFind")->setText("a");
    child<QLineEdit>(*replaceDialog(), "txtReplace")->setText("bb");
    replaceDialog()->findChild<QPushButton*>("bReplaceAll")->click();
    EXPECT_EQ(page(), "x bb bb bb");
    EXPECT_TRUE(memo().modified());
    // A single undo has to bring back all three occurrences. That nothing is left to undo
    // afterwards also shows that setPage left no step of its own.
    undo();
    EXPECT_EQ(page(), "x a a a");
    EXPECT_FALSE(canUndo(*doc));
}

TEST_F(FindCommands, ReplaceWithEmptyFindTextInsertsNothing) {
    setPage("abc", 1, 0);
    item(*doc, "mSearchReplace")->trigger();
    child<QLineEdit>(*replaceDialog(), "txtReplace")->setText("X");
    // An empty selection equals an empty find text, so without a test for emptiness the "X" would
    // be inserted at 1 and give "aXbc".
    doc->Replace(); // as the Replace button would, were it not disabled
    EXPECT_EQ(page(), "abc");
    EXPECT_FALSE(memo().modified());
}

TEST_F(FindCommands, SearchingAgainUsesTheKeptPage) {
    setPage(QString(1000, QLatin1Char('z')) + " end", 0, 0);
    // The address stands for the identity of the kept text: had a search made the page build its
    // text anew, text() would return other storage. It is only compared, never read through.
    const QChar* before = memo().text().constData();
    ASSERT_TRUE(LocateText(memo(), "end", frDown));
    // Without this the second search would start behind the match at 1001 and find nothing.
    memo().setCaret(0);
    ASSERT_TRUE(LocateText(memo(), "end", frDown));
    EXPECT_EQ(memo().text().constData(), before) << "the page was copied again";
    EXPECT_EQ(selStart(), 1001);
}

} // namespace

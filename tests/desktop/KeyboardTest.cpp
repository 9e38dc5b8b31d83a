// The page keeps the keyboard when the user clicks a tool button or picks a menu item with the
// mouse: what is typed next lands in the page, and the page's keys (Ctrl+Q, Ctrl+Z, F3) work
// without a click into the page first. F1 with no page open still shows the help contents.
#include "KedoDesktop.h"

namespace {

class AfterClick;

struct ClickCase {
    const char* name;
    void (AfterClick::*act)();
    const char* saved; // the page "end" after "x", the act, and "y"
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class AfterClick : public KedoTest, public ::testing::WithParamInterface<ClickCase> {
public:
    void saveButton() { clickToolButton("sbSave"); }
    void boldButton() { clickToolButton("sbBold"); }
    void undoAfterSaveButton() {
        clickToolButton("sbSave");
        session().key(QStringLiteral("ctrl+z"));
    }
    void headingConfirmed() {
        clickToolButton("sbHeading");
        ASSERT_TRUE(waitForDialog(QStringLiteral("Dialog")));
        session().key(QStringLiteral("Return"));
        backToFrame();
    }
    void headingCancelled() {
        clickToolButton("sbHeading");
        ASSERT_TRUE(waitForDialog(QStringLiteral("Dialog")));
        session().key(QStringLiteral("Escape"));
        backToFrame();
    }
    void commentsFromTheMenu() { clickMenuItem(QStringLiteral("HTML"), 0); }
    void tileFromTheMenu() { clickMenuItem(QStringLiteral("Windows"), 0); }
    void cascadeFromTheMenu() { clickMenuItem(QStringLiteral("Windows"), 2); }
};

} // namespace

TEST_P(AfterClick, TheNextKeysGoToThePage) {
    const ClickCase& c = GetParam();
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Desktop::Session::writeFile(path, "end\r\n");
    openPage(path);
    session().type(QStringLiteral("x"));
    (this->*c.act)();
    session().type(QStringLiteral("y"));
    clickToolButton("sbSave");
    QString why;
    EXPECT_TRUE(session().waitForFile(path, QByteArray(c.saved) + "end\r\n", &why))
        << why.toStdString();
    // The page is saved: Ctrl+Q ends the editor without a question.
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Page, AfterClick,
    ::testing::Values(
        ClickCase{"SaveButton", &AfterClick::saveButton, "xy"},
        ClickCase{"BoldButton", &AfterClick::boldButton, "x<B>y</B>"},
        ClickCase{"UndoKeyAfterSaveButton", &AfterClick::undoAfterSaveButton, "y"},
        ClickCase{"ToolColumnDialogConfirmed", &AfterClick::headingConfirmed, "x<H1></H1>y"},
        ClickCase{"ToolColumnDialogCancelled", &AfterClick::headingCancelled, "xy"},
        ClickCase{"CommentsFromTheMenu", &AfterClick::commentsFromTheMenu, "x<!--  -->y"},
        ClickCase{"TileFromTheMenu", &AfterClick::tileFromTheMenu, "xy"},
        ClickCase{"CascadeFromTheMenu", &AfterClick::cascadeFromTheMenu, "xy"}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(KedoTest, FindAgainKeyWorksAfterAToolButtonClick) {
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Desktop::Session::writeFile(path, "one two one\r\n");
    openPage(path);
    session().key(QStringLiteral("alt+s f"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Find")));
    session().type(QStringLiteral("one"));
    session().key(QStringLiteral("Return Escape")); // the first "one" is selected
    backToFrame();
    clickToolButton("sbSave");
    session().key(QStringLiteral("F3")); // selects the second
    session().type(QStringLiteral("X"));
    clickToolButton("sbSave");
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "one two X\r\n", &why)) << why.toStdString();
}

TEST_F(KedoTest, F1WithNoPageShowsTheHelpContents) {
    startKedo();
    session().key(QStringLiteral("F1"));
    EXPECT_TRUE(session().waitForWindow(QStringLiteral("^Kedo Help$")));
}

TEST_F(KedoTest, F1AfterTheLastPageClosedShowsTheHelpContents) {
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Desktop::Session::writeFile(path, "end\r\n");
    openPage(path);
    session().key(QStringLiteral("alt+f c")); // Close: the page is unchanged, nothing is asked
    session().key(QStringLiteral("F1"));
    EXPECT_TRUE(session().waitForWindow(QStringLiteral("^Kedo Help$")));
}

// The standard keys the menus gained, each firing its item from the page, and Redo: each undo
// step of an insertion or a Replace All comes back whole.
#include "Dlgnew.h"
#include "PageFixture.h"
#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Keys : public PageTest {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("page.htm"));
        writeAll(path, "one two");
        frame.resize(800, 600);
        frame.show();
        frame.activateWindow();
        // Key clicks go to the application's focus widget, and there is none until the window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        // The page of the fixture gives way to one with a file.
        doc->page().setModified(false);
        item(*doc, "mClose")->trigger();
        QApplication::processEvents();
        doc = frame.openPath(path);
        ASSERT_NE(doc, nullptr);
        edit()->setFocus();
        // Drops whatever closing and opening may have asked, so that each test sees only the
        // prompts its own keys caused.
        prompts.asked.clear();
    }
    QPlainTextEdit* edit() const { return child<QPlainTextEdit>(*doc, "EditMemo"); }
    void press(const char* keys) {
        const QKeySequence seq(QString::fromLatin1(keys), QKeySequence::PortableText);
        // A misspelt key name or a sequence of several strokes would otherwise send the wrong key,
        // as only the first stroke is used.
        ASSERT_EQ(seq.count(), 1) << keys;
        const QKeyCombination k = seq[0];
        // Sent to the widget that has the focus, as from a real keyboard, so a test that has
        // opened a dialog must give the focus back to the page first.
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    std::vector<Asked::Kind> askedKinds() const {
        std::vector<Asked::Kind> kinds;
        for (const Asked& a : prompts.asked)
            kinds.push_back(a.kind);
        return kinds;
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(Keys, SaveKeysWriteThePage) {
    type(QStringLiteral("A"));
    press("Ctrl+S");
    EXPECT_EQ(readAll(path), QByteArray("Aone two"));
    EXPECT_FALSE(doc->page().modified());
    EXPECT_TRUE(prompts.asked.empty());

    const QString other = dir.filePath(QStringLiteral("other.htm"));
    // The answer has to be queued before the key is pressed, because the save question is asked
    // while the key is being handled.
    prompts.files.push_back(other);
    type(QStringLiteral("B"));
    press("Ctrl+Shift+S");
    EXPECT_EQ(askedKinds(), std::vector<Asked::Kind>{Asked::SaveFile});
    // The page still holds the "A" typed before the first save, so the new file gets both letters.
    EXPECT_EQ(readAll(other), QByteArray("ABone two"));
    EXPECT_EQ(doc->caption(), QStringLiteral("other.htm"));
}

TEST_F(Keys, DialogKeysOpenTheirDialogs) {
    press("Ctrl+F");
    EXPECT_TRUE(findDialog()->isVisible());
    findDialog()->hide();
    edit()->setFocus();
    press("Ctrl+H");
    EXPECT_TRUE(replaceDialog()->isVisible());
    replaceDialog()->hide();
    edit()->setFocus();

    // An empty optional plays the person cancelling the file dialog, so no second page is opened.
    prompts.files.push_back(std::nullopt);
    press("Ctrl+O");
    prompts.dialogs.push_back([](QDialog& d) {
        EXPECT_NE(qobject_cast<TNewDlg*>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    press("Ctrl+N");
    EXPECT_EQ(askedKinds(), (std::vector<Asked::Kind>{Asked::OpenFile, Asked::Dialog}));
    EXPECT_EQ(doc->page().text(), QStringLiteral("one two")) << "no key went into the page";
}

TEST_F(Keys, CloseKeyClosesThePageAndTheFramesKeysWorkWithoutOne) {
    press("Ctrl+W");
    QApplication::processEvents();
    EXPECT_TRUE(frame.documents().isEmpty());
    EXPECT_TRUE(prompts.asked.empty()) << "an unchanged page closes without a question";

    prompts.files.push_back(std::nullopt);
    // With the last page closed, the keys are sent straight to the frame. doc refers to the closed
    // page here and must not be used.
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(askedKinds(), (std::vector<Asked::Kind>{Asked::OpenFile, Asked::Dialog}));
}

TEST_F(Keys, RedoKeysAndTheKeysThatKeepTheirMeaning) {
    type(QStringLiteral("xy"));
    // The two letters were typed in one run, so a single undo has to take back both.
    press("Ctrl+Z");
    EXPECT_EQ(doc->page().text(), QStringLiteral("one two"));
    press("Ctrl+Y");
    EXPECT_EQ(doc->page().text(), QStringLiteral("xyone two"));
    // Undoes again so that the second redo key has something to bring back; the page must lack
    // "xy" before it is pressed.
    press("Ctrl+Z");
    press("Ctrl+Shift+Z");
    EXPECT_EQ(doc->page().text(), QStringLiteral("xyone two"));

    // Ctrl+X cuts, though Copy shows it too.
    doc->page().setSelection(0, 2);
    press("Ctrl+X");
    EXPECT_EQ(doc->page().text(), QStringLiteral("one two"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xy"));
    EXPECT_TRUE(prompts.asked.empty());
}

namespace {

// One command on a page "one two one\r\nlast" and what it leaves.
struct RedoCase {
    const char* name;
    std::function<void(TMDIMain&, TMDIEdit&)> command;
    QString after;
};

class RedoTest : public PageTest, public ::testing::WithParamInterface<RedoCase> {};

// GoogleTest finds this by the namespace of RedoCase, so the two must stay in the same one. It
// puts the case's name in messages instead of the raw bytes of the struct.
void PrintTo(const RedoCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

TEST_P(RedoTest, OneUndoStepIsOneRedoStep) {
    const RedoCase& c = GetParam();
    const QString before = QStringLiteral("one two one\r\nlast");
    // Selects "two", which the Bold and Comments cases wrap; the lines of LinesAfterTheCaret go
    // below the whole first line.
    setPage(before, 4, 3);
    c.command(frame, *doc);
    ASSERT_EQ(page(), c.after);
    item(*doc, "mEditUndo")->trigger();
    ASSERT_EQ(page(), before);
    item(*doc, "mEditRedo")->trigger();
    EXPECT_EQ(page(), c.after);
    EXPECT_TRUE(memo().modified());
    // With the only step already redone, this must neither change the page nor apply the command a
    // second time.
    item(*doc, "mEditRedo")->trigger(); // nothing more to redo
    EXPECT_EQ(page(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RedoTest,
    ::testing::Values(
        RedoCase{"Bold",
                 [](TMDIMain& frame, TMDIEdit&) { frame.InsertTag(QStringLiteral("B"), false); },
                 QStringLiteral("one <B>two</B> one\r\nlast")},
        RedoCase{"Comments", [](TMDIMain&, TMDIEdit& doc) { item(doc, "mComments")->trigger(); },
                 QStringLiteral("one <!-- two --> one\r\nlast")},
        RedoCase{"LinesAfterTheCaret",
                 [](TMDIMain&, TMDIEdit& doc) {
                     doc.InsertLinesAfterCaret({QStringLiteral("<UL>"), QStringLiteral("</UL>")});
                 },
                 QStringLiteral("one two one\r\n<UL>\r\n</UL>\r\nlast")},
        RedoCase{"ReplaceAll",
                 [](TMDIMain&, TMDIEdit& doc) {
                     auto* d = child<TReplaceDialog>(doc, "ReplaceDialog");
                     child<QLineEdit>(*d, "txtFind")->setText(QStringLiteral("one"));
                     child<QLineEdit>(*d, "txtReplace")->setText(QStringLiteral("1"));
                     // The search goes down from the end of the selection, here 7, so it would
                     // reach only the "one" at 8 and give "one two 1". From 0 both are replaced.
                     doc.page().setCaret(0);
                     child<QPushButton>(*d, "bReplaceAll")->click();
                 },
                 QStringLiteral("1 two 1\r\nlast")}),
    [](const ::testing::TestParamInfo<RedoCase>& info) { return std::string(info.param.name); });

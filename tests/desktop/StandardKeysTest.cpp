// The standard keys, typed on the real keyboard into the editor: each one does what its menu
// item does, judged by the bytes the page is saved with.
#include "KedoDesktop.h"

namespace {

struct KeyCase {
    const char* name;
    const char* keys; // typed after "x", in the page "end" opened from a file
    const char* saved;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class Keys : public KedoTest, public ::testing::WithParamInterface<KeyCase> {};

} // namespace

TEST_P(Keys, InAChangedPage) {
    const KeyCase& c = GetParam();
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Desktop::Session::writeFile(path, "end\r\n");
    openPage(path);
    session().type(QStringLiteral("x"));
    if (*c.keys)
        session().key(QString::fromLatin1(c.keys));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(path, QByteArray(c.saved) + "end\r\n", &why))
        << why.toStdString();
    // Saved: Ctrl+Q ends the editor without a question.
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Page, Keys,
    ::testing::Values(KeyCase{"CtrlSAlone", "", "x"},
                      KeyCase{"UndoThenCtrlY", "ctrl+z ctrl+y", "x"},
                      KeyCase{"UndoThenCtrlShiftZ", "ctrl+z ctrl+shift+z", "x"},
                      KeyCase{"UndoStaysUndo", "ctrl+z", ""},
                      // Ctrl+X cuts (though Copy shows it too): the "x" goes, and comes back.
                      KeyCase{"CtrlXCutsAndCtrlVPastes", "shift+Left ctrl+x ctrl+v ctrl+v", "xx"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Without a page the frame's own keys work: Ctrl+N makes a page, Ctrl+Shift+S saves it under a
// name, Ctrl+W closes it; Ctrl+O then opens it again through the Open dialog.
TEST_F(KedoTest, KeysMakeSaveCloseAndOpenAPage) {
    startKedo();
    session().key(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("New Page Setup")));
    session().key(QStringLiteral("Return"));
    backToFrame();
    session().type(QStringLiteral("typed"));
    session().key(QStringLiteral("ctrl+shift+s"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Save HTML File.")));
    const QString path = session().file(QStringLiteral("made.htm"));
    session().key(QStringLiteral("ctrl+a"));
    session().type(path);
    session().key(QStringLiteral("Return"));
    backToFrame();
    QString why;
    ASSERT_TRUE(session().waitForFile(path, newPageBytes("typed"), &why)) << why.toStdString();

    session().key(QStringLiteral("ctrl+w")); // saved: no question
    session().key(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Open")));
    session().type(path);
    session().key(QStringLiteral("Return"));
    backToFrame();
    session().key(QStringLiteral("ctrl+End"));
    session().type(QStringLiteral("!"));
    session().key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(session().waitForFile(path, newPageBytes("typed") + "!", &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

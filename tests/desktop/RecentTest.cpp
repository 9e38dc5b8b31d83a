// Recent Pages across a restart: a page opened in one run is offered by the next, from the File
// menu, and kedo.INI keeps the list in a section of its own beside the preferences.
#include "KedoDesktop.h"

TEST_F(KedoTest, RecentPagesReopensAPageAfterARestart) {
    const QByteArray prefs = "[PREFERENCES]\nTestEngine=/usr/bin/true\nTestHint=Run it\n";
    Desktop::Session::writeFile(iniFile(), prefs);
    const QString path = session().file(QStringLiteral("recent = page.htm"));
    Desktop::Session::writeFile(path, "end\r\n");
    startKedo();
    openPage(path);
    ASSERT_EQ(quit(), 0) << kedo().describe().toStdString();
    QString why;
    ASSERT_TRUE(session().waitForFile(
        iniFile(), prefs + "\n[Recent Pages]\nPage1=" + path.toUtf8() + "\n", &why))
        << why.toStdString();

    startKedo();
    // File, then down past New and Open... to Recent Pages, into it, and its first page.
    session().key(QStringLiteral("alt+f"));
    ASSERT_TRUE(Desktop::poll([this] { return popups().size() == 1; }));
    const auto shown = [this] {
        return session().visibleWindows(QStringLiteral("^kedo$"), true).size();
    };
    const size_t before = shown();
    session().key(QStringLiteral("Down Down Right"));
    // A menu of one page is a line high: counted among the editor's windows, not its popups.
    ASSERT_TRUE(Desktop::poll([&] { return shown() > before; })) << "Recent Pages did not open";
    session().key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::poll([this] { return popups().empty(); }));
    backToFrame();
    session().type(QStringLiteral("x"));
    session().key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(session().waitForFile(path, "xend\r\n", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

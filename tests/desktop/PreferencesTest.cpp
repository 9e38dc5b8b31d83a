// The editor's preferences file through the real program: a path pasted from a terminal, with
// the line break a terminal copies, is kept as one clean value with every key after it; and a
// program path written between quotes by hand is the program that Test starts.
#include "KedoDesktop.h"

#include <QFile>

using Desktop::Selection;
using Desktop::Session;

TEST_F(KedoTest, APathPastedWithItsLineBreakIsWrittenCleanWithTheKeysAfterIt) {
    KedoStart how;
    startKedo(how);
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("v"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Viewers")));
    // Its third page, where the focus goes to "Path to Viewer".
    session().key(QStringLiteral("ctrl+Tab ctrl+Tab"));
    ASSERT_TRUE(
        session().offer(Selection::Clipboard, "UTF8_STRING", "/opt/viewer/bin/view-images\n"));
    session().key(QStringLiteral("ctrl+a ctrl+v Return"));
    backToFrame();
    QString why;
    EXPECT_TRUE(session().waitForFile(iniFile(),
                                      "[PREFERENCES]\nTestEngine=\nTestHint=\nGraphicEngine=\n"
                                      "GraphicHint=\nViewerEngine=/opt/viewer/bin/view-images\n"
                                      "ViewerHint=\n",
                                      &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

namespace {

struct Quoted {
    const char* name;
    const char* value; // %1 stands for the browser's path
};

void PrintTo(const Quoted& q, std::ostream* os) {
    *os << q.name;
}

class QuotedBrowser : public KedoTest, public ::testing::WithParamInterface<Quoted> {};

} // namespace

TEST_P(QuotedBrowser, IsStartedByTest) {
    // A browser that writes the page it was given into the test's folder.
    const QString browser = session().file(QStringLiteral("browser"));
    const QString shown = session().file(QStringLiteral("shown.txt"));
    Session::writeFile(browser,
                       "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(shown) + "'\n");
    ASSERT_TRUE(QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    const QString page = session().file(QStringLiteral("page.htm"));
    Session::writeFile(page, "<P>tested</P>\r\n");

    KedoStart how;
    how.ini =
        "[PREFERENCES]\nTestEngine=" + QString::fromLatin1(GetParam().value).arg(browser).toUtf8() +
        "\n";
    startKedo(how);
    openPage(page);
    session().key(QStringLiteral("ctrl+t"));
    QString why;
    EXPECT_TRUE(session().waitForFile(shown, QFile::encodeName(page), &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(IniValues, QuotedBrowser,
                         ::testing::Values(Quoted{"DoubleQuotes", "\"%1\""},
                                           Quoted{"SingleQuotes", "'%1'"},
                                           Quoted{"QuotesWithinBlanks", "  \"%1\"  "}),
                         [](const ::testing::TestParamInfo<Quoted>& info) {
                             return std::string(info.param.name);
                         });

// A kedo.INI whose lines end in CR alone, as an old Mac editor writes them: what it says is read,
// and the keys written into it end in CR too.
TEST_F(KedoTest, AnIniFileOfLoneCarriageReturnsIsReadAndKeepsThem) {
    const QString browser = session().file(QStringLiteral("browser"));
    const QString shown = session().file(QStringLiteral("shown.txt"));
    Session::writeFile(browser,
                       "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(shown) + "'\n");
    ASSERT_TRUE(QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    const QString page = session().file(QStringLiteral("page.htm"));
    Session::writeFile(page, "<P>tested</P>\r\n");

    KedoStart how;
    how.ini = "[PREFERENCES]\rTestEngine=" + QFile::encodeName(browser) + "\rTestHint=\r";
    startKedo(how);
    openPage(page);
    session().key(QStringLiteral("ctrl+t"));
    QString why;
    EXPECT_TRUE(session().waitForFile(shown, QFile::encodeName(page), &why)) << why.toStdString();

    // File > Preferences of the page's menus.
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("p"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Viewers")));
    session().key(QStringLiteral("ctrl+Tab ctrl+Tab"));
    session().type(QStringLiteral("/opt/viewer/bin/view"));
    session().key(QStringLiteral("Return"));
    backToFrame();
    // The page opened is among the recent ones, in a section of its own after the keys.
    const QByteArray keys = "[PREFERENCES]\rTestEngine=" + QFile::encodeName(browser) +
                            "\rTestHint=\rGraphicEngine=\rGraphicHint=\r"
                            "ViewerEngine=/opt/viewer/bin/view\rViewerHint=\r";
    EXPECT_TRUE(session().waitForFile(
        iniFile(),
        [&](const QByteArray& bytes) {
            return bytes.startsWith(keys) && !bytes.contains('\n') &&
                   bytes.contains("\r[Recent Pages]\rPage1=" + QFile::encodeName(page) + "\r");
        },
        &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

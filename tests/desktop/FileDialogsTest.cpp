// File > Open and Save As through the real file dialogs, typed into as a user does at once: the
// name each dialog offers stands selected, so a name typed replaces it; the first Open starts
// beside the page shown, each later one at the file chosen before; Save As starts at the page
// and lists its .html neighbours as Open does.
#include "KedoDesktop.h"

#include <QDir>

using Desktop::Session;

namespace {

class FileDialogs : public KedoTest {
protected:
    void SetUp() override {
        KedoTest::SetUp();
        site = session().file(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(site));
        for (const char* name : {"index.html", "a.html", "About.HTML"})
            Session::writeFile(in(name), QByteArray(name) + "\r\n");
    }
    QString in(const char* name) const { return site + QLatin1Char('/') + name; }

    // Types into the dialog's name field, at once, and presses Enter.
    void typeName(const QString& dialog, const QString& name) {
        ASSERT_TRUE(waitForDialog(dialog));
        session().type(name);
        session().key(QStringLiteral("Return"));
    }
    void expectFile(const QString& path, const QByteArray& bytes) {
        QString why;
        EXPECT_TRUE(session().waitForFile(path, bytes, &why)) << why.toStdString();
    }

    QString site;
};

} // namespace

TEST_F(FileDialogs, OpenStartsAtTheFileChosenBeforeWithItsNameSelected) {
    startKedo();
    openPage(in("index.html"));
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("o"));
    typeName(QStringLiteral("Open"), QStringLiteral("a.html"));
    backToFrame();
    session().type(QStringLiteral("x"));
    save();
    expectFile(in("a.html"), "xa.html\r\n");
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(FileDialogs, TheFirstOpenStartsInTheFolderOfThePageShown) {
    startKedo();
    newPage();
    saveAs(in("new.htm"));
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("o"));
    typeName(QStringLiteral("Open"), QStringLiteral("a.html"));
    backToFrame();
    session().type(QStringLiteral("x"));
    save();
    expectFile(in("a.html"), "xa.html\r\n");
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(FileDialogs, SaveAsStartsAtThePageWithItsNameSelected) {
    startKedo();
    openPage(in("index.html"));
    session().type(QStringLiteral("x"));
    // "&Save" and "&Save As..." share their letter: the second press picks Save As.
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("s s Return"));
    typeName(QStringLiteral("Save HTML File."), QStringLiteral("copy.htm"));
    backToFrame();
    expectFile(in("copy.htm"), "xindex.html\r\n");
    EXPECT_EQ(Session::readFile(in("index.html")), QByteArray("index.html\r\n"));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

namespace {
class SaveAsList : public FileDialogs, public ::testing::WithParamInterface<const char*> {};
} // namespace

// A page is picked from the dialog's list by typing its name there, as a user picks an entry of
// a list, so only a listed page can be chosen; it is then replaced, after the question.
TEST_P(SaveAsList, PicksAnHtmlPageFromTheList) {
    const char* name = GetParam();
    startKedo();
    newPage();
    session().type(QStringLiteral("new"));
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("s s Return"));
    // The folder typed into the name field opens it; Shift+Tab goes on to its list of files.
    typeName(QStringLiteral("Save HTML File."), site);
    session().key(QStringLiteral("shift+Tab"));
    // The list fills while the dialog reads the folder: a name typed before finds nothing, so
    // it is typed again a little later, until the dialog asks whether to replace the page.
    bool asked = false;
    for (int attempt = 0; attempt < 4 && !asked; ++attempt) {
        session().type(QString::fromLatin1(name));
        session().key(QStringLiteral("Return"));
        asked =
            !session().visibleWindows(QStringLiteral("^Save HTML File\\.$")).empty() &&
            Desktop::poll(
                [&] {
                    return session().visibleWindows(QStringLiteral("^Save HTML File\\.$")).size() >=
                           2;
                },
                2000);
    }
    ASSERT_TRUE(asked) << name << " was not found in the list; "
                       << session().describeDisplay().toStdString();
    session().key(QStringLiteral("y")); // replace it
    ASSERT_TRUE(session().waitForFocus(frame())) << session().describeDisplay().toStdString();
    expectFile(in(name), newPageBytes("new"));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Extensions, SaveAsList, ::testing::Values("index.html", "About.HTML"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'i' ? "Html" : "UpperCaseHtml");
                         });

// A page's file as the user left it on disk, through the real editor: LF breaks stay LF; a
// file another program changed, or replaced by a link, is asked about before Save writes
// anything, and a link is never written through; coming back to the editor after another
// program changed an unchanged page's file offers to read it again; a page declaring UTF-8
// with a stray byte opens and is saved byte for byte.
#include "Accessible.h"
#include "KedoDesktop.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using Desktop::Session;

namespace {

const QByteArray kOthers = "<p>written by another program</p>\n";
const QByteArray kVictim = "<p>a file of the user's that the page never was</p>\n";

struct Breaks {
    const char* name;
    QByteArray file;
    QByteArray saved; // once "new" and Return are typed at its start
};

void PrintTo(const Breaks& b, std::ostream* os) {
    *os << b.name;
}

class LineBreaks : public KedoTest, public ::testing::WithParamInterface<Breaks> {};

class FileOnDisk : public KedoTest {
protected:
    // Opens the page and types at its start, leaving it changed.
    void openAndType(const QString& path, const QByteArray& bytes) {
        Session::writeFile(path, bytes);
        openPage(path);
        session().type(QStringLiteral("typed "));
    }
    // Ctrl+S, and the question that it asks first.
    void saveIntoQuestion(const QString& path) {
        session().key(QStringLiteral("ctrl+s"));
        ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm")))
            << "no question before the save; the file holds "
            << Desktop::describeBytes(Session::readFile(path)).toStdString();
    }
};

} // namespace

TEST_P(LineBreaks, AreWrittenAsTheFileHadThemWhenAllAlike) {
    const Breaks& b = GetParam();
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Session::writeFile(path, b.file);
    openPage(path);
    session().type(QStringLiteral("new"));
    session().key(QStringLiteral("Return"));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(path, b.saved, &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineBreaks,
    ::testing::Values(
        Breaks{"Lf", "<p>one</p>\n<p>two</p>\n", "new\n<p>one</p>\n<p>two</p>\n"},
        Breaks{"CrLf", "<p>one</p>\r\n<p>two</p>\r\n", "new\r\n<p>one</p>\r\n<p>two</p>\r\n"},
        Breaks{"Mixed", "<p>one</p>\r\n<p>two</p>\n", "new\r\n<p>one</p>\r\n<p>two</p>\r\n"}),
    [](const ::testing::TestParamInfo<Breaks>& info) { return std::string(info.param.name); });

TEST_F(FileOnDisk, AFileChangedByAnotherProgramIsAskedAboutAndCancelKeepsItsBytes) {
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    openAndType(path, "<p>read</p>\n");
    Session::writeFile(path, kOthers);
    saveIntoQuestion(path);
    session().key(QStringLiteral("alt+c"));
    backToFrame();
    EXPECT_EQ(Session::readFile(path), kOthers);
    // Asked again, Overwrite writes the page.
    saveIntoQuestion(path);
    session().key(QStringLiteral("alt+o"));
    backToFrame();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "typed <p>read</p>\n", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(FileOnDisk, ALinkPutInThePagesPlaceIsNeverWrittenThrough) {
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    const QString victim = session().file(QStringLiteral("victim.htm"));
    Session::writeFile(victim, kVictim);
    openAndType(path, "<p>read</p>\n");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(victim, path));
    // Return is the question's Cancel.
    saveIntoQuestion(path);
    session().key(QStringLiteral("Return"));
    backToFrame();
    EXPECT_EQ(Session::readFile(victim), kVictim);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // Overwrite puts the page where it was read from, in the link's place.
    saveIntoQuestion(path);
    session().key(QStringLiteral("alt+o"));
    backToFrame();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "typed <p>read</p>\n", &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(Session::readFile(victim), kVictim);
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(FileOnDisk, ComingBackAfterAnotherProgramChangedTheFileOffersToReadItAgain) {
    // The frame tells a screen reader whether it is the active window: the editor has seen
    // the focus go only once it says so (a focus back at once is no leaving).
    startKedo(Desktop::AccessibleTree::withAccessibility());
    const auto frameActive = [this] {
        const Desktop::AccessibleTree tree =
            Desktop::AccessibleTree::read(session(), QStringLiteral("kedo"));
        for (const size_t i : tree.find(QStringLiteral("frame")))
            if (tree.at(i).name == QStringLiteral("Kedo"))
                return std::optional<bool>(tree.at(i).active);
        return std::optional<bool>();
    };
    ASSERT_TRUE(Desktop::poll([&] { return frameActive() == true; }))
        << "the frame is not on the accessibility bus as the active window";
    const QString path = session().file(QStringLiteral("page.htm"));
    Session::writeFile(path, "<p>read</p>\n");
    openPage(path);
    // Another program has the focus while the file changes.
    Desktop::Program& other = session().start(
        QStandardPaths::findExecutable(QStringLiteral("xmessage")),
        {QStringLiteral("-name"), QStringLiteral("another"), QStringLiteral("another program")});
    const Desktop::Window away = session().waitForWindow(QStringLiteral("^another$"));
    ASSERT_TRUE(away);
    ASSERT_TRUE(session().waitForFocus(away));
    ASSERT_TRUE(Desktop::poll([&] { return frameActive() == false; }))
        << "the editor did not see the focus go";
    Session::writeFile(path, kOthers);
    ASSERT_TRUE(session().tool(QStringLiteral("xdotool"),
                               {QStringLiteral("windowactivate"), QString::number(frame().id)}));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm"))) << "no offer to read the file again";
    session().key(QStringLiteral("alt+y"));
    backToFrame();
    // The page is the file as it is now: typed into and saved, with no question about it.
    session().type(QStringLiteral("x"));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "x" + kOthers, &why)) << why.toStdString();
    other.stop();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(FileOnDisk, ADeclaredUtf8PageWithAStrayByteOpensAndIsSavedByteForByte) {
    // Its é is UTF-8; the 0xFD and windows-1252's five undefined bytes are not.
    const QByteArray page = "<meta charset=\"utf-8\">\r\n<p>caf\xC3\xA9</p>\r\n"
                            "<p>stray \xFD \x81\x8D\x8F\x90\x9D</p>\r\n";
    startKedo();
    const QString path = session().file(QStringLiteral("stray.htm"));
    Session::writeFile(path, page);
    chooseToOpen(path);
    ASSERT_TRUE(waitForDialog(QStringLiteral("kedo"))) << "no word that it is read otherwise";
    session().key(QStringLiteral("Return"));
    backToFrame();
    ASSERT_TRUE(pageOpen()) << "the page did not open";
    session().type(QStringLiteral("x"));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "x" + page, &why)) << why.toStdString();
    session().key(QStringLiteral("BackSpace"));
    session().key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(session().waitForFile(path, page, &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

// Recent Pages: the last eight pages opened or saved, most recent first, in both File menus
// and in kedo.INI's section of their own beside the preferences.
#include "RecentPages.h"
#include "IniFile.h"
#include "PageFixture.h"
#include "TestFiles.h"
#include "TestIni.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <memory>

namespace {

// Both ends are included: numbered(1, 3) gives /p/1.htm, /p/2.htm and /p/3.htm. With from greater
// than to, the list is empty.
QStringList numbered(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QStringLiteral("/p/%1.htm").arg(i);
    return l;
}

} // namespace

TEST(RecentPagesList, MostRecentFirstNoRepeatsAtMostEight) {
    struct Case {
        const char* name;
        QStringList before;
        QString added;
        QStringList after;
        bool changed;
    };
    // A full list with /p/1.htm as the most recent and /p/8.htm as the oldest. Adding a ninth page
    // therefore drops /p/8.htm, while adding /p/8.htm again only moves it to the front and drops
    // nothing.
    const QStringList eight = numbered(1, 8);
    const Case cases[] = {
        {"into an empty list", {}, "/a.htm", {"/a.htm"}, true},
        {"goes first", {"/a.htm"}, "/b.htm", {"/b.htm", "/a.htm"}, true},
        {"a repeat moves up",
         {"/a.htm", "/b.htm", "/c.htm"},
         "/c.htm",
         {"/c.htm", "/a.htm", "/b.htm"},
         true},
        {"the first again changes nothing",
         {"/a.htm", "/b.htm"},
         "/a.htm",
         {"/a.htm", "/b.htm"},
         false},
        {"letter case counts", {"/a.htm"}, "/A.htm", {"/A.htm", "/a.htm"}, true},
        {"the ninth pushes out the oldest", eight, "/p/9.htm",
         QStringList{"/p/9.htm"} + numbered(1, 7), true},
        {"a repeat in a full list loses none", eight, "/p/8.htm",
         QStringList{"/p/8.htm"} + numbered(1, 7), true},
        {"a path with a line break is not kept", {"/a.htm"}, "/x\n.htm", {"/a.htm"}, false},
        {"nor an empty one", {"/a.htm"}, "", {"/a.htm"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecentPages list(c.before);
        // The result tells whether the list changed. It is false both for a page that is already
        // first and for a path that is refused.
        EXPECT_EQ(list.add(c.added), c.changed);
        EXPECT_EQ(list.pages(), c.after);
    }
    RecentPages list({"/a.htm", "/b.htm"});
    EXPECT_TRUE(list.remove(QStringLiteral("/a.htm")));
    EXPECT_FALSE(list.remove(QStringLiteral("/a.htm")));
    EXPECT_EQ(list.pages(), QStringList{"/b.htm"});
    // The constructor keeps to the limit as well: of ten paths the first eight stay, which are the
    // most recent.
    EXPECT_EQ(RecentPages(numbered(1, 10)).pages(), eight);
}

// The section written beside existing preferences: every byte of the file before it stays,
// and each path reads back whole, whatever it holds.
TEST(RecentPagesList, WrittenBesideThePreferencesAndReadBackWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    const QByteArray prefs = "; by hand\r\n"
                             "[PREFERENCES]\r\n"
                             "TestEngine=/usr/bin/firefox\r\n"
                             "TestHint= Show it \r\n"
                             "GraphicEngine=\"/opt/my gimp\"\r\n";
    writeAll(path, prefs);
    // Each path holds something an INI reader could take for syntax or trim away: an equals sign,
    // outer blanks, quotes, brackets, a leading semicolon. The last two add characters outside
    // ASCII and a name of more than 300 characters.
    const QStringList odd = {
        QStringLiteral("/home/u/a=b.htm"),
        QStringLiteral("  /leading and trailing blanks.htm  "),
        QStringLiteral("\"/in quotes.htm\""),
        QStringLiteral("'single'"),
        QStringLiteral("[not a section].htm"),
        QStringLiteral(";not a comment.htm"),
        QString::fromUtf8("/home/j\xc3\xbcrgen/\xe2\x82\xac #1 & 2.htm"),
        QStringLiteral("/long/") + QString(300, QLatin1Char('x')) + QStringLiteral(".htm"),
    };
    IniFile ini(path);
    RecentPages(odd).write(ini);
    const QByteArray written = readAll(path);
    // The new section follows after one blank line and takes over the CRLF ends the file already
    // uses.
    EXPECT_TRUE(written.startsWith(prefs + "\r\n[Recent Pages]\r\nPage1=")) << written.data();
    EXPECT_EQ(RecentPages::read(ini), odd);
    // An ordinary value still loses its outer blanks on reading, although the path with outer
    // blanks above came back whole.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Preferences"), QStringLiteral("TestHint"), {}),
              QStringLiteral("Show it"));

    // A shorter list empties the keys after it; the preferences are still as they were.
    RecentPages({QStringLiteral("/only.htm")}).write(ini);
    EXPECT_EQ(RecentPages::read(ini), QStringList{"/only.htm"});
    EXPECT_TRUE(readAll(path).startsWith(prefs)) << readAll(path).data();
    // The default "?" tells a missing key from an empty one: Page2 is still in the file, with
    // nothing after its equals sign.
    EXPECT_EQ(ini.ReadString(RecentPages::section(), QStringLiteral("Page2"), QStringLiteral("?")),
              QString());

    // Written by hand: repeats and gaps are left out, case of the names aside.
    writeAll(path, "[recent pages]\npage2=/b.htm\nPAGE4=/a.htm\nPage5=/b.htm\nPage9=/x.htm\n");
    // Page2 and Page4 give the two entries, Page5 repeats the first and is skipped, and Page9 lies
    // beyond the eight keys that are read.
    EXPECT_EQ(RecentPages::read(ini), (QStringList{"/b.htm", "/a.htm"}));
}

namespace {

// A frame whose kedo.INI is the test's own; the frame can be made again, as at a restart.
class RecentFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("kedo.INI"));
        setIniFilePathForTesting(ini);
        restart();
    }
    void TearDown() override {
        frame.reset();
        setIniFilePathForTesting(processIniFile());
    }
    void restart() {
        // The old frame must be gone before the new one is built, as with a real restart.
        // Assignment alone would build the new one first.
        frame.reset();
        frame = std::make_unique<TMDIMain>();
    }
    QString file(const QString& name, const QByteArray& bytes = "text") {
        const QString p = dir.filePath(name);
        writeAll(p, bytes);
        return p;
    }
    // The answer to the file dialog is queued before the action asks for it. What comes back is
    // whichever document is active afterwards.
    TMDIEdit* open(const QString& p) {
        prompts.files.push_back(p);
        child<QAction>(*frame, "mFileOpen")->trigger();
        return frame->activeDocument();
    }
    // Looked up at each call, because a restart replaces the frame and its menus.
    QMenu* recent() { return child<QMenu>(*frame, "mFileRecent"); }
    // The paths of the menu's items, and their captions.
    QStringList shown() {
        // An item's data holds the plain path, while its caption has a number in front and doubled
        // ampersands.
        QStringList paths;
        for (QAction* a : recent()->actions())
            paths << a->data().toString();
        return paths;
    }
    QStringList captions() {
        QStringList texts;
        for (QAction* a : recent()->actions())
            texts << a->text();
        return texts;
    }

    QTemporaryDir dir;
    QString ini;
    ScriptedPrompts prompts;
    std::unique_ptr<TMDIMain> frame;
};

} // namespace

TEST_F(RecentFrame, OpenedAndSavedPagesComeFirstAndOutliveTheProgram) {
    EXPECT_FALSE(recent()->menuAction()->isEnabled()) << "nothing to offer yet";
    EXPECT_FALSE(QFile::exists(ini)) << "nothing to store yet";
    // In the frame's File menu right after Open...
    QMenu* fileMenu = frame->menuBar()->actions().first()->menu();
    EXPECT_EQ(fileMenu->actions().at(1)->objectName(), QStringLiteral("mFileOpen"));
    // The submenu comes directly after Open, and it is the very menu object that recent() finds.
    EXPECT_EQ(fileMenu->actions().at(2)->menu(), recent());
    EXPECT_EQ(recent()->title(), QStringLiteral("Recent Pages"));

    const QString a = file(QStringLiteral("a.htm"));
    const QString b = file(QStringLiteral("b & c.htm"));
    open(a);
    open(b);
    EXPECT_EQ(shown(), (QStringList{b, a}));
    // A single ampersand in a menu text marks the shortcut letter, so those in a path are doubled:
    // "b & c.htm" is shown as "b && c.htm". The one before the number is single and makes the
    // digit the shortcut. The path is copied first because replace() changes the string it is
    // called on.
    EXPECT_EQ(captions(), (QStringList{"&1 " + QString(b).replace("&", "&&"), "&2 " + a}));
    EXPECT_TRUE(recent()->menuAction()->isEnabled());

    // A page saved under a new name goes first.
    prompts.dialogs.push_back([](QDialog& d) {
        // Accepts the dialog that New opens with the settings it came up with.
        d.accept();
        return int(QDialog::Accepted);
    });
    child<QAction>(*frame, "mFileNew")->trigger();
    const QString saved = dir.filePath(QStringLiteral("new.htm"));
    prompts.files.push_back(saved);
    item(*frame->activeDocument(), "mSaveAs")->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(shown(), (QStringList{saved, b, a}));
    // Saving a page again brings it up as well.
    item(*frame->documents().first(), "mFileSave")->trigger();
    // The first document is a.htm, so saving it takes it from the end of the list to the front,
    // and the other two keep their order.
    EXPECT_EQ(shown(), (QStringList{a, saved, b}));

    restart();
    EXPECT_EQ(shown(), (QStringList{a, saved, b}));
    EXPECT_EQ(frame->recentPages(), (QStringList{a, saved, b}));
    // The second item is the page saved under a new name. Opening it from this menu counts as
    // opening, so it moves to the front.
    recent()->actions().at(1)->trigger();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->filePath(), saved);
    EXPECT_EQ(shown(), (QStringList{saved, a, b}));
    EXPECT_TRUE(prompts.messages().isEmpty())
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RecentFrame, AnOpenPageIsActivatedNotOpenedTwice) {
    const QString a = file(QStringLiteral("a.htm"));
    const QString b = file(QStringLiteral("b.htm"));
    TMDIEdit* first = open(a);
    // Makes the page differ from its file. Had it been read from the disk again, its text would be
    // "text" and not "kept text".
    first->page().replaceSelection(QStringLiteral("kept "));
    open(b);
    // From the document's own File menu, where the same submenu follows Open.
    QMenu* docFile = frame->activeDocument()->menus().first();
    ASSERT_EQ(docFile->actions().at(2)->menu(), recent());
    // The list is b, a at this point, so the second item is the page already open in the first
    // document.
    recent()->actions().at(1)->trigger();
    EXPECT_EQ(frame->activeDocument(), first);
    EXPECT_EQ(frame->documents().size(), 2);
    EXPECT_EQ(first->page().text(), QStringLiteral("kept text"));
    EXPECT_EQ(shown(), (QStringList{a, b}));
}

TEST_F(RecentFrame, AGonePageGivesTheOpenErrorAndLeavesTheList) {
    const QString a = file(QStringLiteral("a.htm"));
    const QString gone = file(QStringLiteral("gone.htm"));
    const QString folder = file(QStringLiteral("folder.htm"));
    const QString broken = file(QStringLiteral("broken.htm"));
    for (const QString& p : {a, gone, folder, broken})
        open(p);
    // The pages are closed so that the menu has to open them from the disk; a page still open
    // would only be activated.
    for (TMDIEdit* d : frame->documents())
        item(*d, "mClose")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(QFile::remove(gone));
    // The same name now belongs to a folder, which leads to a message of its own below.
    ASSERT_TRUE(QFile::remove(folder) && QDir().mkdir(folder));
    // The length is given because the last of the eight bytes is a zero; without it the array
    // would end before that byte.
    writeAll(broken, QByteArray("no text\0", 8)); // there, but no page we can keep
    restart();
    // Start-up takes the list as stored and does not look whether the pages still exist. That is
    // found out only when an item is chosen.
    ASSERT_EQ(shown(), (QStringList{broken, folder, gone, a}));
    // Drops the prompts of the four openings, so the positions checked below count from here.
    prompts.asked.clear();

    recent()->actions().at(2)->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Error);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Cannot open file %1.").arg(gone));
    EXPECT_TRUE(frame->documents().isEmpty());
    EXPECT_EQ(shown(), (QStringList{broken, folder, a}));

    // The page that was gone has left the menu, so the positions have moved: the second item is
    // still the folder, and a.htm follows it directly.
    recent()->actions().at(1)->trigger();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text,
              QStringLiteral("Cannot open file %1: it is a folder.").arg(folder));
    EXPECT_EQ(shown(), (QStringList{broken, a}));
    restart();
    EXPECT_EQ(shown(), (QStringList{broken, a})) << "gone from the file too";

    // A page that is there but cannot be read is reported and stays.
    recent()->actions().at(0)->trigger();
    ASSERT_EQ(prompts.asked.size(), 3u);
    // Only the start is compared, up to the colon; the reason given after it is left open.
    EXPECT_TRUE(
        prompts.asked[2].text.startsWith(QStringLiteral("Cannot open file %1: ").arg(broken)))
        << prompts.asked[2].text.toStdString();
    EXPECT_TRUE(frame->documents().isEmpty());
    EXPECT_EQ(shown(), (QStringList{broken, a}));
}

TEST_F(RecentFrame, AnIniFileThatCannotBeWrittenKeepsTheListForTheRunSilently) {
    // A regular file where the folder would be: kedo.INI cannot be written, as beside an editor
    // installed for every user.
    writeAll(dir.filePath(QStringLiteral("plain")), "not a folder");
    setIniFilePathForTesting(dir.filePath(QStringLiteral("plain/kedo.INI")));
    // Both the list and the place it is written to have to belong to the new path, so the frame is
    // made again after the change.
    restart();
    const QString a = file(QStringLiteral("a.htm"));
    open(a);
    // The one prompt allowed is the file dialog that open() answers. A failed write of the
    // preferences gives an error message, but a failed write of this list must not.
    EXPECT_TRUE(prompts.asked.size() == 1 && prompts.asked[0].kind == Asked::OpenFile)
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
    // The menu works from the list in memory, so the page is offered although it could not be
    // stored.
    EXPECT_EQ(shown(), QStringList{a});
}

// Starting the browser and the graphics tools: TWinRun, the frame's three start operations and
// the document's Test, Graphic Editor and Viewer. The started program is argdump, which writes
// the folder it started in and its arguments to the file named by ARGDUMP_FILE. The hostile
// texts only ever create a marker file: should the starter ever hand them to a shell, the test
// fails and nothing is harmed.
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "PageFixture.h"
#include "ScriptedPrompts.h"
#include "Winrun.h"

#include "TestFiles.h"
#include "TestIni.h"
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kArgdump = QStringLiteral(KEDO_BIN_DIR "/argdump");

// What argdump saw: its folder first, then each argument. Empty when it did not run in time.
QStringList waitForDump(const QString& dump) {
    QElapsedTimer t;
    t.start();
    // The started program runs beside the test, so its answer is polled for. Ten seconds is only
    // the upper limit; an empty list can mean nothing but a timeout, since a dump holds at least
    // the folder.
    while (t.elapsed() < 10000) {
        if (QFile::exists(dump)) {
            // NUL is the one separator that cannot occur inside an argument, while blanks, quotes
            // and line breaks can. A dump of "/tmp/x", NUL, "a b", NUL splits into three parts,
            // the last of them empty; dropping that leaves the folder and one argument.
            QStringList parts = QString::fromUtf8(readAll(dump)).split(QChar(0));
            parts.removeLast(); // after the last NUL
            return parts;
        }
        QTest::qWait(10);
    }
    return {};
}

// Gives each test its own temporary folder and INI file, so that no test depends on preferences
// another one left behind. SetUp names the INI file before a test can build a frame.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(kArgdump)) << kArgdump.toStdString();
        setIniFilePathForTesting(dir.filePath(QStringLiteral("kedo.INI")));
    }
    void TearDown() override {
        // The frame goes while the temporary INI file is still in force, so anything its
        // destruction reads or writes stays there. Left to the member destructors, it would go
        // only after the path had been put back.
        frame.reset();
        setIniFilePathForTesting(processIniFile());
    }
    // Each start writes its own dump file.
    QString nextDump() {
        // The name must be new for each start: waitForDump returns as soon as the file exists, so
        // a reused name would hand back the previous start's answer at once.
        const QString dump = dir.filePath(QStringLiteral("dump%1").arg(++dumps));
        // A child process gets its environment when it starts, so this has to come before the
        // launch.
        qputenv("ARGDUMP_FILE", dump.toLocal8Bit());
        return dump;
    }
    TMDIEdit* makeFrameWithDocument(const QString& text) {
        // The assignment builds the new frame first and then destroys the one before. Tests that
        // call this in a loop must not keep pointers into the earlier frame.
        frame = std::make_unique<TMDIMain>();
        auto* doc = new TMDIEdit(frame.get());
        doc->setWindowTitle(QStringLiteral("Untitled"));
        frame->addDocument(doc);
        doc->page().setText(text);
        // Cleared after the text is set, so that the document counts as unchanged. A changed one
        // would make Test ask about saving first.
        doc->page().setModified(false);
        return doc;
    }
    // Puts program in force as one of the frame's three programs.
    void declare(QString Preferences::*engine, const QString& program) {
        // The preferences are read, changed in one field and handed back whole, so programs
        // declared earlier stay in force. The member pointer picks the field. The frame must exist
        // already.
        Preferences v = frame->preferences();
        v.*engine = program;
        frame->setPreferences(v);
    }

    QTemporaryDir dir;
    int dumps = 0;
    std::unique_ptr<TMDIMain> frame;
};

TEST(WinRun, PropertiesReadBackWhatWasSet) {
    const struct {
        const char* set;
        const char* stored;
    } folders[] = {
        {"/home/me/work/", "/home/me/work"},
        {"/home/me/work", "/home/me/work"},
        {"/home/me/work//", "/home/me/work/"}, // one separator only
        {"/", ""},
        {"", ""},
        {"C:\\WORK\\", "C:\\WORK\\"}, // a backslash is part of a name here
    };
    TWinRun run;
    for (const auto& f : folders) {
        // Setting a folder cuts one trailing slash at most: "/home/me/work//" keeps its first one.
        // For the root alone that leaves an empty string.
        run.SetWorkingDirectory(QString::fromLatin1(f.set));
        EXPECT_EQ(run.WorkingDirectory(), QString::fromLatin1(f.stored)) << f.set;
    }
    // A page's folder: the root keeps its separator, a page never saved has none.
    const std::pair<const char*, const char*> pages[] = {
        {"/srv/www/index.htm", "/srv/www"}, {"/index.htm", "/"}, {"", ""}};
    for (const auto& [page, folder] : pages) {
        // When the folder is derived from a page's path the root must survive: "/index.htm" gives
        // "/" and not an empty string.
        run.setWorkingDirectoryOf(QString::fromLatin1(page));
        EXPECT_EQ(run.WorkingDirectory(), QString::fromLatin1(folder)) << page;
    }
    run.SetRunProgram(QStringLiteral("/usr/bin/prog/"));
    run.SetParameters(QStringLiteral(" a b/ "));
    EXPECT_EQ(run.RunProgram(), QStringLiteral("/usr/bin/prog/"));
    EXPECT_EQ(run.Parameters(), QStringLiteral(" a b/ "));
}

TEST_F(Run, TheFrameOwnsOneWinRunAtRest) {
    frame = std::make_unique<TMDIMain>();
    const TWinRun* run = child<TWinRun>(*frame, "WinRun");
    // As a child of the frame the object lives and dies with it. Later tests take the empty
    // RunProgram checked next as proof that nothing was started.
    EXPECT_EQ(run->parent(), frame.get());
    EXPECT_TRUE(run->RunProgram().isEmpty());
    EXPECT_TRUE(run->Parameters().isEmpty());
    EXPECT_TRUE(run->WorkingDirectory().isEmpty());
}

TEST_F(Run, LaunchHandsTheParameterOverAsOneArgumentAndRunsNothingElse) {
    const QString marker = dir.filePath(QStringLiteral("injected"));
    // Between them the rows hold what a shell would split, expand or run, besides characters
    // outside ASCII and a very long text. Each has to come back character for character.
    const QString parameters[] = {
        QStringLiteral("a.gif; touch ") + marker,
        QStringLiteral("$(touch ") + marker + QStringLiteral(")b.gif"),
        QStringLiteral("`touch ") + marker + QStringLiteral("`"),
        QStringLiteral("c.gif && touch ") + marker + QStringLiteral(" | cat > ") + marker,
        QStringLiteral("\"quoted name.gif\" 'single' \\back\\slash"),
        QStringLiteral("--help ~ * ?"),
        QStringLiteral("caf\u00e9 \u56fe.png"),
        QStringLiteral("line one\r\nline two"),
        QString(4000, QLatin1Char('x')), // no cut at 255 characters
    };
    TWinRun run;
    run.SetRunProgram(kArgdump);
    for (const QString& p : parameters) {
        const QString dump = nextDump();
        run.SetParameters(p);
        EXPECT_TRUE(run.Launch());
        const QStringList seen = waitForDump(dump);
        // Two entries mean the folder and exactly one argument. Splitting the first row at its
        // blanks would give more, and a timeout gives none, in which case seen[1] must not be
        // read.
        ASSERT_EQ(seen.size(), 2) << p.toStdString();
        EXPECT_EQ(seen[1], p);
    }
    QTest::qWait(200); // what a shell would run after the program has had its time
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(Run, LaunchWithoutParameterPassesNoArgumentAndHonoursTheFolder) {
    TWinRun run;
    run.SetRunProgram(kArgdump);
    run.SetWorkingDirectory(dir.path() + QLatin1Char('/'));
    const QString dump = nextDump();
    EXPECT_TRUE(run.Launch());
    // The expected folder is canonical because the temporary folder may be reached through a
    // symbolic link, while a process reports the resolved path. The list has a single entry: even
    // an empty argument would add a second one.
    EXPECT_EQ(waitForDump(dump), QStringList{QDir(dir.path()).canonicalPath()});
}

TEST_F(Run, LaunchAnswersFalseWhenNothingCanStart) {
    writeAll(dir.filePath(QStringLiteral("plain")), "x");
    TWinRun run;
    EXPECT_FALSE(run.Launch()) << "no program";
    run.SetRunProgram(dir.filePath(QStringLiteral("no-such-program")));
    EXPECT_FALSE(run.Launch());
    // The program is valid from here on, so the missing folder alone has to make Launch fail
    // instead of starting the program somewhere else.
    run.SetRunProgram(kArgdump);
    run.SetWorkingDirectory(dir.filePath(QStringLiteral("no-such-folder")));
    EXPECT_FALSE(run.Launch());
}

TEST_F(Run, ADocumentOrABareNameIsFoundAsTheDesktopWould) {
    // argdump stands in for the desktop's opener and for a program on the search path.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::link(kArgdump, bin + QStringLiteral("/xdg-open")));
    ASSERT_TRUE(QFile::link(kArgdump, bin + QStringLiteral("/kedo-test-tool")));
    const QByteArray oldPath = qgetenv("PATH");
    // The folder goes in front, so that this xdg-open is found before one the system has.
    qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);
    const QString picture = dir.filePath(QStringLiteral("my picture; 1.gif"));
    writeAll(picture, "GIF89a");

    TWinRun run;
    run.SetRunProgram(picture);
    // These parameters must not reach the opener: the dump may hold only the folder and the
    // picture's path. The blank and the semicolon in the name must not split that path.
    run.SetParameters(QStringLiteral("ignored for a document"));
    QString dump = nextDump();
    EXPECT_TRUE(run.Launch());
    QStringList seen = waitForDump(dump);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], picture);

    run.SetRunProgram(QStringLiteral("kedo-test-tool"));
    run.SetParameters(QStringLiteral("logo.gif"));
    dump = nextDump();
    EXPECT_TRUE(run.Launch());
    seen = waitForDump(dump);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], QStringLiteral("logo.gif"));
    // The environment belongs to the whole process and outlives the fixture.
    qputenv("PATH", oldPath);
}

TEST_F(Run, GraphicsToolsGetTheWholeSelection) {
    const QString marker = dir.filePath(QStringLiteral("injected"));
    const QString selected = QStringLiteral("a.gif; touch ") + marker;
    const QString text = QStringLiteral("<IMG SRC=\"") + selected + QStringLiteral("\">");
    const struct {
        const char* name;
        const char* item;
        const char* button;
        QString Preferences::*engine;
    } tools[] = {
        {"Graphic Editor", "mGraphics", "sbPaint", &Preferences::GraphicEngine},
        {"Viewer", "mViewer", "sbViewer", &Preferences::ViewerEngine},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.name);
        TMDIEdit* doc = makeFrameWithDocument(text);
        ScriptedPrompts prompts;
        declare(t.engine, kArgdump);

        // Ten characters stand before the file name, up to and including the opening quote, so the
        // selection starts at 10 and covers the name without its quotes.
        doc->page().setSelection(10, int(selected.size()));
        QString dump = nextDump();
        item(*doc, t.item)->trigger();
        EXPECT_EQ(waitForDump(dump).mid(1), QStringList{selected});

        doc->page().setCaret(3); // nothing selected: no argument
        dump = nextDump();
        child<QToolButton>(*frame, t.button)->click();
        EXPECT_EQ(waitForDump(dump).mid(1), QStringList{});

        EXPECT_EQ(doc->page().text(), text);
        EXPECT_FALSE(doc->page().modified());
        EXPECT_TRUE(prompts.asked.empty());
    }
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(Run, TheProgramsStartInTheFolderOfTheActivePage) {
    const QString site = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    const QString page = site + QStringLiteral("/index.htm");
    writeAll(page, "img/garden.png");
    TMDIEdit* untitled = makeFrameWithDocument(QStringLiteral("img/garden.png"));
    ScriptedPrompts prompts;
    declare(&Preferences::GraphicEngine, kArgdump);
    declare(&Preferences::ViewerEngine, kArgdump);
    declare(&Preferences::TestEngine, kArgdump);
    // A page never saved has no folder: the program starts where the editor runs.
    untitled->page().setSelection(0, 14);
    QString dump = nextDump();
    item(*untitled, "mGraphics")->trigger();
    EXPECT_EQ(waitForDump(dump),
              (QStringList{QDir::current().canonicalPath(), QStringLiteral("img/garden.png")}));

    // Both documents start programs through the frame's one WinRun, which the untitled page has
    // just used without a folder. Each command therefore has to set the folder afresh for its own
    // page.
    auto* saved = new TMDIEdit;
    saved->LoadDocument(page);
    frame->addDocument(saved);
    saved->page().setSelection(0, 14);
    const QString folder = QDir(site).canonicalPath();
    for (const char* command : {"mGraphics", "mViewer"}) {
        SCOPED_TRACE(command);
        dump = nextDump();
        item(*saved, command)->trigger();
        // The relative name is passed on unchanged. It leads to the picture only because the
        // program starts in the page's folder.
        EXPECT_EQ(waitForDump(dump), (QStringList{folder, QStringLiteral("img/garden.png")}));
    }
    dump = nextDump();
    item(*saved, "mFileTest")->trigger();
    EXPECT_EQ(waitForDump(dump), (QStringList{folder, page}));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(Run, ProgramsInQuotesInTheIniFileStart) {
    // As users write them by hand: the reader drops one pair of enclosing quotes.
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    writeAll(page, "<HTML>");
    // Written before the frame is made, so that these values are there to be read. The three lines
    // cover double quotes, single quotes, and blanks around the equals sign and after the closing
    // quote.
    writeAll(dir.filePath(QStringLiteral("kedo.INI")),
             "[PREFERENCES]\nTestEngine=\"" + kArgdump.toUtf8() + "\"\nGraphicEngine='" +
                 kArgdump.toUtf8() + "'\nViewerEngine = \"" + kArgdump.toUtf8() + "\" \n");
    TMDIEdit* doc = makeFrameWithDocument(QString());
    doc->LoadDocument(page);
    // The loaded text is replaced so that the tools have an eight-character name to pass; the
    // document still belongs to page.htm, which Test starts. The flag is cleared next, or Test
    // would ask about saving.
    doc->page().setText(QStringLiteral("logo.gif"));
    doc->page().setModified(false);
    doc->page().setSelection(0, 8);
    ScriptedPrompts prompts;
    const struct {
        const char* item;
        QString argument;
    } starts[] = {
        {"mFileTest", page},
        {"mGraphics", QStringLiteral("logo.gif")},
        {"mViewer", QStringLiteral("logo.gif")},
    };
    for (const auto& s : starts) {
        const QString dump = nextDump();
        item(*doc, s.item)->trigger();
        EXPECT_EQ(waitForDump(dump).mid(1), QStringList{s.argument});
    }
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(Run, AnUndeclaredProgramIsReported) {
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    writeAll(page, "<HTML>");
    const struct {
        const char* item;
        const char* message;
    } cases[] = {
        {"mFileTest", "Must declare path to Browser from Preferences!"},
        {"mGraphics", "Must declare a path to Graphics Editor from Preferences!"},
        {"mViewer", "Must declare a path to Graphics Viewer from Preferences!"},
    };
    for (const auto& c : cases) {
        TMDIEdit* doc = makeFrameWithDocument(QString());
        // The page comes from a file and is unchanged, so Test neither asks about saving nor stops
        // for want of a file; the undeclared browser is the only obstacle left.
        doc->LoadDocument(page);
        ScriptedPrompts prompts;
        item(*doc, c.item)->trigger();
        ASSERT_EQ(prompts.asked.size(), 1u) << c.message;
        EXPECT_EQ(prompts.asked[0].kind, Asked::Message);
        EXPECT_EQ(prompts.asked[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompts.asked[0].caption, executableFileName());
        // Empty here means the check came before any program was handed to WinRun.
        EXPECT_TRUE(child<TWinRun>(*frame, "WinRun")->RunProgram().isEmpty()) << "nothing started";
    }
}

TEST_F(Run, ToolButtonsDoNothingWithoutADocument) {
    frame = std::make_unique<TMDIMain>();
    ScriptedPrompts prompts;
    for (QToolButton* b :
         {child<QToolButton>(*frame, "sbTest"), child<QToolButton>(*frame, "sbPaint"),
          child<QToolButton>(*frame, "sbViewer")}) {
        // The buttons stay enabled with no document open, so a click must be harmless when there
        // is no document to pass the command to.
        EXPECT_TRUE(b->isEnabled());
        b->click();
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(child<TWinRun>(*frame, "WinRun")->RunProgram().isEmpty());
}

TEST_F(Run, TestAsksToSaveThenStartsTheBrowserOnThePage) {
    enum Start { None, Page, SavedAs };
    const struct {
        const char* name;
        bool hasFile;
        bool changed;
        std::optional<Answer> answer;
        // The outer optional tells whether the dialog opens at all, the inner one whether it is
        // confirmed or cancelled.
        std::optional<std::optional<QString>> saveAs; // the save dialog's answer, when asked
        bool pageUnwritable;
        const char* onDisk; // the page's file afterwards
        Start start;
        bool errorShown;
    } cases[] = {
        {"unchanged: no question", true, false, {}, {}, false, "old", Page, false},
        {"Yes saves first", true, true, Answer::Yes, {}, false, "new old", Page, false},
        {"No starts on the file as saved", true, true, Answer::No, {}, false, "old", Page, false},
        {"Cancel stops", true, true, Answer::Cancel, {}, false, "old", None, false},
        {"untitled, Yes, saved as", false, true, Answer::Yes,
         std::optional<QString>(QStringLiteral("saved.htm")), false, "", SavedAs, false},
        {"untitled, Yes, save dialog cancelled", false, true, Answer::Yes,
         std::optional<QString>(std::nullopt), false, "", None, false},
        {"untitled, No", false, true, Answer::No, {}, false, "", None, false},
        {"untitled, unchanged", false, false, {}, {}, false, "", None, false},
        {"Yes, but the save fails", true, true, Answer::Yes, {}, true, "", None, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sub = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(sub));
        const QString page = sub + QStringLiteral("/page.htm");
        const QString savedAs = sub + QStringLiteral("/saved.htm");
        writeAll(page, "old");
        TMDIEdit* doc = makeFrameWithDocument(QString());
        if (c.hasFile)
            doc->LoadDocument(page);
        // Comes after loading, which still needs the file. Afterwards sub is a plain file, so no
        // path below it can be opened for writing.
        if (c.pageUnwritable) {
            // As root no permission stops the write; a folder that is a file does.
            ASSERT_TRUE(QDir(sub).removeRecursively());
            writeAll(sub, "x");
        }
        if (c.changed) {
            // Inserting at the start turns "old" into "new old" and an empty untitled page into
            // "new ", and leaves the document marked as changed.
            doc->page().setCaret(0);
            doc->page().replaceSelection(QStringLiteral("new "));
            ASSERT_TRUE(doc->page().modified());
        }
        declare(&Preferences::TestEngine, kArgdump);
        ScriptedPrompts prompts;
        if (c.answer)
            prompts.answers.push_back(*c.answer);
        // The table's file name only tells that the dialog is confirmed. The full path is put in
        // here, since the case's folder is not known when the table is written.
        if (c.saveAs)
            prompts.files.push_back(*c.saveAs ? std::optional<QString>(savedAs) : std::nullopt);
        const QString dump = nextDump();
        // Read before the click: the question quotes the caption of that moment, and a save under
        // a new name can change it.
        const QString caption = doc->caption();

        child<QToolButton>(*frame, "sbTest")->click(); // fires the document's Test, as Ctrl+T does

        if (c.changed) {
            ASSERT_FALSE(prompts.asked.empty());
            EXPECT_EQ(prompts.asked[0].kind, Asked::Confirm);
            EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Save Changes to \"%1\"").arg(caption));
            EXPECT_TRUE(prompts.asked[0].withCancel);
        }
        // A leftover answer means that a question or dialog the case counted on never came.
        EXPECT_EQ(prompts.answers.size() + prompts.files.size(), 0u) << "every answer used";
        if (c.hasFile && !c.pageUnwritable) {
            EXPECT_EQ(readAll(page), QByteArray(c.onDisk));
        }
        EXPECT_EQ(prompts.messages().size(), c.errorShown ? 1 : 0);
        switch (c.start) {
        case None:
            // Looking at RunProgram gives the answer at once; waiting for a dump that never comes
            // would take the full ten seconds.
            EXPECT_TRUE(child<TWinRun>(*frame, "WinRun")->RunProgram().isEmpty())
                << "nothing started";
            break;
        case Page:
            EXPECT_EQ(waitForDump(dump).mid(1), QStringList{page});
            break;
        case SavedAs:
            EXPECT_EQ(readAll(savedAs), QByteArray("new "));
            EXPECT_EQ(waitForDump(dump).mid(1), QStringList{savedAs});
            break;
        }
    }
}

TEST_F(Run, CtrlTIsTheShortcutOfTest) {
    TMDIEdit* doc = makeFrameWithDocument(QString());
    EXPECT_EQ(item(*doc, "mFileTest")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    for (QAction* a : {item(*doc, "mFileTest"), item(*doc, "mGraphics"), item(*doc, "mViewer"),
                       item(*doc, "mFilePref")})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(child<QAction>(*frame, "mFileView")->isEnabled());
}

} // namespace

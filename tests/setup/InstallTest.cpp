// The installer's window driven as a person would, against the real program manager on the
// test's own session bus, with a disk made here and with the disk the build makes.
#include "CheckText.h"
#include "DesktopSession.h"
#include "FormMain.h"
#include "LineField.h"
#include "MarkupChecker.h"
#include "Pm.h"
#include "Prompts.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The marker is no possible content of the files made here, so a missing file fails a comparison
// clearly and cannot pass for an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Gives the rest of the first line that begins with the key and an equals sign, whatever section
// it stands in. The key's length in characters is used as a length in bytes, which holds for ASCII
// keys such as Name and Exec. Without such a line the answer is a marker that names the key.
QString desktopKey(const QString& file, const QString& key) {
    for (const QByteArray& line : readAll(file).split('\n'))
        if (line.startsWith((key + "=").toUtf8()))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return "<no " + key + ">";
}

// The store of the program manager, as the tests look at it.
QString groupFile(const QString& slug) {
    // The slug is the group's name in lower case, with other characters written as an underscore
    // and their hex code: "Tools (new)" is tools_20_28new_29. The item file names below follow the
    // same pattern, so Kedo.exe is kedo_2eexe.
    return QDir::homePath() + "/.local/share/desktop-directories/kedo-progman-" + slug +
           ".directory";
}
QString itemFile(const QString& group, const QString& item) {
    return QDir::homePath() + "/.local/share/applications/kedo-progman-" + group + "-" + item +
           ".desktop";
}
// The items filed in a group, by their file names.
QStringList itemsOf(const QString& group) {
    // The pattern would also take the items of a group whose slug starts with this one and a
    // hyphen, so the groups used in a test must not overlap in that way.
    return QDir(QDir::homePath() + "/.local/share/applications")
        .entryList({"kedo-progman-" + group + "-*.desktop"}, QDir::Files, QDir::Name);
}

QString built(const char* name) {
    return QStringLiteral(KEDO_BIN_DIR "/") + QLatin1String(name);
}

// The checker in folder, run as the editor runs the one beside it, on a page with a fault:
// the answer is whole, and holds the fault at its place.
void expectCheckerAnswers(const QString& folder) {
    const QString page = "<p>one <foo>x</foo> two</p>\n";
    const MarkupChecker::Result r =
        MarkupChecker(folder + "/kedo-check").run(CheckText::fromPage(page));
    ASSERT_EQ(r.outcome, MarkupChecker::Result::Checked) << "the installed checker did not answer";
    bool found = false;
    // Other messages about the page may come as well, so one match is enough. Lines and columns
    // count from zero: <foo> stands at column 7, after the three characters of <p> and the four of
    // "one ".
    for (const CheckMessage& m : r.messages)
        if (m.text.contains("<foo> is not") && m.line == 0 && m.column == page.indexOf("<foo>"))
            found = true;
    EXPECT_TRUE(found) << r.messages.size() << " messages, none for <foo> at its place";
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        KEDO_REQUIRE_SESSION_BUS();
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does, so
        // TearDown has to cope with a window that was never made.
        if (QStandardPaths::findExecutable("mscompress").isEmpty())
            GTEST_SKIP() << "mscompress is not installed";
        home = std::make_unique<TempHome>();
        setApplicationTitle("Kedo Setup");
        disk = home->path() + "/disk/";
        QDir().mkpath(disk);
        // Run, the program writes "started" into a file named ran beside itself. That file shows
        // both that an item started the program and from which folder it was installed. The
        // repeated padding gives the compressor something to shorten.
        program = "#!/bin/sh\necho started > \"$(dirname \"$0\")/ran\"\nexit 0\n";
        for (int i = 0; i < 200; ++i)
            program += "# padding line " + QByteArray::number(i) + "\n";
        help = QByteArray("<html><body><h1>Kedo</h1>").repeated(1) +
               QByteArray("<p>help text</p>\n").repeated(300) + "</body></html>";
        compressInto(program, "kedo.ex_");
        compressInto(help, "kedo.hl_");
        // The checker is the real one from the build, so that it can be run after installing. On
        // the disk it has a short name, kedochk.ex_, and the installer gives it back its full one,
        // kedo-check.
        checker = readAll(built("kedo-check"));
        ASSERT_NE(checker, QByteArray("<missing>"));
        compressInto(checker, "kedochk.ex_");
    }
    void TearDown() override {
        // The window goes before the program manager is stopped, so its link is closed while the
        // other end is still there.
        f.reset();
        if (!TestBus::address().isEmpty())
            TestBus::stopOwner(RunningProgman::busName());
    }

    // mscompress leaves its result beside the input with an underscore added, and the rename moves
    // that onto the disk under its own name. QFile::rename does not overwrite, so each disk name
    // can be made only once in a test.
    void compressInto(const QByteArray& data, const QString& diskName) {
        const QString plain = home->path() + "/stage";
        QFile out(plain);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        // Closing writes out what is still buffered; the compressor is another process and would
        // otherwise read a file cut short.
        out.close();
        ASSERT_EQ(QProcess::execute("mscompress", {plain}), 0);
        ASSERT_TRUE(QFile::rename(plain + "_", disk + diskName));
    }

    void startProgman() { ASSERT_TRUE(progman.start()); }

    // The window is made at the first call and not in SetUp, so a test can first start the program
    // manager, add groups or change folders. After endSetup() the next call makes a new window,
    // which is how some tests go through several installs.
    TFormMain& form() {
        if (!f) {
            f = std::make_unique<TFormMain>();
            f->SourceFolder = disk;
            f->show();
        }
        return *f;
    }

    // Ends the window, and with it the link; what was sent has then been carried out.
    void endSetup() { f.reset(); }

    void setEntries(const QString& path, const QString& group) {
        form().EditPath->setText(path);
        form().ComboGroups->setEditText(group);
    }

    // Members are destroyed in reverse order: the window first, then the prompts and the program
    // manager it uses, and the temporary home last.
    std::unique_ptr<TempHome> home;
    QString disk;
    QByteArray program, help, checker;
    RunningProgman progman;
    ScriptedPrompts prompts;
    std::unique_ptr<TFormMain> f;
};

TEST_F(Install, AWholeInstallFromTheDisk) {
    startProgman();
    const QString target = QDir::homePath() + "/kedo";
    // The folder is there beforehand, so the install has nothing to ask and any prompt at all is a
    // failure.
    QDir().mkpath(target);
    EXPECT_EQ(form().EditPath->text(), target);
    // The list offers "Kedo" even though the program manager has no group yet.
    ASSERT_EQ(form().ComboGroups->count(), 1);
    EXPECT_EQ(form().ComboGroups->currentText(), "Kedo");

    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    // A hidden window is the sign of a finished install; in the tests where it fails or is refused
    // the window stays.
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    // The group and item files are read after this, because the requests sent to the program
    // manager are sure to be carried out only once the link has ended.
    endSetup();

    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_TRUE(QFileInfo(target + "/kedo.exe").isExecutable());
    EXPECT_EQ(readAll(target + "/kedo.hlp"), help);
    // The checker lands beside the program, where the editor looks for it, and answers.
    EXPECT_TRUE(readAll(target + "/kedo-check") == checker) << "kedo-check differs from the built";
    EXPECT_TRUE(QFileInfo(target + "/kedo-check").isExecutable());
    expectCheckerAnswers(target);
    EXPECT_EQ(desktopKey(groupFile("kedo"), "Name"), "Kedo");
    // The checker gets no item of its own.
    EXPECT_EQ(itemsOf("kedo"), QStringList({"kedo-progman-kedo-kedo_2eexe.desktop",
                                            "kedo-progman-kedo-kedo_2ehlp.desktop"}));
    const QString exeItem = itemFile("kedo", "kedo_2eexe");
    EXPECT_EQ(desktopKey(exeItem, "Name"), "Kedo.exe");
    EXPECT_EQ(desktopKey(exeItem, "Exec"), target + "/kedo.exe");
    // The help file is not a program, so its item opens it through xdg-open.
    EXPECT_EQ(desktopKey(itemFile("kedo", "kedo_2ehlp"), "Exec"),
              "xdg-open " + target + "/kedo.hlp");

    // The item starts the installed program.
    EXPECT_EQ(QProcess::execute(desktopKey(exeItem, "Exec"), {}), 0);
    EXPECT_EQ(readAll(target + "/ran"), QByteArray("started\n"));
}

TEST_F(Install, AMissingFolderIsCreatedOnlyAfterYes) {
    startProgman();
    // No comes first: it must leave the window open with nothing installed, and the second round
    // then answers Yes in that same window.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        prompts.asked.clear();
        prompts.answers = {answer};
        setEntries("~/new kedo", "Kedo");
        QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].kind, Asked::Confirm);
        // The question shows the path with the tilde resolved and in capitals. The folder itself
        // is made with its name as typed, as the check of kedo.exe below shows.
        EXPECT_EQ(prompts.asked[0].text, "Directory " + (QDir::homePath() + "/new kedo").toUpper() +
                                             " does not exist. Ok to create?");
        EXPECT_EQ(QFileInfo::exists(QDir::homePath() + "/new kedo/kedo.exe"),
                  answer == Answer::Yes);
        EXPECT_EQ(form().isVisible(), answer == Answer::No);
    }
    endSetup();
    EXPECT_EQ(readAll(QDir::homePath() + "/new kedo/kedo.hlp"), help);
    EXPECT_TRUE(QFileInfo::exists(groupFile("kedo")));
}

TEST_F(Install, AFolderWhoseParentIsMissingIsNotCreated) {
    startProgman();
    const QString target = QDir::homePath() + "/no/such";
    // Yes is answered, so what stops the install is the creation itself: it makes the last folder
    // of a path and not its parents.
    prompts.answers = {Answer::Yes};
    setEntries(target, "Kedo");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    // messages() leaves out the yes-or-no question, so the one entry expected is the report of the
    // failure.
    EXPECT_EQ(prompts.messages(), QStringList{"Could not create directory " + target});
    EXPECT_TRUE(form().isVisible());
    endSetup();
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/no"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

TEST_F(Install, AMissingHelpFileStopsBeforeTheGroup) {
    startProgman();
    QFile::remove(disk + "kedo.hl_");
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Error);
    // The box adds a full stop to the text ExpandFile raises.
    EXPECT_EQ(prompts.asked[0].text, "Error opening source file \"" + disk + "kedo.hl_\".");
    EXPECT_EQ(prompts.asked[0].caption, "Kedo Setup");
    EXPECT_TRUE(form().isVisible());
    endSetup();
    // The files are expanded in order, the program before the help, and what is already in place
    // is not taken back when a later one fails.
    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_FALSE(QFileInfo::exists(target + "/kedo.hlp"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

// A disk made before the editor had its checker still installs the editor, its help and its
// items, and says what is left out; a checker the editor's earlier install left is kept.
TEST_F(Install, ADiskWithoutTheCheckerInstallsTheRestAndSaysSo) {
    startProgman();
    ASSERT_TRUE(QFile::remove(disk + "kedochk.ex_"));
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    // This is a plain message and not an error, and the install still counts as finished: the
    // window closes and both items are made.
    EXPECT_EQ(prompts.asked[0].kind, Asked::Message);
    EXPECT_EQ(prompts.asked[0].text, "Kedo is installed without its mark-up checker: " + disk +
                                         "kedochk.ex_ is not on this disk. Links, images and "
                                         "spelling are checked; the mark-up is not.");
    EXPECT_FALSE(form().isVisible());
    endSetup();
    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_EQ(readAll(target + "/kedo.hlp"), help);
    EXPECT_FALSE(QFileInfo::exists(target + "/kedo-check"));
    EXPECT_EQ(itemsOf("kedo"), QStringList({"kedo-progman-kedo-kedo_2eexe.desktop",
                                            "kedo-progman-kedo-kedo_2ehlp.desktop"}));
}

// A checker on the disk that cannot be expanded is a damaged disk like any other: the error box
// names it, the program and help file are in place, and no group is made.
TEST_F(Install, ADamagedCheckerOnTheDiskStopsBeforeTheGroup) {
    startProgman();
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    const struct {
        const char* name;
        // The second case captures the fixture to find its home folder, which a plain function
        // pointer could not hold.
        std::function<bool(const QString&)> damage;
        QString error;
    } cases[] = {
        {"a pipe",
         [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
         "Error copying file \"" + disk + "kedochk.ex_\"."},
        {"a link to nothing",
         [&](const QString& at) { return QFile::link(home->path() + "/absent", at); },
         "Error opening source file \"" + disk + "kedochk.ex_\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        // Neither a pipe nor a link can be made where a name is taken. The first round removes the
        // real file, the second removes the pipe.
        ASSERT_TRUE(QFile::remove(disk + "kedochk.ex_"));
        ASSERT_TRUE(c.damage(disk + "kedochk.ex_"));
        // The window stayed open after the first error, so the second round installs over the
        // program and help file that the first one left.
        QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].kind, Asked::Error);
        EXPECT_EQ(prompts.asked[0].text, c.error);
        EXPECT_TRUE(form().isVisible());
        EXPECT_EQ(readAll(target + "/kedo.exe"), program);
        EXPECT_EQ(readAll(target + "/kedo.hlp"), help);
        EXPECT_FALSE(QFileInfo::exists(target + "/kedo-check"));
    }
    endSetup();
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

#ifdef KEDO_DISK_DIR
// The disk the build makes: the editor, its help and its checker come off it as it carries them
// (the programs without their debugging information), and the checker runs from the folder
// they were put in, needing nothing of the build.
TEST_F(Install, TheBuiltDiskInstallsTheEditorWithItsChecker) {
    startProgman();
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    // form() has already pointed the new window at the disk made in SetUp, so the change must come
    // after that call and before the click.
    form().SourceFolder = QStringLiteral(KEDO_DISK_DIR "/");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    endSetup();
    const struct {
        const char* installed;
        const char* from;
        bool runs;
    } files[] = {{"kedo.exe", "kedo", true},
                 {"kedo.hlp", "kedo.hlp", false},
                 {"kedo-check", "kedo-check", true}};
    // In this loop f is a row of the table and hides the fixture's window of the same name.
    for (const auto& f : files) {
        SCOPED_TRACE(f.installed);
        const QString at = target + "/" + f.installed;
        const QByteArray carried = readAll(QStringLiteral(KEDO_DISK_STAGE_DIR "/") + f.installed);
        ASSERT_FALSE(carried.isEmpty());
        // Compared inside EXPECT_TRUE so that a difference does not print whole binaries.
        EXPECT_TRUE(readAll(at) == carried) << "differs from the file the disk carries";
        EXPECT_EQ(QFileInfo(at).isExecutable(), f.runs);
        // The programs are the built ones without their debugging information.
        if (f.runs) {
            // The carried program must be smaller than the built one, which shows that something
            // was really taken out.
            EXPECT_LT(carried.size(), readAll(built(f.from)).size());
        }
    }
    // ldd lists the shared libraries the loader would take for the installed checker. Finding
    // libtidy among them shows that the list is a real one, "not found" would mean that the
    // checker could not start, and a path in the build tree would mean that it works only where it
    // was built.
    QProcess ldd;
    ldd.start("ldd", {target + "/kedo-check"});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_EQ(ldd.exitCode(), 0) << libraries.toStdString();
    EXPECT_TRUE(libraries.contains("libtidy")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("not found")) << libraries.toStdString();
    // The parent of the folder with the built programs. cleanPath resolves the ".." before the
    // comparison, since the loader's output would hold no such path.
    const QString buildTree = QFileInfo(built("kedo-check")).absoluteDir().absoluteFilePath("..");
    EXPECT_FALSE(libraries.contains(QDir::cleanPath(buildTree))) << libraries.toStdString();
    expectCheckerAnswers(target);
    EXPECT_EQ(itemsOf("kedo").size(), 2);
}
#endif

TEST_F(Install, AnEmptyPathOrGroupNameIsRefused) {
    startProgman();
    // A group name of blanks or tabs counts as empty, and a missing group gets the same message as
    // a missing path.
    const std::pair<QString, QString> cases[] = {
        {"", "Kedo"}, {"/somewhere", ""}, {"", ""}, {"/somewhere", "   "}, {"/somewhere", " \t "}};
    for (const auto& c : cases) {
        prompts.asked.clear();
        setEntries(c.first, c.second);
        // Enter in the path field runs Install, the default button.
        QTest::keyClick(form().EditPath, Qt::Key_Return);
        EXPECT_EQ(prompts.messages(), QStringList{"Must have a path to install program!"});
        EXPECT_EQ(prompts.asked.at(0).kind, Asked::Message);
        // The path goes back to the default even when "/somewhere" was typed and just the group
        // was missing.
        EXPECT_EQ(form().EditPath->text(), DefaultInstallPath());
        EXPECT_TRUE(form().isVisible());
    }
    endSetup();
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/kedo"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

// A group name the program manager would not keep is refused with the error box, and the window
// stays for another name: the install never ends in silence with its items lost.
TEST_F(Install, AGroupNameThatCouldNotBeFoundAgainIsRefusedAloud) {
    startProgman();
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    // The blank at the end is what makes this name unfit, as the second attempt shows: the same
    // name without it is accepted, brackets and all. The error text keeps the blank, which
    // therefore stands before its full stop.
    setEntries(target, "Tools (new) ");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.at(0).kind, Asked::Error);
    EXPECT_EQ(prompts.messages(), QStringList{"Could not create grpup. Group name: Tools (new) ."});
    EXPECT_TRUE(form().isVisible());

    prompts.asked.clear();
    setEntries(target, "Tools (new)");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    EXPECT_FALSE(form().isVisible());
    endSetup();
    EXPECT_EQ(desktopKey(groupFile("tools_20_28new_29"), "Name"), "Tools (new)");
    EXPECT_EQ(desktopKey(itemFile("tools_20_28new_29", "kedo_2eexe"), "Exec"),
              target + "/kedo.exe");
}

TEST_F(Install, ARelativePathGivesItemsWithAbsoluteCommandLines) {
    startProgman();
    const QString saved = QDir::currentPath();
    const QString here = home->path() + "/here";
    ASSERT_TRUE(QDir().mkpath(here + "/exists"));
    // The current folder belongs to the whole process. It must be this one whenever a relative
    // path is typed, and it is put back at the end, since the temporary home is later removed.
    ASSERT_TRUE(QDir::setCurrent(here));
    const struct {
        const char* typed;
        const char* group;
        const char* slug;
        QString folder;
    } cases[] = {
        {"rel", "Made", "made", here + "/rel"},                               // asked for and made
        {"exists", "There", "there", here + "/exists"},                       // there already
        {"./exists/../exists", "Dots", "dots", here + "/./exists/../exists"}, // as typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Used in the first case alone, where the folder is missing; in the other two the folder
        // exists and nothing is asked.
        prompts.answers = {Answer::Yes};
        setEntries(c.typed, c.group);
        QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("|").toStdString();
        // Ends this round's window, so that each case has its own window and link and its items
        // are on disk before they are read.
        endSetup();
        EXPECT_EQ(readAll(c.folder + "/kedo.exe"), program);
        const QString exeItem = itemFile(c.slug, "kedo_2eexe");
        EXPECT_EQ(desktopKey(exeItem, "Exec"),
                  QFileInfo(c.folder + "/kedo.exe").absoluteFilePath());
        EXPECT_EQ(desktopKey(itemFile(c.slug, "kedo_2ehlp"), "Exec"),
                  "xdg-open " + QFileInfo(c.folder + "/kedo.hlp").absoluteFilePath());
        EXPECT_TRUE(QFileInfo(desktopKey(exeItem, "Exec")).isAbsolute());
        // The item works from any folder, as the desktop's menu starts it.
        ASSERT_TRUE(QDir::setCurrent(home->path()));
        // The second and third cases install into the same folder, so a file left by the earlier
        // run would make the later one pass without starting anything.
        QFile::remove(c.folder + "/ran");
        EXPECT_EQ(QProcess::execute(desktopKey(exeItem, "Exec"), {}), 0);
        EXPECT_EQ(readAll(c.folder + "/ran"), QByteArray("started\n"));
        // The next case's path is again meant from here.
        ASSERT_TRUE(QDir::setCurrent(here));
    }
    QDir::setCurrent(saved);
}

TEST_F(Install, LineBreaksPastedIntoTheFieldsAreDropped) {
    startProgman();
    const QString target = QDir::homePath() + "/pasted";
    QDir().mkpath(target);
    for (QLineEdit* field : {form().EditPath, form().ComboGroups->lineEdit()}) {
        // Dropping line breaks is the work of LineField, so both the path field and the edit line
        // inside the combo box have to be of that class.
        EXPECT_NE(qobject_cast<LineField*>(field), nullptr);
        field->clear();
    }
    // A path copied from a terminal with its final newline, a name of two lines.
    QApplication::clipboard()->setText(target + "\n");
    QTest::keyClick(form().EditPath, Qt::Key_V, Qt::ControlModifier);
    // The two lines are joined without a blank between them, giving "WebTools", and so the slug
    // webtools.
    QApplication::clipboard()->setText("Web\r\nTools\n");
    QTest::keyClick(form().ComboGroups->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form().EditPath->text(), target);
    EXPECT_EQ(form().ComboGroups->currentText(), "WebTools");

    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    endSetup();
    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_EQ(desktopKey(groupFile("webtools"), "Name"), "WebTools");
}

TEST_F(Install, AnExistingKedoGroupIsListedTwice) {
    startProgman();
    {
        // The block ends the link before the window is first made, so that the groups exist when
        // the installer reads the list.
        TProgMan pm;
        for (const char* g : {"Kedo", "games", "Accessories"})
            pm.CreateGroup(g);
    }
    EXPECT_EQ(form().ComboGroups->count(), 4);
    QStringList items;
    for (int i = 0; i < form().ComboGroups->count(); ++i)
        items << form().ComboGroups->itemText(i);
    // The installer's own "Kedo" stands first, then the program manager's groups sorted without
    // regard to case: by plain character codes "Kedo" would come before "games". The first entry,
    // not the existing group, is the one selected.
    EXPECT_EQ(items, QStringList({"Kedo", "Accessories", "games", "Kedo"}));
    EXPECT_EQ(form().ComboGroups->currentIndex(), 0);
}

TEST_F(Install, TheProgramManagerIsStartedWhenItIsNotRunning) {
    ASSERT_FALSE(TestBus::hasName(RunningProgman::busName()));
    QDir().mkpath(QDir::homePath() + "/kedo");
    // Nothing has started the program manager yet. This call makes the window, and the check that
    // follows shows that making it is enough, with no click on Install.
    form().ComboGroups->setEditText("Editors");
    EXPECT_TRUE(TestBus::hasName(RunningProgman::busName()));
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    endSetup();
    EXPECT_EQ(desktopKey(groupFile("editors"), "Name"), "Editors");
    EXPECT_TRUE(QFileInfo::exists(itemFile("editors", "kedo_2eexe")));
}

TEST_F(Install, CancelAndEscapeEndTheInstallerWithoutDoingAnything) {
    startProgman();
    // With the folder in place an install would go through unasked, so the missing kedo.exe below
    // shows that none was begun.
    QDir().mkpath(QDir::homePath() + "/kedo");
    for (const bool escape : {false, true}) {
        // Makes a fresh window for each round, since endSetup() has ended the one before.
        form();
        if (escape)
            QTest::keyClick(form().EditPath, Qt::Key_Escape);
        else
            QTest::mouseClick(form().ButtonCancel, Qt::LeftButton);
        EXPECT_FALSE(form().isVisible());
        endSetup();
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/kedo/kedo.exe"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

// Remembers whether any window of the installer was on screen when the error box came.
class WatchingPrompts : public ScriptedPrompts {
public:
    // Visibility has to be read at the moment of the call, since the window may be gone by the
    // time the test looks. The base class then records the box as usual, so the test can check its
    // text too.
    void error(const QString& text, const QString& caption) override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormMain*>(w) && w->isVisible())
                windowShown = true;
        ScriptedPrompts::error(text, caption);
    }
    bool windowShown = false;
};

TEST(InstallWithoutABus, EndsBeforeTheWindowIsShown) {
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QTemporaryDir nowhere;
    // The address names a socket in a new, empty folder, so connecting fails whatever bus the
    // tests themselves run on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere.path() + "/no-bus").toLocal8Bit());
    // The object is handed to nobody: its being there is enough for the box to be recorded, so it
    // must be made before CreateFormMain is called.
    WatchingPrompts prompts;
    const std::unique_ptr<TFormMain> form = CreateFormMain();
    // Put back before any check, so that a failed ASSERT cannot leave later tests with the dead
    // address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    // The failure comes back as a null pointer and not as an exception, after the error box has
    // named both the exception's class and its message.
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Error);
    EXPECT_EQ(prompts.asked[0].caption, "Application Error");
    EXPECT_TRUE(prompts.asked[0].text.contains("EProgManError"));
    EXPECT_TRUE(prompts.asked[0].text.contains("Failed to establish DDE Link"));
    EXPECT_FALSE(prompts.windowShown);
}

} // namespace

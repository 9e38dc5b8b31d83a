// The installer run from a disk of its own, as a user runs it: the folder typed, the question
// to create it answered, Enter for Install. It starts the program manager on the session bus
// itself unless one runs already, and the files it expands and the menu items it leaves are
// what is judged: their bytes, and what they do when the desktop's launcher starts them.
#include "Accessible.h"
#include "Desktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>
#include <sys/stat.h>

using Desktop::Session;

namespace {

class Setup : public Desktop::DesktopTest {
protected:
    // A disk: the installer and the program manager with the editor's two files and, unless
    // it is a disk from before the editor had one, the built mark-up checker; the files are
    // copied as they stand when they are not compressed.
    QString makeDisk(const QByteArray& program = kProgram, bool withChecker = true) {
        const QString disk = session().file(QStringLiteral("disk"));
        QDir().mkpath(disk);
        for (const char* name : {"setup", "progman"})
            EXPECT_TRUE(QFile::copy(Session::binDir() + QLatin1Char('/') + name,
                                    disk + QLatin1Char('/') + name));
        Session::writeFile(disk + QStringLiteral("/kedo.ex_"), program);
        Session::writeFile(disk + QStringLiteral("/kedo.hl_"), kHelp);
        if (withChecker)
            Session::writeFile(disk + QStringLiteral("/kedochk.ex_"), builtChecker());
        return disk;
    }
    static QByteArray builtChecker() {
        return Session::readFile(Session::binDir() + QStringLiteral("/kedo-check"));
    }
    static constexpr const char* kProgram = "#!/bin/sh\necho pretend editor\n";
    static constexpr const char* kHelp = "<html><title>Help</title></html>\n";

    // Starts the installer of the disk and types the folder and, unless null, the group into
    // its window, then presses Enter for Install.
    Desktop::Program& install(const QString& disk, const QString& folder,
                              const char* group = nullptr) {
        Desktop::Program& setup = session().start(disk + QStringLiteral("/setup"));
        const Desktop::Window window = session().waitForWindow(QStringLiteral("^Kedo Setup$"));
        EXPECT_TRUE(window) << setup.describe().toStdString();
        EXPECT_TRUE(session().waitForFocus(window));
        session().key(QStringLiteral("ctrl+a"));
        session().type(folder);
        if (group) {
            session().key(QStringLiteral("Tab ctrl+a"));
            session().type(QString::fromUtf8(group));
        }
        session().key(QStringLiteral("Return"));
        return setup;
    }

    // Answers Yes to the question whether to create the folder.
    void confirmNewFolder() {
        const Desktop::Window question = session().waitForWindow(QStringLiteral("^Confirm$"));
        ASSERT_TRUE(question) << "no question to create the folder";
        ASSERT_TRUE(session().waitForFocus(question));
        session().key(QStringLiteral("alt+y"));
    }

    QString applications() {
        return session().home() + QStringLiteral("/.local/share/applications");
    }

    // The menu entry of that name ("Kedo.exe") in the user's applications folder, or empty.
    QString entryNamed(const QString& name) {
        QString found;
        Desktop::poll([&] {
            const QDir dir(applications());
            for (const QString& entry : dir.entryList({QStringLiteral("*.desktop")}))
                if (Session::readFile(dir.filePath(entry))
                        .contains("\nName=" + name.toUtf8() + "\n"))
                    found = dir.filePath(entry);
            return !found.isEmpty();
        });
        return found;
    }

    // A first install that files its items under the group "Earlier"; the program manager it
    // started runs on for what follows.
    void installEarlier(const QString& disk) {
        const QString first = session().file(QStringLiteral("first"));
        ASSERT_TRUE(QDir().mkpath(first));
        Desktop::Program& earlier = install(disk, first, "Earlier");
        ASSERT_EQ(earlier.waitForExit(), 0) << earlier.describe().toStdString();
        ASSERT_FALSE(entryNamed(QStringLiteral("Kedo.hlp")).isEmpty())
            << "the first install filed no items";
    }

    // The program manager of the disk, started from folder before the installer runs, as a
    // desktop session starts its services: it runs once it owns its name on the session bus.
    void startProgramManager(const QString& disk, const QString& folder) {
        Desktop::Program& progman =
            session().start(disk + QStringLiteral("/progman"), {}, QProcessEnvironment(),
                            {QStringLiteral("env"), QStringLiteral("--chdir=") + folder});
        EXPECT_TRUE(Desktop::poll([&] {
                        QByteArray reply;
                        session().tool(QStringLiteral("dbus-send"),
                                       {QStringLiteral("--session"),
                                        QStringLiteral("--print-reply"),
                                        QStringLiteral("--dest=org.freedesktop.DBus"),
                                        QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                        QStringLiteral("string:org.kedo.Dde.PROGMAN")},
                                       &reply, 5000);
                        return reply.contains("boolean true") || !progman.running();
                    }) &&
                    progman.running())
            << progman.describe().toStdString();
    }

    // Every file of the user's menus (groups, their menus, their items) and its bytes.
    std::map<QString, QByteArray> menuFiles() {
        std::map<QString, QByteArray> files;
        for (const char* folder : {"/.local/share", "/.config/menus"}) {
            QDirIterator it(session().home() + QLatin1String(folder), QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files[path] = Session::readFile(path);
            }
        }
        return files;
    }

    // Every file of the user's menus as it was; fails with the files added or changed.
    void expectMenusAsBefore(const std::map<QString, QByteArray>& before) {
        const std::map<QString, QByteArray> after = menuFiles();
        for (const auto& [path, bytes] : after) {
            const auto was = before.find(path);
            if (was == before.end())
                ADD_FAILURE() << path.toStdString() << " was added:\n" << bytes.toStdString();
            else if (was->second != bytes)
                ADD_FAILURE() << path.toStdString() << " changed from\n"
                              << was->second.toStdString() << "to\n"
                              << bytes.toStdString();
        }
        EXPECT_EQ(after.size(), before.size()) << "menu files were removed";
    }

    // The error box that setup shows over its window (both carry the application's title):
    // once it has the focus, Return closes it and the window has the focus again; false when
    // no box came.
    bool closeErrorBox() {
        const Desktop::Window window = session().waitForWindow(QStringLiteral("^Kedo Setup$"));
        Desktop::Window box;
        const bool shown = Desktop::poll([&] {
            for (const Desktop::Window w : session().visibleWindows(QStringLiteral("^Kedo Setup$")))
                if (w != window)
                    box = w;
            return bool(box);
        });
        if (!shown || !session().waitForFocus(box))
            return false;
        session().key(QStringLiteral("Return"));
        return session().waitForFocus(window);
    }

    // Starts a menu entry as the desktop's menu does (GLib's launcher), from the home folder.
    bool launch(const QString& entry) {
        return session().tool(QStringLiteral("gio"), {QStringLiteral("launch"), entry}, nullptr,
                              Desktop::kWaitMs, QByteArray(), session().home());
    }
};

} // namespace

TEST_F(Setup, InstallsIntoANewFolderAndFilesTheMenuItems) {
    const QString disk = makeDisk();
    const QString target = session().file(QStringLiteral("installed"));
    Desktop::Program& setup = install(disk, target);
    confirmNewFolder();

    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    QString why;
    EXPECT_TRUE(session().waitForFile(target + QStringLiteral("/kedo.exe"), kProgram, &why))
        << why.toStdString();
    EXPECT_TRUE(session().waitForFile(target + QStringLiteral("/kedo.hlp"), kHelp, &why))
        << why.toStdString();
    // The mark-up checker beside the program, where the editor looks for it.
    EXPECT_TRUE(session().waitForFile(target + QStringLiteral("/kedo-check"), builtChecker(), &why))
        << why.toStdString();
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/kedo-check")).isExecutable());

    // The program manager keeps the group as menu entries in the user's data folder.
    const QDir dir(applications());
    const QByteArray command = (target + QStringLiteral("/kedo.exe")).toUtf8();
    EXPECT_TRUE(Desktop::poll([&] {
        for (const QString& entry : dir.entryList({QStringLiteral("*.desktop")}))
            if (Session::readFile(dir.filePath(entry)).contains(command))
                return true;
        return false;
    })) << "no menu entry starts "
        << target.toStdString() << "/kedo.exe; "
        << dir.entryList().join(QLatin1Char(' ')).toStdString();
}

TEST_F(Setup, AGroupNameOfBlanksIsRefusedAndNoItemLandsInAnEarlierGroup) {
    const QString disk = makeDisk();
    installEarlier(disk);
    const std::map<QString, QByteArray> before = menuFiles();
    const QString second = session().file(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(second));

    Desktop::Program& setup = install(disk, second, "   ");
    const Desktop::Window refusal = session().waitForWindow(QStringLiteral("^setup$"));
    EXPECT_TRUE(refusal) << "no message refused the group name; " << setup.describe().toStdString();
    if (refusal) {
        ASSERT_TRUE(session().waitForFocus(refusal));
        session().key(QStringLiteral("Return"));
        const Desktop::Window window = session().waitForWindow(QStringLiteral("^Kedo Setup$"));
        ASSERT_TRUE(session().waitForFocus(window));
        session().key(QStringLiteral("alt+c"));
    }
    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    EXPECT_FALSE(QFileInfo::exists(second + QStringLiteral("/kedo.exe")))
        << "the refused install copied the program";
    expectMenusAsBefore(before);
}

TEST_F(Setup, AnItemSentInAnotherConversationLandsInNoGroup) {
    installEarlier(makeDisk());
    const std::map<QString, QByteArray> before = menuFiles();
    // Another client of the program manager adds an item without making a group first.
    QByteArray reply;
    EXPECT_TRUE(session().tool(QStringLiteral("dbus-send"),
                               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                QStringLiteral("--dest=org.kedo.Dde.PROGMAN"),
                                QStringLiteral("/org/kedo/Dde/PROGMAN"),
                                QStringLiteral("org.kedo.Dde.Conversation.Execute"),
                                QStringLiteral("string:[AddItem(/bin/true,Stray)]")},
                               &reply))
        << reply.toStdString();
    // The program manager handles its calls in order: once it answers this one, the item above
    // is filed if it ever will be.
    EXPECT_TRUE(session().tool(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.kedo.Dde.PROGMAN"), QStringLiteral("/org/kedo/Dde/PROGMAN"),
         QStringLiteral("org.kedo.Dde.Conversation.Request"), QStringLiteral("string:Progman")},
        &reply));
    expectMenusAsBefore(before);
}

TEST_F(Setup, ARelativeFolderGivesMenuItemsThatWorkFromAnywhere) {
    // The editor writes where it was started from, and the help file's viewer what it shows.
    const QString started = session().file(QStringLiteral("started.txt"));
    const QString shown = session().file(QStringLiteral("shown.txt"));
    const QString disk = makeDisk("#!/bin/sh\npwd > '" + QFile::encodeName(started) + "'\n");
    const QString viewer = session().file(QStringLiteral("viewer"));
    Session::writeFile(viewer,
                       "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(shown) + "'\n");
    ASSERT_TRUE(QFile::setPermissions(viewer, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    // The user's viewer of HTML documents, as the desktop's file associations name it.
    QDir().mkpath(applications());
    Session::writeFile(applications() + QStringLiteral("/test-viewer.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" +
                           QFile::encodeName(viewer) + " %f\nMimeType=text/html;\n");
    Session::writeFile(session().home() + QStringLiteral("/.config/mimeapps.list"),
                       "[Default Applications]\ntext/html=test-viewer.desktop\n");

    // The program manager already runs, from the home folder; the installer runs from the
    // test's folder, and the folder typed relative is made there.
    startProgramManager(disk, session().home());
    Desktop::Program& setup = install(disk, QStringLiteral("rel"));
    confirmNewFolder();
    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    const QString folder = session().file(QStringLiteral("rel"));
    QString why;
    ASSERT_TRUE(session().waitForFile(folder + QStringLiteral("/kedo.hlp"), kHelp, &why))
        << why.toStdString();

    const QString program = entryNamed(QStringLiteral("Kedo.exe"));
    const QString help = entryNamed(QStringLiteral("Kedo.hlp"));
    ASSERT_FALSE(program.isEmpty() || help.isEmpty()) << "the items were not filed";
    EXPECT_TRUE(Session::readFile(program).contains(
        "\nExec=" + QFile::encodeName(folder + QStringLiteral("/kedo.exe")) + "\n"))
        << Session::readFile(program).toStdString();
    EXPECT_TRUE(launch(program)) << Session::readFile(program).toStdString();
    EXPECT_TRUE(session().waitForFile(started, QFile::encodeName(session().home()) + "\n", &why))
        << why.toStdString();
    EXPECT_TRUE(launch(help)) << Session::readFile(help).toStdString();
    EXPECT_TRUE(
        session().waitForFile(shown, QFile::encodeName(folder + QStringLiteral("/kedo.hlp")), &why))
        << why.toStdString();
}

// A pipe where the disk should hold the program file is a damaged disk: setup says so and stays
// for another try or Cancel, instead of waiting for the pipe for good.
TEST_F(Setup, APipeOnTheDiskIsReportedAsADamagedDisk) {
    const QString disk = makeDisk();
    ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/kedo.ex_")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(disk + QStringLiteral("/kedo.ex_")).constData(), 0600), 0);
    const QString target = session().file(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    Desktop::Program& setup = install(disk, target);
    EXPECT_TRUE(closeErrorBox()) << "no error box; " << setup.describe().toStdString();
    session().key(QStringLiteral("alt+c"));
    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/kedo.exe")));
}

// Links that someone put at the names setup and the program manager write are replaced by the
// files; what they point to is neither written nor made.
TEST_F(Setup, LinksAtTheNamesItWritesAreReplacedNotWrittenThrough) {
    const QString disk = makeDisk();
    const QString target = session().file(QStringLiteral("target"));
    const QString victims = session().file(QStringLiteral("victims"));
    ASSERT_TRUE(QDir().mkpath(target) && QDir().mkpath(victims));
    const QByteArray theirs = "the victim's own bytes\n";
    Session::writeFile(victims + QStringLiteral("/program"), theirs);
    Session::writeFile(victims + QStringLiteral("/menu"), theirs);
    ASSERT_TRUE(
        QFile::link(victims + QStringLiteral("/program"), target + QStringLiteral("/kedo.exe")));
    ASSERT_TRUE(
        QFile::link(victims + QStringLiteral("/absent"), target + QStringLiteral("/kedo.hlp")));
    QDir().mkpath(applications());
    const QString item = applications() + QStringLiteral("/kedo-progman-kedo-kedo_2eexe.desktop");
    ASSERT_TRUE(QFile::link(victims + QStringLiteral("/menu"), item));

    Desktop::Program& setup = install(disk, target);
    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    ASSERT_FALSE(entryNamed(QStringLiteral("Kedo.hlp")).isEmpty()) << "no items were filed";
    EXPECT_FALSE(entryNamed(QStringLiteral("Kedo.exe")).isEmpty());
    for (const QString& name :
         {target + QStringLiteral("/kedo.exe"), target + QStringLiteral("/kedo.hlp"), item}) {
        EXPECT_FALSE(QFileInfo(name).isSymLink()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(name).isFile()) << name.toStdString();
    }
    EXPECT_EQ(Session::readFile(target + QStringLiteral("/kedo.exe")), QByteArray(kProgram));
    EXPECT_EQ(Session::readFile(target + QStringLiteral("/kedo.hlp")), QByteArray(kHelp));
    EXPECT_TRUE(Session::readFile(item).contains("Name=Kedo.exe\n"));
    EXPECT_EQ(Session::readFile(victims + QStringLiteral("/program")), theirs);
    EXPECT_EQ(Session::readFile(victims + QStringLiteral("/menu")), theirs);
    EXPECT_FALSE(QFileInfo::exists(victims + QStringLiteral("/absent")));
}

// A group name the program manager would not keep (here one ending in a blank) is refused with
// the error box, and nothing is filed under a name that could not be found again.
TEST_F(Setup, AGroupNameEndingInABlankIsRefusedAloud) {
    const QString disk = makeDisk();
    const std::map<QString, QByteArray> before = menuFiles();
    const QString target = session().file(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    Desktop::Program& setup = install(disk, target, "Tools (new) ");
    EXPECT_TRUE(closeErrorBox()) << "the group was taken without a word; "
                                 << setup.describe().toStdString();
    session().key(QStringLiteral("alt+c"));
    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    expectMenusAsBefore(before);
}

// A disk from before the editor had its checker: the editor, its help and both items are
// installed, and a message says that the mark-up will not be checked.
TEST_F(Setup, ADiskWithoutTheCheckerInstallsTheRestAndSaysSo) {
    const QString disk = makeDisk(kProgram, false);
    const QString target = session().file(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    Desktop::Program& setup = install(disk, target);
    const Desktop::Window note = session().waitForWindow(QStringLiteral("^setup$"));
    EXPECT_TRUE(note) << "no message about the checker; " << setup.describe().toStdString();
    if (note) {
        ASSERT_TRUE(session().waitForFocus(note));
        session().key(QStringLiteral("Return"));
    }
    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    EXPECT_EQ(Session::readFile(target + QStringLiteral("/kedo.exe")), QByteArray(kProgram));
    EXPECT_EQ(Session::readFile(target + QStringLiteral("/kedo.hlp")), QByteArray(kHelp));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/kedo-check")));
    EXPECT_FALSE(entryNamed(QStringLiteral("Kedo.exe")).isEmpty());
    EXPECT_FALSE(entryNamed(QStringLiteral("Kedo.hlp")).isEmpty());
}

#ifdef KEDO_DISK_DIR
// The disk the build makes, copied elsewhere as a user gets it: the editor it installs checks
// a page's mark-up with the checker installed beside it, and the status line counts the fault.
TEST_F(Setup, TheBuiltDiskInstallsAnEditorThatChecksTheMarkup) {
    const QString disk = session().file(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QDir built(QStringLiteral(KEDO_DISK_DIR));
    for (const QString& name : built.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built.filePath(name), disk + QLatin1Char('/') + name))
            << name.toStdString();
    ASSERT_TRUE(QFileInfo(disk + QStringLiteral("/kedochk.ex_")).isFile())
        << "the built disk has no checker: " << built.entryList().join(' ').toStdString();
    const QString target = session().file(QStringLiteral("installed"));
    Desktop::Program& setup = install(disk, target);
    confirmNewFolder();
    ASSERT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    const QString checker = target + QStringLiteral("/kedo-check");
    EXPECT_TRUE(Session::readFile(checker) ==
                Session::readFile(QStringLiteral(KEDO_DISK_STAGE_DIR "/kedo-check")))
        << "kedo-check differs from the one the disk carries";
    EXPECT_TRUE(QFileInfo(checker).isExecutable());

    const QString page = session().file(QStringLiteral("page.htm"));
    Session::writeFile(page, "<p>one <foo>x</foo> two</p>\r\n");
    const QString editor = target + QStringLiteral("/kedo.exe");
    Desktop::Program& kedo =
        session().start(editor, {page}, Desktop::AccessibleTree::withAccessibility());
    const Desktop::Window frame = session().waitForWindow(QStringLiteral("^Kedo$"));
    ASSERT_TRUE(frame) << kedo.describe().toStdString();
    // The status line's figure of the check, as a screen reader reads it.
    QString figure;
    Desktop::poll([&] {
        const Desktop::AccessibleTree tree =
            Desktop::AccessibleTree::read(session(), QStringLiteral("kedo.exe"));
        for (const size_t bar : tree.find(QStringLiteral("status bar")))
            for (const size_t i : tree.children(bar))
                if (tree.at(i).role == QStringLiteral("label"))
                    figure = tree.at(i).name;
        return figure.contains(QStringLiteral("error")) ||
               figure.contains(QStringLiteral("Check failed")) || !kedo.running();
    });
    EXPECT_TRUE(figure.contains(QStringLiteral("error")) &&
                !figure.contains(QStringLiteral("Check failed")))
        << "the status line says \"" << figure.toStdString() << "\"";
    ASSERT_TRUE(session().waitForFocus(frame));
    session().key(QStringLiteral("ctrl+q"));
    EXPECT_EQ(kedo.waitForExit(), 0) << kedo.describe().toStdString();
}
#endif

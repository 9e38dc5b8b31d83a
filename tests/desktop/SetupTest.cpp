// The installer run from a disk of its own, as a user runs it: the folder typed, the question
// to create it answered, Enter for Install. It starts the program manager on the session bus
// itself, and the files it expands and the menu item it leaves are what is judged.
#include "Desktop.h"

#include <QDir>
#include <QFile>

using Desktop::Session;

namespace {

class Setup : public Desktop::DesktopTest {
protected:
    // A disk: the installer and the program manager with the editor's two files, which are
    // copied as they stand when they are not compressed.
    QString makeDisk() {
        const QString disk = session().file(QStringLiteral("disk"));
        QDir().mkpath(disk);
        for (const char* program : {"setup", "progman"})
            EXPECT_TRUE(QFile::copy(Session::binDir() + QLatin1Char('/') + program,
                                    disk + QLatin1Char('/') + program));
        Session::writeFile(disk + QStringLiteral("/kedo.ex_"), kProgram);
        Session::writeFile(disk + QStringLiteral("/kedo.hl_"), kHelp);
        return disk;
    }
    static constexpr const char* kProgram = "#!/bin/sh\necho pretend editor\n";
    static constexpr const char* kHelp = "<html><title>Help</title></html>\n";
};

} // namespace

TEST_F(Setup, InstallsIntoANewFolderAndFilesTheMenuItems) {
    const QString disk = makeDisk();
    Desktop::Program& setup = session().start(disk + QStringLiteral("/setup"));
    const Desktop::Window window = session().waitForWindow(QStringLiteral("^Kedo Setup$"));
    ASSERT_TRUE(window) << setup.describe().toStdString();
    ASSERT_TRUE(session().waitForFocus(window));

    const QString target = session().file(QStringLiteral("installed"));
    session().key(QStringLiteral("ctrl+a"));
    session().type(target);
    session().key(QStringLiteral("Return"));
    const Desktop::Window question = session().waitForWindow(QStringLiteral("^Confirm$"));
    ASSERT_TRUE(question) << "no question to create the folder";
    ASSERT_TRUE(session().waitForFocus(question));
    session().key(QStringLiteral("alt+y"));

    EXPECT_EQ(setup.waitForExit(), 0) << setup.describe().toStdString();
    QString why;
    EXPECT_TRUE(session().waitForFile(target + QStringLiteral("/kedo.exe"), kProgram, &why))
        << why.toStdString();
    EXPECT_TRUE(session().waitForFile(target + QStringLiteral("/kedo.hlp"), kHelp, &why))
        << why.toStdString();

    // The program manager keeps the group as menu entries in the user's data folder.
    const QDir applications(session().home() + QStringLiteral("/.local/share/applications"));
    const QByteArray command = (target + QStringLiteral("/kedo.exe")).toUtf8();
    EXPECT_TRUE(Desktop::poll([&] {
        for (const QString& entry : applications.entryList({QStringLiteral("*.desktop")}))
            if (Session::readFile(applications.filePath(entry)).contains(command))
                return true;
        return false;
    })) << "no menu entry starts "
        << target.toStdString() << "/kedo.exe; "
        << applications.entryList().join(QLatin1Char(' ')).toStdString();
}

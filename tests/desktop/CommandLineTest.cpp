// Files named on the command line, as a launcher or a file manager's "Open With" passes them:
// a first start opens them as File > Open does; a later start hands them to the running copy,
// which opens them and comes to the front, while the later start ends. Judged by the bytes
// each page's save writes, in the windows that opened.
#include "KedoDesktop.h"

#include <QDir>
#include <QFile>
#include <QUrl>

using Desktop::Session;
using Desktop::Window;

namespace {

class CommandLine : public KedoTest {
protected:
    // Types into the active page and saves it; then the page's file must hold typed + was.
    void typeAndSave(const QString& typed, const QString& path, const QByteArray& was) {
        session().type(typed);
        session().key(QStringLiteral("ctrl+s"));
        QString why;
        EXPECT_TRUE(session().waitForFile(path, typed.toUtf8() + was, &why))
            << path.toStdString() << ": " << why.toStdString();
    }

    // A page of the test's own, in folder (made when missing).
    QString page(const QString& folder, const QString& name, const QByteArray& bytes) {
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        Session::writeFile(path, bytes);
        return path;
    }

    // The editor started again, from folder, with args; it must end at once with 0.
    void startAgain(const QString& folder, const QStringList& args) {
        Desktop::Program& again =
            session().start(installedKedo(), args, QProcessEnvironment(),
                            {QStringLiteral("env"), QStringLiteral("--chdir=") + folder});
        EXPECT_EQ(again.waitForExit(), 0) << again.describe().toStdString();
    }
};

} // namespace

TEST_F(CommandLine, TheFilesNamedOpenInTheFirstCopy) {
    // A path relative to where the editor starts (the test's folder), and a file: URL with an
    // escaped blank and letters beyond ASCII, as a desktop's launcher writes one.
    const QString relative =
        page(session().file(QString()), QStringLiteral("first.htm"), "one\r\n");
    const QString other =
        page(session().file(QStringLiteral("sub")), QStringLiteral("second päge.htm"), "two\r\n");
    KedoStart how;
    how.args = {QStringLiteral("first.htm"),
                QUrl::fromLocalFile(other).toString(QUrl::FullyEncoded)};
    ASSERT_TRUE(how.args.at(1).contains(QLatin1String("%20"))) << how.args.at(1).toStdString();
    startKedo(how);
    ASSERT_TRUE(Desktop::poll([&] { return pageOpen(); })) << "no page opened";

    // The last file named is the active page; closing it leaves the first.
    typeAndSave(QStringLiteral("b"), other, "two\r\n");
    session().key(QStringLiteral("ctrl+w"));
    typeAndSave(QStringLiteral("a"), relative, "one\r\n");
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(CommandLine, ALaterStartHandsItsFilesToTheRunningCopy) {
    startKedo();
    // The second start runs in a folder of its own: its relative name is its folder's file, not
    // the one of that name where the first copy runs.
    const QString elsewhere = session().file(QStringLiteral("elsewhere"));
    const QString named = page(elsewhere, QStringLiteral("rel.htm"), "named\r\n");
    const QString decoy = page(session().file(QString()), QStringLiteral("rel.htm"), "decoy\r\n");
    const QString byUrl =
        page(session().file(QStringLiteral("url dir")), QStringLiteral("u.htm"), "url\r\n");

    // Another program has the keyboard when the second start comes.
    Desktop::Program& other = session().start(QStringLiteral(KEDO_BIN_DIR "/dragsource"), {named});
    const Window otherWindow = session().waitForWindow(QStringLiteral("^Drag Source$"));
    ASSERT_TRUE(otherWindow) << other.describe().toStdString();
    ASSERT_TRUE(session().waitForFocus(otherWindow));

    startAgain(elsewhere, {QStringLiteral("rel.htm"), QUrl::fromLocalFile(byUrl).toString()});
    ASSERT_TRUE(session().waitForFocus(frame())) << "the running copy did not come to the front; "
                                                 << session().describeDisplay().toStdString();
    EXPECT_EQ(session().visibleWindows(QStringLiteral("^Kedo$")).size(), 1u)
        << "a second frame was shown";
    typeAndSave(QStringLiteral("u"), byUrl, "url\r\n");
    session().key(QStringLiteral("ctrl+w"));
    typeAndSave(QStringLiteral("n"), named, "named\r\n");
    EXPECT_EQ(Session::readFile(decoy), QByteArray("decoy\r\n"));

    // A start without files only brings the frame forward.
    session().key(QStringLiteral("ctrl+w"));
    startAgain(elsewhere, {});
    EXPECT_TRUE(session().waitForFocus(frame()));
    EXPECT_FALSE(pageOpen());
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

// The desktop entry as it is installed, started by GLib's launcher with a file, as a file
// manager's "Open With" starts it.
TEST_F(CommandLine, TheDesktopEntryPassesTheFileItIsOpenedWith) {
    const QString opened =
        page(session().file(QStringLiteral("site")), QStringLiteral("page.html"), "opened\r\n");
    QByteArray entry = Session::readFile(QStringLiteral(KEDO_DESKTOP_ENTRY_TEMPLATE));
    ASSERT_TRUE(entry.contains("@KEDO_EXEC@")) << entry.toStdString();
    entry.replace("@KEDO_EXEC@", QFile::encodeName(installedKedo()));
    const QString file = session().file(QStringLiteral("org.kedo.Kedo.desktop"));
    Session::writeFile(file, entry);
    ASSERT_TRUE(session().tool(QStringLiteral("gio"), {QStringLiteral("launch"), file, opened}));
    const Window frameWindow = session().waitForWindow(QStringLiteral("^Kedo$"));
    ASSERT_TRUE(frameWindow) << session().describeDisplay().toStdString();
    ASSERT_TRUE(session().waitForFocus(frameWindow));
    ASSERT_TRUE(Desktop::poll(
        [&] { return session().visibleWindows(QStringLiteral("^Kedo$")).size() == 1; }));
    session().type(QStringLiteral("o"));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(opened, "oopened\r\n", &why)) << why.toStdString();
    // The launcher's editor is no program of the session's: it is ended as a user ends it.
    session().key(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(session().waitForNoWindow(QStringLiteral("^Kedo$")));
}

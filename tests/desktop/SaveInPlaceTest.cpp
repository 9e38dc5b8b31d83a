// Saving a page whose file cannot simply be replaced by a new one: a writable file in a folder
// the user may not write, a file with a second name, a file of another owner. The page's new
// bytes reach the file itself, under every name, and the file stays the user's as it was.
#include "KedoDesktop.h"

#include <QDir>
#include <QScopeGuard>
#include <sys/stat.h>
#include <unistd.h>

using Desktop::Session;

namespace {

const QByteArray kOld = "old page\r\n";
const QByteArray kNew = "new " + kOld;

struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

class SaveInPlace : public KedoTest {
protected:
    // Opens the page, types at its start and saves it from the File menu.
    void editAndSave(const QString& path) {
        openPage(path);
        session().type(QStringLiteral("new "));
        save();
    }
};

} // namespace

TEST_F(SaveInPlace, AWritableFileInAFolderTheUserMayNotWrite) {
    const QString folder = session().file(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.htm");
    Session::writeFile(path, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto writable =
        qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    // Root writes into any folder: the editor runs with an ordinary user's permissions.
    KedoStart how;
    how.asOrdinaryUser = true;
    startKedo(how);
    editAndSave(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, kNew, &why)) << why.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")})
        << "something was left in the folder";
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(SaveInPlace, EveryNameOfAFileWithTwoShowsTheNewPage) {
    const QString path = session().file(QStringLiteral("page.htm"));
    const QString other = session().file(QStringLiteral("other-name.htm"));
    Session::writeFile(path, kOld);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    startKedo();
    editAndSave(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, kNew, &why)) << why.toStdString();
    EXPECT_TRUE(session().waitForFile(other, kNew, &why)) << why.toStdString();
    EXPECT_EQ(statOf(path).st_ino, statOf(other).st_ino) << "the two names part";
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(SaveInPlace, AFileOfAnotherOwnerThatTheUserMayWriteKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner and group needs root";
    const QString path = session().file(QStringLiteral("page.htm"));
    Session::writeFile(path, kOld);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // A user who may write the file but not give a new one its owner.
    KedoStart how;
    how.asOrdinaryUser = true;
    startKedo(how);
    editAndSave(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, kNew, &why)) << why.toStdString();
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, uid_t(12345));
    EXPECT_EQ(st.st_gid, gid_t(23456));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

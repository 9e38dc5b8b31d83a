// Saving a page whose file cannot simply be replaced by a new one: a writable file in a folder
// the user may not write, a file with a second name, a file of another owner. The page's new
// bytes reach the file itself, under every name, and the file stays the user's as it was; and
// a save killed half-way is undone by the next start, which says so.
#include "Accessible.h"
#include "KedoDesktop.h"

#include <QDir>
#include <QScopeGuard>
#include <csignal>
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

// The process is stopped (by a SIGSTOP), as the state letter of /proc/<pid>/stat says.
bool stopped(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype at = line.lastIndexOf(')');
    return at > 0 && line.size() > at + 2 && line[at + 2] == 'T';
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

namespace {

// Why the page is written in place.
enum class InPlace { SecondName, FolderNotWritable };

struct KilledCase {
    const char* name;
    InPlace why;
};

void PrintTo(const KilledCase& c, std::ostream* os) {
    *os << c.name;
}

class KilledSave : public SaveInPlace, public ::testing::WithParamInterface<KilledCase> {};

} // namespace

TEST_P(KilledSave, IsUndoneByTheNextStartWhichSaysSo) {
    const InPlace kind = GetParam().why;
    const QString folder = session().file(QStringLiteral("pages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.htm");
    // Every name the file has: the page's, and a second one, or nothing in a folder that takes
    // no new name.
    const QString other =
        kind == InPlace::SecondName ? session().file(QStringLiteral("other.htm")) : path;
    // Several of the blocks a save writes at a time.
    QByteArray old;
    for (int i = 0; old.size() < 1024 * 1024; ++i)
        old += "<P>old line " + QByteArray::number(i) + "</P>\r\n";
    const QByteArray saved = "new " + old;
    Session::writeFile(path, old);
    if (kind == InPlace::SecondName)
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                  0);
    else
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto writable =
        qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    // The program stops itself once the first block of the page is in the file.
    KedoStart how;
    how.extra.insert(QStringLiteral("KEDO_TEST_STOP_MID_WRITE"), QStringLiteral("1"));
    how.asOrdinaryUser = true; // root would write into any folder
    startKedo(how);
    editAndSave(path);
    ASSERT_TRUE(Desktop::poll([&] { return stopped(kedo().pid()) || !kedo().running(); }));
    ASSERT_TRUE(stopped(kedo().pid())) << kedo().describe().toStdString();
    // Neither the old page nor the new one, under both names.
    const QByteArray half = Session::readFile(other);
    EXPECT_TRUE(half.startsWith("new ")) << Desktop::describeBytes(half).toStdString();
    EXPECT_NE(half, saved);
    kedo().sendSignal(SIGKILL);
    ASSERT_EQ(kedo().waitForExit(), 128 + SIGKILL) << kedo().describe().toStdString();

    // The next start has put the old page back before anything else, and says so.
    how.extra = Desktop::AccessibleTree::withAccessibility();
    ASSERT_TRUE(startKedoWithDialog(QStringLiteral("kedo"), how));
    EXPECT_EQ(Session::readFile(path), old);
    EXPECT_EQ(Session::readFile(other), old);
    const QString said = QStringLiteral("Kedo ended while it was saving \"%1\", before the save "
                                        "was finished. The file's old content has been put back")
                             .arg(path);
    Desktop::AccessibleTree tree;
    EXPECT_TRUE(Desktop::poll([&] {
        tree = Desktop::AccessibleTree::read(session(), QStringLiteral("kedo"));
        for (const Desktop::Accessible& a : tree.objects())
            if (a.name.startsWith(said))
                return true;
        return false;
    })) << tree.text().toStdString();
    session().key(QStringLiteral("Return"));
    // The page as it was being saved is in its recovery copy.
    ASSERT_TRUE(waitForDialog(QStringLiteral("Recover Pages")));
    session().key(QStringLiteral("Return"));
    backToFrame();
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, saved, &why)) << why.toStdString();
    EXPECT_TRUE(session().waitForFile(other, saved, &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(QDir(session().home() + QStringLiteral("/.local/state/kedo/saving"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList())
        << "the old content was left in the state folder";
}

INSTANTIATE_TEST_SUITE_P(
    WrittenInPlace, KilledSave,
    ::testing::Values(KilledCase{"ASecondName", InPlace::SecondName},
                      KilledCase{"AFolderTheUserMayNotWrite", InPlace::FolderNotWritable}),
    [](const ::testing::TestParamInfo<KilledCase>& info) { return std::string(info.param.name); });

// Writing a file's new content: in a folder we may not write, through every hard link, keeping
// owner, group and mode, and never leaving a half-written file when a write fails.
#include "SafeFile.h"
#include "Errors.h"
#include "FileSizeLimit.h"
#include "SaveNote.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Serves as both the user and the group number.
constexpr uid_t kNobody = 65534;

// A failed stat is reported but does not stop the test; the caller then gets a struct of zeros.
struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// A failed ASSERT leaves only this helper, not the test that called it, and it needs the void
// return type.
void chownTo(const QString& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
}

void chmodTo(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Root may write anywhere; to see what an ordinary user meets, a test run as root acts as
// nobody while this lives, with a state folder of nobody's own. Run as an ordinary user it
// changes nothing.
class AsOrdinaryUser {
public:
    // The order matters: the state folder is given away and the groups are dropped while still
    // root, and the user is switched last, because after seteuid the right to change groups is
    // gone. Only the effective ids change, so the real user stays root and the destructor can
    // switch back.
    AsOrdinaryUser() {
        if (geteuid() != 0)
            return;
        m_oldState = qgetenv("XDG_STATE_HOME");
        EXPECT_EQ(::chown(QFile::encodeName(m_state.path()).constData(), kNobody, kNobody), 0);
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
        // Called with a size of 0, getgroups only returns the number of groups, which sizes the
        // vector for the second call.
        m_groups.resize(size_t(getgroups(0, nullptr)));
        getgroups(int(m_groups.size()), m_groups.data());
        m_switched = setgroups(0, nullptr) == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0;
        EXPECT_TRUE(m_switched);
    }
    // Goes back in the opposite order: the user first, since only root may set the group and the
    // group list. The members are destroyed after this body, so the state folder that belongs to
    // nobody is removed with root's rights again.
    ~AsOrdinaryUser() {
        if (!m_switched)
            return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
        EXPECT_EQ(setgroups(m_groups.size(), m_groups.data()), 0);
        qputenv("XDG_STATE_HOME", m_oldState);
    }
    // True when the files a test makes belong to root and must be handed to nobody first. Ask
    // before an AsOrdinaryUser exists: while one is acting as nobody, the effective user is no
    // longer 0 and the answer turns false.
    static bool needsOwnership() { return geteuid() == 0; }

private:
    QTemporaryDir m_state;
    QByteArray m_oldState;
    std::vector<gid_t> m_groups;
    bool m_switched = false;
};

// One whole save. An exception from any of the three calls goes on to the caller, and the SafeFile
// is destroyed on the way without a finished commit.
void writeThrough(const QString& path, const QByteArray& bytes) {
    SafeFile file(path);
    file.open();
    file.write(bytes.constData(), bytes.size());
    file.commit();
}

struct SafeFileTest : ::testing::Test {
    void SetUp() override {
        // QTemporaryDir makes its folder for the owner alone, which is why the mode is widened
        // below.
        ASSERT_TRUE(dir.isValid());
        // Others may pass through, so that the tests acting as nobody reach their files.
        chmodTo(dir.path(), 0755);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SafeFileTest, AWritableFileInAFolderWeMayNotWriteIsWrittenInPlace) {
    const QString folder = path(QStringLiteral("ro"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
    const QString page = folder + QStringLiteral("/page.htm");
    writeAll(page, "old page");
    if (AsOrdinaryUser::needsOwnership()) {
        chownTo(folder, kNobody, kNobody);
        chownTo(page, kNobody, kNobody);
    }
    // The modes are set after the owners, and the folder is closed last, once the page is in it:
    // an ordinary user could not create the page in a folder of mode 0555.
    chmodTo(page, 0644);
    chmodTo(folder, 0555);
    {
        AsOrdinaryUser user;
        EXPECT_NO_THROW(writeThrough(page, "new page, longer than the old one"));
        // A new file cannot be made there, and nothing is left behind trying.
        EXPECT_THROW(writeThrough(folder + QStringLiteral("/new.htm"), "x"), EFCreateError);
    }
    EXPECT_EQ(readAll(page), QByteArray("new page, longer than the old one"));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});
    // Without write permission on the folder an ordinary user could not delete the page, and the
    // temporary folder would stay behind.
    chmodTo(folder, 0755);
}

TEST_F(SafeFileTest, EveryNameOfAFileSeesTheNewContent) {
    const QString a = path(QStringLiteral("a.htm"));
    const QString b = path(QStringLiteral("b.htm"));
    writeAll(a, "old content of both names");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    // The new content is shorter, 3 bytes against 25, so the file must also be cut to length:
    // leftover old bytes would fail the comparisons below.
    writeThrough(a, "new");
    EXPECT_EQ(readAll(a), QByteArray("new"));
    EXPECT_EQ(readAll(b), QByteArray("new"));
    // Renaming a new file over a.htm would give it another inode and leave b.htm with the old
    // content; one inode with two links shows that the file itself was written.
    EXPECT_EQ(statOf(a).st_ino, statOf(b).st_ino);
    EXPECT_EQ(statOf(a).st_nlink, nlink_t(2));
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    const QString page = path(QStringLiteral("page.htm"));
    writeAll(page, "old");
    chownTo(page, 12345, 23456);
    // The mode is set after the owner because a chown may clear the set-ID bits. 02640 includes
    // the set-group-ID bit, which a copy of the plain permissions alone would lose.
    chmodTo(page, 02640);
    writeThrough(page, "new");
    const struct stat st = statOf(page);
    EXPECT_EQ(readAll(page), QByteArray("new"));
    EXPECT_EQ(st.st_uid, uid_t(12345));
    EXPECT_EQ(st.st_gid, gid_t(23456));
    // The mask takes off the file type bits that st_mode also carries and keeps the permissions
    // with the set-ID and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, mode_t(02640));
}

TEST_F(SafeFileTest, AFileOfAnotherOwnerThatWeMayWriteKeepsItsOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another owner needs root to make";
    const QString folder = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    // Nobody may create and rename files here, so replacing the page would be possible, but the
    // new file would belong to nobody, who cannot give it to root. The owner checked below
    // therefore holds only if the page is written in place.
    chmodTo(folder, 0777);
    const QString page = folder + QStringLiteral("/page.htm");
    writeAll(page, "old");
    chownTo(page, 0, 0);
    chmodTo(page, 0666);
    {
        AsOrdinaryUser user;
        writeThrough(page, "new from nobody");
    }
    const struct stat st = statOf(page);
    EXPECT_EQ(readAll(page), QByteArray("new from nobody"));
    EXPECT_EQ(st.st_uid, uid_t(0));
    EXPECT_EQ(st.st_gid, gid_t(0));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});
}

TEST_F(SafeFileTest, AFailedWriteLeavesTheOldContent) {
    const QByteArray old(100, 'o');
    // Past the limit, while the note of the old content (its path and bytes) stays below it.
    const QByteArray longer(4000, 'n');
    struct Case {
        const char* name;
        bool hardLink; // written in place
    };
    // The same failure on both ways of writing: a file with one name is replaced, one with a
    // second hard link is written in place and has to be restored.
    for (const Case c : {Case{"replaced", false}, Case{"in place", true}}) {
        SCOPED_TRACE(c.name);
        const QString page = path(QStringLiteral("page.htm"));
        const QString other = path(QStringLiteral("other.htm"));
        // Each round starts with a new file of one name; link would fail if other.htm were still
        // there.
        QFile::remove(page);
        QFile::remove(other);
        writeAll(page, old);
        if (c.hardLink) {
            ASSERT_EQ(
                ::link(QFile::encodeName(page).constData(), QFile::encodeName(other).constData()),
                0);
        }
        {
            // The limit is gone at the end of this block, before the content is checked. The new
            // 4000 bytes pass it, the old 100 do not.
            FileSizeLimit limit(1000);
            EXPECT_THROW(writeThrough(page, longer), EWriteError);
        }
        EXPECT_EQ(readAll(page), old);
        if (c.hardLink) {
            EXPECT_EQ(readAll(other), old);
        }
        // entryList sorts by name, so other.htm has to stand before page.htm.
        QStringList expected{QStringLiteral("page.htm")};
        if (c.hardLink)
            expected.prepend(QStringLiteral("other.htm"));
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            expected);
    }
}

TEST_F(SafeFileTest, AWriteNeverCommittedIsUndone) {
    const QString page = path(QStringLiteral("page.htm"));
    const QString other = path(QStringLiteral("other.htm"));
    writeAll(page, "old content");
    // The second name forces the write in place, so the destructor has to put old bytes back;
    // dropping an unfinished new file would not be enough.
    ASSERT_EQ(::link(QFile::encodeName(page).constData(), QFile::encodeName(other).constData()), 0);
    {
        SafeFile file(page);
        file.open();
        file.write("half", 4);
    }
    EXPECT_EQ(readAll(page), QByteArray("old content"));
}

TEST_F(SafeFileTest, OnlyARegularFileIsWritten) {
    // Opening a pipe to write normally waits for a reader, and there is none here, so the type has
    // to be found out without such an open.
    const QString pipe = path(QStringLiteral("pipe.htm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    try {
        writeThrough(pipe, "x");
        ADD_FAILURE() << "a pipe was written";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot create file %1: it is not a regular file").arg(pipe));
    }
    // The pipe must still be a pipe: a regular file renamed over it would also exist, but isFile
    // would be true.
    EXPECT_TRUE(QFileInfo(pipe).exists());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

TEST_F(SafeFileTest, AWriteInPlaceKeepsTheOldContentInTheStateFolderUntilItIsOnDisk) {
    const QString page = path(QStringLiteral("page.htm"));
    const QString other = path(QStringLiteral("other.htm"));
    // 12 bytes repeated 1000 times, 12000 in all, so that the note is checked with more than a few
    // bytes.
    const QByteArray old = QByteArray("<P>old</P>\r\n").repeated(1000);
    writeAll(page, old);
    ASSERT_EQ(::link(QFile::encodeName(page).constData(), QFile::encodeName(other).constData()), 0);
    // Reads the folder anew on each call; a folder that does not exist yet gives an empty list.
    const auto notes = [] {
        return QDir(SaveNote::folder()).entryList(QDir::Files | QDir::Hidden);
    };
    {
        SafeFile file(page);
        file.open();
        // Before the first byte of the file changes, the old ones are on disk elsewhere.
        ASSERT_EQ(notes().size(), 1);
        EXPECT_TRUE(readAll(SaveNote::folder() + QLatin1Char('/') + notes()[0]).contains(old));
        file.write("new", 3);
        // The bytes are in the file before the commit, which shows that the write goes straight
        // into it. Only the first three are compared, as the old tail may still follow.
        EXPECT_EQ(readAll(page).left(3), QByteArray("new"));
        file.commit();
    }
    EXPECT_EQ(readAll(other), QByteArray("new"));
    // Once the commit has succeeded the note is no longer needed and must be gone.
    EXPECT_EQ(notes(), QStringList());
}

TEST_F(SafeFileTest, AFileThatMustBeWrittenInPlaceIsNotWrittenWhenItsOldContentCannotBeKept) {
    const QString page = path(QStringLiteral("page.htm"));
    const QString other = path(QStringLiteral("other.htm"));
    writeAll(page, "old content");
    ASSERT_EQ(::link(QFile::encodeName(page).constData(), QFile::encodeName(other).constData()), 0);
    // The state folder's place is taken by a file.
    const QString state = path(QStringLiteral("state"));
    writeAll(state, "not a folder");
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    // No folder can be made below a regular file, so there is nowhere to put the note.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    try {
        writeThrough(page, "new content");
        ADD_FAILURE() << "written without its old content kept";
    } catch (const EFCreateError& e) {
        // Only the start is compared: the reason in the brackets is left open.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Cannot create file %1: its old content cannot be kept safe while it "
                           "is written in place (")
                .arg(page)))
            << e.message().toStdString();
    }
    qputenv("XDG_STATE_HOME", oldState);
    EXPECT_EQ(readAll(page), QByteArray("old content"));
}

TEST_F(SafeFileTest, AnInPlaceWritePastTheFileSizeLimitSaysWhatBecameOfTheFile) {
    // The old content is longer than the limit: putting all of it back would fail too, where
    // the part past the limit was never touched.
    const QString page = path(QStringLiteral("page.htm"));
    const QString other = path(QStringLiteral("other.htm"));
    const QByteArray old(3000, 'o');
    writeAll(page, old);
    ASSERT_EQ(::link(QFile::encodeName(page).constData(), QFile::encodeName(other).constData()), 0);
    try {
        // Being declared inside the try block, the limit is lifted before the handler runs and the
        // page is read.
        FileSizeLimit limit(1000);
        writeThrough(page, QByteArray(5000, 'n'));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("could not be put back")))
            << e.message().toStdString();
        // The note would have to hold the old 3000 bytes, which are past the limit of 1000 too, so
        // the message is that of a file that cannot be created, as when the state folder is
        // unusable.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file %1: ").arg(page)))
            << e.message().toStdString();
    }
    EXPECT_EQ(readAll(page), old);
    // A note cut short by the limit must not stay behind either.
    EXPECT_EQ(QDir(SaveNote::folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

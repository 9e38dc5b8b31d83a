// The folder of recovery copies: private to the user, written so that a copy on disk is always
// whole, and telling the copies of runs that ended badly from those of runs still going.
#include "RecoveryStore.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// lstat looks at the name itself, so a link would show its own mode and not its target's. The mask
// drops the file type and keeps the permission bits with set-id and sticky. If the call fails the
// test is marked failed and the zeroed struct gives 0.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class RecoveryStoreTest : public ::testing::Test {
protected:
    // None of the three levels exists at first, so open() has to make them all unless a test has
    // made some beforehand.
    QString folder() const { return m_dir.filePath(QStringLiteral("state/kedo/recovery")); }
    QTemporaryDir m_dir;
};

TEST_F(RecoveryStoreTest, TheFolderIsMadePrivateAndSoAreTheCopies) {
    const mode_t oldMask = ::umask(0); // nothing of the user's mask narrows what is asked for
    RecoveryStore store(folder());
    QString why;
    // The result is kept and judged after the mask is put back: a failed ASSERT leaves the test at
    // once, and the whole process would go on with a mask of 0.
    const bool opened = store.open(&why);
    ::umask(oldMask);
    ASSERT_TRUE(opened) << why.toStdString();
    for (const char* made : {"state", "state/kedo", "state/kedo/recovery"})
        EXPECT_EQ(modeOf(m_dir.filePath(QString::fromLatin1(made))), 0700u) << made;
    const QString copy = store.copyPath(1);
    EXPECT_TRUE(copy.startsWith(folder() + QLatin1Char('/') + store.session()));
    ASSERT_TRUE(store.write(copy, "bytes", &why)) << why.toStdString();
    EXPECT_EQ(readAll(copy), "bytes");
    EXPECT_EQ(modeOf(copy), 0600u);
    EXPECT_EQ(modeOf(folder() + QLatin1Char('/') + store.session() + QStringLiteral(".lock")),
              0600u);
}

TEST_F(RecoveryStoreTest, AnOpenFolderIsMadePrivate) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Set outright, because the mode mkpath gives depends on the user's mask.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    RecoveryStore store(folder());
    ASSERT_TRUE(store.open());
    EXPECT_EQ(modeOf(folder()), 0700u);
}

TEST_F(RecoveryStoreTest, ALinkOrAFileInItsPlaceIsRefused) {
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("state/kedo"))));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), folder()));
    RecoveryStore linked(folder());
    QString why;
    EXPECT_FALSE(linked.open(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("not a folder"))) << why.toStdString();
    // Nothing was written through the link: a refused open must not leave even a lock file in the
    // folder it points to.
    EXPECT_EQ(namesIn(m_dir.filePath(QStringLiteral("elsewhere"))), QStringList());

    const QString file = m_dir.filePath(QStringLiteral("a-file"));
    writeAll(file, "x");
    RecoveryStore onFile(file);
    EXPECT_FALSE(onFile.open());
    EXPECT_EQ(readAll(file), "x");
}

TEST_F(RecoveryStoreTest, AFailedWriteLeavesThePreviousCopyWhole) {
    RecoveryStore store(folder());
    ASSERT_TRUE(store.open());
    const QString copy = store.copyPath(1);
    ASSERT_TRUE(store.write(copy, "the first copy"));
    // The file-size limit stops the second one short.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Four bytes are fewer than the 21 of the second copy, so the write fails partway. Only the
    // soft limit is lowered, since an ordinary process could not raise the hard one again.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    // The limit holds for the whole process, test output sent to a file included, so it is lifted
    // before anything is checked and could print a failure.
    const bool wrote = store.write(copy, "a second, longer copy", &why);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(copy), "the first copy");
    // The unfinished file must be cleared away too, or failed writes would pile up beside the
    // copies.
    EXPECT_EQ(namesIn(folder()).filter(QStringLiteral(".tmp")), QStringList());
}

TEST_F(RecoveryStoreTest, OnlyTheCopiesOfSessionsNotRunningAreLeftBehind) {
    RecoveryStore mine(folder());
    RecoveryStore running(folder());
    ASSERT_TRUE(mine.open());
    ASSERT_TRUE(running.open());
    QString ended;
    {
        RecoveryStore crashed(folder());
        ASSERT_TRUE(crashed.open());
        ended = crashed.session();
        // Page 12 is written before page 3, and as text "12" also sorts before "3". The order
        // expected below, 3 and then 12, therefore shows sorting by page number.
        ASSERT_TRUE(crashed.write(crashed.copyPath(12), "twelve"));
        ASSERT_TRUE(crashed.write(crashed.copyPath(3), "three"));
        // Gone without ending its session: its lock is let go, as the kernel does at a crash.
    }
    ASSERT_TRUE(mine.write(mine.copyPath(1), "mine"));
    ASSERT_TRUE(running.write(running.copyPath(1), "running"));
    // What is not a copy of ours is not looked at.
    writeAll(folder() + QStringLiteral("/notes.txt"), "notes");
    writeAll(folder() + QStringLiteral("/%1-x.copy").arg(ended), "not a page number");
    writeAll(folder() + QStringLiteral("/%1.copy").arg(ended), "no page");
    // A folder whose name has the form of a copy must be passed over as well.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("0123456789abcdef-1.copy")));

    // The copies of both open stores stay out of the list, the asking store's own among them,
    // because their sessions still hold their locks.
    const QList<RecoveryStore::Left> left = mine.leftBehind();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].path, folder() + QStringLiteral("/%1-3.copy").arg(ended));
    EXPECT_EQ(left[0].session, ended);
    EXPECT_EQ(left[0].page, 3);
    EXPECT_EQ(left[0].size, 5);
    EXPECT_EQ(left[1].page, 12);
}

TEST_F(RecoveryStoreTest, EndingASessionRemovesItsFilesAndNoOthers) {
    RecoveryStore other(folder());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.write(other.copyPath(1), "other"));
    // Taken while the other session is running, so it holds that session's copy and lock. Ending
    // the second session must bring the folder back to exactly this.
    const QStringList before = namesIn(folder());
    RecoveryStore store(folder());
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.write(store.copyPath(1), "one"));
    ASSERT_TRUE(store.write(store.copyPath(2), "two"));
    // Page 3 has no finished copy, so its temporary file has to be found by the session's name and
    // not through a list of copies.
    writeAll(store.copyPath(3) + QStringLiteral(".tmp"), "unfinished");
    store.endSession();
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(namesIn(folder()), before);
}

TEST_F(RecoveryStoreTest, TidyingClearsWhatEndedSessionsLeftBesideTheirCopies) {
    RecoveryStore mine(folder());
    ASSERT_TRUE(mine.open());
    QString withCopy, withoutCopy;
    {
        // Both sessions end without endSession(). The first leaves a copy, so its lock file stays
        // with it and just its temporary file goes; the second leaves no copy, so nothing of it
        // may remain.
        RecoveryStore a(folder()), b(folder());
        ASSERT_TRUE(a.open());
        ASSERT_TRUE(b.open());
        withCopy = a.session();
        withoutCopy = b.session();
        ASSERT_TRUE(a.write(a.copyPath(1), "kept"));
        writeAll(a.copyPath(2) + QStringLiteral(".tmp"), "never renamed");
        writeAll(b.copyPath(1) + QStringLiteral(".tmp"), "never renamed");
    }
    // The tidying session is still running, and a temporary file under its name may be a write in
    // progress, so it must stay.
    writeAll(mine.copyPath(5) + QStringLiteral(".tmp"), "being written");
    mine.tidy();
    QStringList expected{withCopy + QStringLiteral("-1.copy"), withCopy + QStringLiteral(".lock"),
                         mine.session() + QStringLiteral("-5.copy.tmp"),
                         mine.session() + QStringLiteral(".lock")};
    // Session names are known only at run time, so the expected list is put in the order in which
    // namesIn gives the folder.
    expected.sort();
    EXPECT_EQ(namesIn(folder()), expected);
    EXPECT_FALSE(namesIn(folder()).join(QLatin1Char(' ')).contains(withoutCopy));
}

} // namespace

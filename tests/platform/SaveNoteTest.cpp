// The note of a save in place: a start after a run that ended half-way through a save puts
// the old content back, or leaves a finished save as it is, and never writes a file that is
// no longer the one the note belongs to; a damaged or hostile note changes no file.
#include "SaveNote.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Outcome = SaveNote::Outcome;

namespace {

const QByteArray kOld =
    QByteArray("<P>the old page, which the save overwrites</P>\r\n").repeated(80);
const QByteArray kNew = QByteArray("<P>the new page</P>\r\n").repeated(300);

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

class SaveNotes : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(state.isValid());
        ASSERT_TRUE(files.isValid());
        m_oldState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }
    void TearDown() override {
        if (m_fd >= 0)
            ::close(m_fd);
        qputenv("XDG_STATE_HOME", m_oldState);
    }

    QString page() const { return files.filePath(QStringLiteral("page.htm")); }
    QString file(const QString& name) const { return files.filePath(name); }
    QStringList notes() const {
        return QDir(SaveNote::folder()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }
    // The page holds kOld, open for writing, and its note is kept as a save in place keeps it.
    void beginSave() {
        writeAll(page(), kOld);
        m_fd = ::open(QFile::encodeName(page()).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
        QString why;
        note = SaveNote::keep(page(), m_fd, kOld, &why);
        ASSERT_TRUE(note) << why.toStdString();
    }
    void writeNew(qsizetype size) {
        ASSERT_EQ(::pwrite(m_fd, kNew.constData(), size_t(size), 0), ssize_t(size));
    }
    // The whole new content is in the file, noted as written or not.
    void writeAllNew(bool noted) {
        writeNew(kNew.size());
        ASSERT_EQ(::ftruncate(m_fd, kNew.size()), 0);
        if (noted)
            note->written(kNew.size(), SaveNote::crc32(0, kNew.constData(), kNew.size()));
    }
    // The program ends here, as a kill would end it: the note stays, its lock goes.
    void end() {
        note.reset();
        ::close(m_fd);
        m_fd = -1;
    }

    QTemporaryDir state;
    QTemporaryDir files;
    std::unique_ptr<SaveNote> note;

private:
    QByteArray m_oldState;
    int m_fd = -1;
};

struct Interrupted {
    const char* name;
    std::function<void(SaveNotes&)> happened; // between the note and the end of the program
    Outcome::Kind kind;
    QByteArray pageAfter;  // the bytes under the page's name after the start
    QByteArray keptAside;  // the old content left for the user, or nothing
    QByteArray otherAfter; // another file the page's name may have come to lead to
};

void PrintTo(const Interrupted& c, std::ostream* os) {
    *os << c.name;
}

class Interruptions : public SaveNotes, public ::testing::WithParamInterface<Interrupted> {};

} // namespace

TEST_P(Interruptions, AreFinishedByTheNextStart) {
    const Interrupted& c = GetParam();
    writeAll(file(QStringLiteral("other.htm")), "another file of the user's");
    beginSave();
    c.happened(*this);
    end();

    const QList<Outcome> done = SaveNote::finishInterrupted();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].kind, c.kind) << done[0].message().toStdString();
    EXPECT_EQ(done[0].file, page());
    EXPECT_TRUE(done[0].message().contains(page())) << done[0].message().toStdString();
    EXPECT_EQ(readAll(page()), c.pageAfter);
    EXPECT_EQ(readAll(file(QStringLiteral("other.htm"))),
              c.otherAfter.isNull() ? QByteArray("another file of the user's") : c.otherAfter);
    if (c.keptAside.isNull()) {
        EXPECT_EQ(notes(), QStringList()) << "the note stayed";
    } else {
        ASSERT_EQ(notes().size(), 1);
        EXPECT_EQ(done[0].kept, SaveNote::folder() + QLatin1Char('/') + notes()[0]);
        EXPECT_TRUE(done[0].message().contains(done[0].kept)) << done[0].message().toStdString();
        EXPECT_EQ(readAll(done[0].kept), c.keptAside);
        EXPECT_EQ(modeOf(done[0].kept), mode_t(0600));
    }
    // Told once: the next start finds nothing more.
    EXPECT_TRUE(SaveNote::finishInterrupted().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, Interruptions,
    ::testing::Values(
        Interrupted{"BeforeTheFirstByte", [](SaveNotes&) {}, Outcome::Untouched, kOld, {}, {}},
        Interrupted{"AfterItsFirstPiece",
                    [](SaveNotes& t) { t.writeNew(1000); },
                    Outcome::PutBack,
                    kOld,
                    {},
                    {}},
        Interrupted{"AllWrittenBeforeItWasNoted",
                    [](SaveNotes& t) { t.writeAllNew(false); },
                    Outcome::PutBack,
                    kOld,
                    {},
                    {}},
        Interrupted{"AllWrittenAndNoted",
                    [](SaveNotes& t) { t.writeAllNew(true); },
                    Outcome::Finished,
                    kNew,
                    {},
                    {}},
        // Noted, but the disk kept less than was written: not the new content after all.
        Interrupted{"NotedButCutShort",
                    [](SaveNotes& t) {
                        t.writeAllNew(true);
                        ASSERT_EQ(::truncate(QFile::encodeName(t.page()).constData(), 100), 0);
                    },
                    Outcome::PutBack,
                    kOld,
                    {},
                    {}},
        Interrupted{"TheFileRemovedSince",
                    [](SaveNotes& t) {
                        t.writeNew(1000);
                        ASSERT_TRUE(QFile::remove(t.page()));
                    },
                    Outcome::Elsewhere,
                    "<missing>",
                    kOld,
                    {}},
        Interrupted{"AnotherFileUnderItsName",
                    [](SaveNotes& t) {
                        t.writeNew(1000);
                        writeAll(t.file(QStringLiteral("new.htm")), "a file made since");
                        ASSERT_EQ(::rename(QFile::encodeName(t.file(QStringLiteral("new.htm"))),
                                           QFile::encodeName(t.page())),
                                  0);
                    },
                    Outcome::Elsewhere,
                    "a file made since",
                    kOld,
                    {}},
        // Someone who may write the folder leads the name to a file of the user's: it is not
        // written through the link.
        Interrupted{"ALinkUnderItsName",
                    [](SaveNotes& t) {
                        t.writeNew(1000);
                        ASSERT_TRUE(QFile::remove(t.page()));
                        ASSERT_EQ(::symlink(QFile::encodeName(t.file(QStringLiteral("other.htm"))),
                                            QFile::encodeName(t.page())),
                                  0);
                    },
                    Outcome::Elsewhere,
                    "another file of the user's",
                    kOld,
                    {}}),
    [](const ::testing::TestParamInfo<Interrupted>& info) { return std::string(info.param.name); });

TEST_F(SaveNotes, AreKeptPrivateAndGoWhenTheSaveIsOver) {
    beginSave();
    ASSERT_EQ(notes().size(), 1);
    EXPECT_TRUE(notes()[0].endsWith(QLatin1String(".saving")));
    EXPECT_EQ(modeOf(SaveNote::folder()), mode_t(0700));
    EXPECT_EQ(modeOf(note->path()), mode_t(0600));
    EXPECT_TRUE(readAll(note->path()).contains(kOld));
    note->drop();
    EXPECT_EQ(notes(), QStringList());
}

TEST_F(SaveNotes, ASaveRunningNowIsLeftAlone) {
    beginSave();
    writeNew(1000);
    EXPECT_TRUE(SaveNote::finishInterrupted().isEmpty());
    EXPECT_EQ(readAll(page()), kNew.left(1000) + kOld.mid(1000));
    EXPECT_EQ(notes().size(), 1);
}

TEST_F(SaveNotes, ANoteNeverFinishedGoesWithoutAWord) {
    // Its save had not touched the file: a note is whole on disk before the file is written.
    beginSave();
    const QString unfinished = note->path() + QStringLiteral(".tmp");
    ASSERT_EQ(::rename(QFile::encodeName(note->path()), QFile::encodeName(unfinished)), 0);
    end();
    EXPECT_TRUE(SaveNote::finishInterrupted().isEmpty());
    EXPECT_EQ(notes(), QStringList());
    EXPECT_EQ(readAll(page()), kOld);
}

TEST_F(SaveNotes, AreNotKeptWhereTheStateFolderCannotBeUsed) {
    const QByteArray kedo = QFile::encodeName(state.filePath(QStringLiteral("kedo")));
    ASSERT_EQ(::mkdir(kedo.constData(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        bool needsRoot;
    };
    const QString folder = SaveNote::folder();
    const Case cases[] = {
        {"a file", [&] { writeAll(folder, "x"); }, false},
        {"a link", [&] { ASSERT_EQ(::symlink("/tmp", QFile::encodeName(folder).constData()), 0); },
         false},
        {"another user's",
         [&] {
             ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 12345, 12345), 0);
         },
         true},
    };
    writeAll(page(), kOld);
    const int fd = ::open(QFile::encodeName(page()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // a folder of another user needs root to make
        c.spoil();
        QString why;
        EXPECT_FALSE(SaveNote::keep(page(), fd, kOld, &why));
        EXPECT_TRUE(why.startsWith(folder + QStringLiteral(": "))) << why.toStdString();
        ::unlink(QFile::encodeName(folder).constData());
        ::rmdir(QFile::encodeName(folder).constData());
    }
    ::close(fd);
    EXPECT_EQ(readAll(page()), kOld);
}

namespace {

struct Hostile {
    const char* name;
    // Spoils the note at path (the program that wrote it ended), or puts something in its place.
    std::function<void(const QString&)> spoil;
};

void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

class HostileNotes : public SaveNotes, public ::testing::WithParamInterface<Hostile> {};

} // namespace

TEST_P(HostileNotes, ChangeNoFileAndAreToldOnce) {
    beginSave();
    writeNew(1000);
    const QString path = note->path();
    end();
    GetParam().spoil(path);
    const QByteArray before = readAll(page());

    const QList<Outcome> done = SaveNote::finishInterrupted();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].kind, Outcome::Damaged) << done[0].message().toStdString();
    EXPECT_FALSE(done[0].why.isEmpty());
    EXPECT_EQ(readAll(page()), before);
    EXPECT_TRUE(SaveNote::finishInterrupted().isEmpty());
    EXPECT_EQ(readAll(page()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, HostileNotes,
    ::testing::Values(
        Hostile{"AByteFlipped",
                [](const QString& path) {
                    QByteArray b = readAll(path);
                    b[b.size() / 2] = char(b[b.size() / 2] ^ 0x01);
                    writeAll(path, b);
                }},
        Hostile{"CutShort", [](const QString& path) { writeAll(path, readAll(path).left(70)); }},
        Hostile{"NotANote", [](const QString& path) { writeAll(path, "<HTML></HTML>\r\n"); }},
        // Lengths that a terabyte of nothing would pass, were they not checked first.
        Hostile{"AHugeSparseFile",
                [](const QString& path) {
                    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(1) << 40), 0);
                }},
        // Read, it would never end: the start would wait for a writer for ever.
        Hostile{"AFifo",
                [](const QString& path) {
                    ASSERT_TRUE(QFile::remove(path));
                    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                }}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

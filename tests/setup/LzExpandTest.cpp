#include "LzExpand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Random bytes, runs of one byte and repeated text: what a program file holds.
QByteArray mixedData(int size, quint32 seed) {
    QRandomGenerator rng(seed);
    QByteArray out;
    const QByteArray text = "<p>Kedo writes HTML by hand.</p>\r\n";
    while (out.size() < size) {
        switch (rng.bounded(3)) {
        case 0:
            for (int i = rng.bounded(1, 300); i > 0; --i)
                out += char(rng.bounded(256));
            break;
        case 1:
            out += QByteArray(rng.bounded(1, 200), char(rng.bounded(256)));
            break;
        default:
            for (int i = rng.bounded(1, 8); i > 0; --i)
                out += text;
        }
    }
    out.truncate(size);
    return out;
}

// The plainest SZDD encoding: the header, then every byte as a literal, eight to a flag byte.
// Used where mscompress is of no help: its output for files under 16 bytes does not expand to
// the file it was given.
QByteArray literalSzdd(const QByteArray& data) {
    QByteArray out("SZDD\x88\xF0\x27\x33"
                   "A",
                   9);
    out += char(0);
    const quint32 n = quint32(data.size());
    for (int i = 0; i < 4; ++i)
        out += char((n >> (8 * i)) & 0xff);
    for (int i = 0; i < data.size(); i += 8) {
        const QByteArray chunk = data.mid(i, 8);
        out += char((1 << chunk.size()) - 1);
        out += chunk;
    }
    return out;
}

// Runs steps on a thread of their own. Steps that never end (a read that waits on a pipe for
// good) stop the test program with a message rather than leaving the run hanging.
template <typename Steps> void endsInTime(const std::string& what, Steps steps) {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([steps, ended] {
        steps();
        ended->set_value();
    }).detach();
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return;
    std::fprintf(stderr, "%s: still waiting after ten seconds\n", what.c_str());
    std::_Exit(1);
}

class Expand : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("mscompress")).isEmpty())
            GTEST_SKIP() << "mscompress is not installed";
    }

    // data compressed by mscompress
    QByteArray compress(const QByteArray& data) {
        const QString plain = dir.filePath(QStringLiteral("plain.bin"));
        writeAll(plain, data);
        QFile::remove(plain + QLatin1Char('_'));
        QProcess p;
        p.start(QStringLiteral("mscompress"), {plain});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        return readAll(plain + QLatin1Char('_'));
    }

    // LZOpenFile, LZCopy, LZClose as the installer calls them.
    long expand(const QString& src, const QString& dst, bool* placed = nullptr) {
        OFSTRUCT of;
        const int s = LZOpenFile(src, of, OF_READ | OF_SHARE_DENY_WRITE);
        if (s == -1)
            return -100;
        const int d = LZOpenFile(dst, of, OF_CREATE | OF_SHARE_EXCLUSIVE | OF_WRITE);
        if (d == -1) {
            LZClose(s);
            return -101;
        }
        const long r = LZCopy(s, d);
        const bool ok = LZClose(d);
        LZClose(s);
        if (placed)
            *placed = ok;
        return r;
    }

    QString path(const char* name) { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(Expand, CompressedFilesComeBackByteForByte) {
    struct Case {
        int size;
        bool byMscompress;
    };
    const Case cases[] = {{0, false},   {1, false},   {15, false},   {16, true},     {4095, true},
                          {4096, true}, {4097, true}, {4097, false}, {1 << 20, true}};
    for (const Case& c : cases) {
        const int size = c.size;
        SCOPED_TRACE(size);
        const QByteArray data = mixedData(size, 7u + size);
        writeAll(path("disk.ex_"), c.byMscompress ? compress(data) : literalSzdd(data));
        ASSERT_TRUE(LZIsCompressed(path("disk.ex_")));
        bool placed = false;
        EXPECT_EQ(expand(path("disk.ex_"), path("out.exe"), &placed), size);
        EXPECT_TRUE(placed);
        EXPECT_TRUE(readAll(path("out.exe")) == data);
    }
}

TEST_F(Expand, UncompressedFilesAreCopiedAsTheyStand) {
    const QByteArray cases[] = {QByteArray(), QByteArray("S"), QByteArray("SZD"),
                                QByteArray("SZDX\x88\xF0\x27\x33 not compressed"),
                                mixedData(70000, 3)};
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.left(12).toStdString());
        writeAll(path("plain"), data);
        EXPECT_FALSE(LZIsCompressed(path("plain")));
        EXPECT_EQ(expand(path("plain"), path("copy")), data.size());
        EXPECT_TRUE(readAll(path("copy")) == data);
    }
}

TEST_F(Expand, OpenFailsWithMinusOne) {
    OFSTRUCT of;
    EXPECT_EQ(LZOpenFile(path("missing"), of, OF_READ), -1);
    EXPECT_EQ(LZOpenFile(dir.path(), of, OF_READ), -1);
    EXPECT_EQ(LZOpenFile(path("no/such/folder/file"), of, OF_CREATE | OF_WRITE), -1);
    EXPECT_EQ(LZOpenFile(dir.path(), of, OF_CREATE | OF_WRITE), -1);
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(Expand, CopyIntoAReadHandleOrUnknownHandleFails) {
    writeAll(path("a"), "abc");
    OFSTRUCT of;
    const int a = LZOpenFile(path("a"), of, OF_READ);
    ASSERT_NE(a, -1);
    EXPECT_EQ(LZCopy(a, a), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(LZCopy(12345678, a), LZERROR_BADINHANDLE);
    LZClose(a);
    EXPECT_FALSE(LZClose(a)); // already closed
}

// Every cut of a compressed file, from the four letters of the signature on, is refused, and
// the file that stood under the destination name is left as it was, with no stray file beside.
TEST_F(Expand, TruncatedFilesFailAndLeaveTheOldFile) {
    const QByteArray packed = compress(mixedData(4097, 11));
    writeAll(path("old.exe"), "the working program");
    int tried = 0;
    for (int cut = 4; cut < packed.size(); ++cut) {
        writeAll(path("cut.ex_"), packed.left(cut));
        const long r = expand(path("cut.ex_"), path("old.exe"));
        ++tried;
        ASSERT_LT(r, 0) << "cut at " << cut << " of " << packed.size();
    }
    EXPECT_EQ(readAll(path("old.exe")), QByteArray("the working program"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"cut.ex_", "old.exe", "plain.bin", "plain.bin_"}));
    std::cout << "[ truncations tried: " << tried << " ]\n";
    RecordProperty("truncations", tried);
}

// Random damage of compressed files: the layer never crashes; it either expands to exactly the
// length it reports or fails and keeps the old file. Damage to the length field or the
// compression mode byte of the header is always refused.
TEST_F(Expand, DamagedFilesNeverCrash) {
    const QByteArray sources[] = {compress(mixedData(3000, 21)), compress(QByteArray(5000, 'a')),
                                  compress(mixedData(200, 22))};
    writeAll(path("old.exe"), "the working program");
    QRandomGenerator rng(2024);
    int tried = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = sources[round % 3];
        bool mustFail = false;
        switch (rng.bounded(6)) {
        case 0: // flip bits in the data
            for (int i = rng.bounded(1, 4); i > 0; --i)
                data[14 + rng.bounded(data.size() - 14)] ^= char(1 << rng.bounded(8));
            break;
        case 1: // bytes set to random values anywhere after the signature
            for (int i = rng.bounded(1, 6); i > 0; --i)
                data[8 + rng.bounded(data.size() - 8)] = char(rng.bounded(256));
            break;
        case 2: // a longer length in the header
            data[10 + rng.bounded(4)] = char(0xff);
            mustFail = true;
            break;
        case 3: // an unknown compression mode
            data[8] = char('B' + rng.bounded(20));
            mustFail = true;
            break;
        case 4: // bytes inserted or deleted in the data
            if (rng.bounded(2))
                data.insert(14 + rng.bounded(data.size() - 14), char(rng.bounded(256)));
            else
                data.remove(14 + rng.bounded(data.size() - 14), 1 + rng.bounded(3));
            break;
        default: // cut and garbage appended
            data.truncate(8 + rng.bounded(data.size() - 8));
            for (int i = rng.bounded(0, 40); i > 0; --i)
                data += char(rng.bounded(256));
        }
        writeAll(path("bad.ex_"), data);
        const long r = expand(path("bad.ex_"), path("old.exe"));
        ++tried;
        if (r < 0) {
            ++refused;
            ASSERT_EQ(readAll(path("old.exe")), QByteArray("the working program"));
        } else {
            ASSERT_FALSE(mustFail) << "round " << round;
            ASSERT_EQ(QFileInfo(path("old.exe")).size(), r);
            writeAll(path("old.exe"), "the working program");
        }
    }
    EXPECT_GT(refused, 0);
    std::cout << "[ damaged inputs tried: " << tried << ", refused: " << refused << " ]\n";
    RecordProperty("damaged", tried);
}

// Only regular files are read from the disk: a pipe, a socket or a device under a source's name
// opens without waiting, and every copy from it fails as from a damaged disk; the file under
// the destination's name stays as it was.
TEST_F(Expand, ASourceThatIsNoFileIsADamagedDisk) {
    writeAll(path("old.exe"), "the working program");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.ex_")).constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(path("socket.ex_"));
    ASSERT_LT(sockPath.size(), qsizetype(sizeof addr.sun_path));
    std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.ex_")));
    ASSERT_TRUE(QFile::link(path("pipe.ex_"), path("linked.ex_")));
    for (const char* name : {"pipe.ex_", "socket.ex_", "zero.ex_", "linked.ex_"}) {
        SCOPED_TRACE(name);
        const QString source = path(name);
        endsInTime(name, [&] {
            EXPECT_FALSE(LZIsCompressed(source));
            EXPECT_EQ(expand(source, path("old.exe")), LZERROR_READ);
        });
        EXPECT_EQ(readAll(path("old.exe")), QByteArray("the working program"));
    }
    ::close(sock);
}

// A symbolic link at the destination's name is replaced by the expanded file: the file it
// points to, or the one a dangling link names, is never written.
TEST_F(Expand, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    writeAll(victim, "the victim's own bytes");
    QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString absent = outside.filePath(QStringLiteral("absent"));
    const QString folder = outside.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray data = mixedData(5000, 5);
    writeAll(path("disk.ex_"), literalSzdd(data));
    for (const QString& target : {victim, absent, folder}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(path("kedo.exe"));
        ASSERT_TRUE(QFile::link(target, path("kedo.exe")));
        bool placed = false;
        EXPECT_EQ(expand(path("disk.ex_"), path("kedo.exe"), &placed), data.size());
        EXPECT_TRUE(placed);
        const QFileInfo now(path("kedo.exe"));
        EXPECT_FALSE(now.isSymLink());
        EXPECT_TRUE(now.isFile());
        EXPECT_TRUE(readAll(path("kedo.exe")) == data);
    }
    EXPECT_EQ(readAll(victim), QByteArray("the victim's own bytes"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(QFileInfo::exists(absent));
    EXPECT_TRUE(QDir(folder).isEmpty());
    // Nothing was left beside the name either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              QStringList({"disk.ex_", "kedo.exe"}));
}

} // namespace

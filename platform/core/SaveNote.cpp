/*
 * Keeps a file's old content on disk while a save overwrites the file in place, and settles at the
 * next start what an interrupted save left behind. keep() writes the note and holds a lock on it;
 * the caller changes the file only after that, calls written() before syncing the file, and drop()
 * once the file is whole. A note found without a lock belongs to a save that ended half-way:
 * finishInterrupted() picks it up, readNote() checks it, and finish() compares it with the file to
 * decide whether the old bytes must go back.
 */
#include "SaveNote.h"

#include "Paths.h"
#include "PosixIo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Layout of a note, numbers little-endian: magic at 0, version at 8, device at 12, inode at 20,
// old length at 28, CRC of the old content at 36, the new content's fields at 40, path length at
// 56, path from 60, then the old content and a closing CRC. keep() writes this and readNote()
// takes it apart by the same offsets, so the two must change together, with kVersion.
constexpr char kMagic[8] = {'K', 'E', 'D', 'O', 'S', 'A', 'V', 'E'};
constexpr quint32 kVersion = 1;
// Where the three fields of the new content stand, and how long they are together.
constexpr qint64 kNewAt = 40;
// A 4-byte flag, an 8-byte length and a 4-byte CRC.
constexpr qint64 kNewSize = 16;
// The fixed part before the path, with the path's length; and the trailing CRC.
constexpr qint64 kHead = kNewAt + kNewSize + 4;
constexpr qint64 kTail = 4;
const QString kSuffix = QStringLiteral(".saving");
const QString kTempSuffix = QStringLiteral(".saving.tmp");
// The pattern in finishInterrupted() does not match this ending, so a note set aside is not taken
// up again.
const QString kDamagedSuffix = QStringLiteral(".saving.damaged");
// Read and written a piece at a time: a note is as large as the file it keeps.
constexpr qsizetype kChunk = 1 << 20;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// T sets how many bytes go out, so callers name it outright: put<quint32>(head, 0) adds four
// bytes, put<quint64>(head, 0) eight.
template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T> T get(const char* at) {
    return qFromLittleEndian<T>(at);
}

// A rename or an unlink is sure to outlast a crash only once the folder itself is synced. A
// failure here is not reported.
void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Hands each piece of length bytes of fd from offset to take, in order; false when a read fails
// or take says stop.
bool eachPiece(int fd, qint64 offset, qint64 length,
               const std::function<bool(const char*, qsizetype)>& take) {
    // Sized for the first piece, the largest: 2.5 MiB goes out as 1, 1 and 0.5 MiB. With a length
    // of 0 take is not called and the result is true, so an empty old content copies and compares
    // without a special case.
    QByteArray buf(qsizetype(qMin<qint64>(length, kChunk)), Qt::Uninitialized);
    while (length > 0) {
        const qsizetype n = qsizetype(qMin<qint64>(length, kChunk));
        if (!PosixIo::readFullyAt(fd, buf.data(), n, offset) || !take(buf.constData(), n))
            return false;
        offset += n;
        length -= n;
    }
    return true;
}

// Copies length bytes of from, at offset, to the start of to.
bool copyPieces(int from, qint64 offset, qint64 length, int to) {
    qint64 at = 0;
    return eachPiece(from, offset, length, [&](const char* data, qsizetype n) {
        const bool ok = PosixIo::writeFullyAt(to, data, n, at);
        at += n;
        return ok;
    });
}

bool crcOf(int fd, qint64 offset, qint64 length, quint32* crc) {
    quint32 c = 0;
    if (!eachPiece(fd, offset, length, [&](const char* data, qsizetype n) {
            c = SaveNote::crc32(c, data, n);
            return true;
        }))
        return false;
    *crc = c;
    return true;
}

// Whether length bytes of a at offset equal the first length bytes of b.
bool samePieces(int a, qint64 offset, qint64 length, int b) {
    // Looks at no more than length bytes of b, so finish() compares the file sizes first.
    QByteArray other(qsizetype(qMin<qint64>(length, kChunk)), Qt::Uninitialized);
    qint64 at = 0;
    return eachPiece(a, offset, length, [&](const char* data, qsizetype n) {
        const bool same = PosixIo::readFullyAt(b, other.data(), n, at) &&
                          std::memcmp(data, other.constData(), size_t(n)) == 0;
        at += n;
        return same;
    });
}

// One note found at a start, taken apart.
struct Found {
    QString notePath;
    QString id;
    // Opened and closed by finishInterrupted(); the lock on the note lasts as long as this stays
    // open.
    int fd = -1;
    qint64 size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 oldLength = 0;
    quint32 oldCrc = 0;
    // The new length and CRC below mean something only when this is set.
    bool written = false;
    qint64 newLength = 0;
    quint32 newCrc = 0;
    QString file;
    qint64 oldAt = 0; // where the old content starts in the note
};

// Reads the note's header and checks the note whole; the problem, empty when it is good.
QString readNote(Found& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return PosixIo::systemError();
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    f.size = st.st_size;
    // The smallest size is 60 + 4 = 64 bytes; from here on the subtractions of kHead and kTail
    // cannot go below zero.
    if (f.size < kHead + kTail)
        return QStringLiteral("it is cut short");
    char head[kHead];
    if (!PosixIo::readFullyAt(f.fd, head, kHead, 0))
        return PosixIo::systemError();
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return QStringLiteral("it is not a note of Kedo's");
    // Checked before the other fields are read, since another format may have them elsewhere.
    const quint32 version = get<quint32>(head + 8);
    if (version != kVersion)
        return QStringLiteral("it is in format %1, which this version of Kedo does not know")
            .arg(version);
    f.device = dev_t(get<quint64>(head + 12));
    f.inode = ino_t(get<quint64>(head + 20));
    f.oldLength = qint64(get<quint64>(head + 28));
    f.oldCrc = get<quint32>(head + 36);
    // These 16 bytes lie outside the note's CRC because written() changes them after the note is
    // made. finish() believes them only when the file's own size and CRC agree.
    f.written = get<quint32>(head + kNewAt) == 1;
    f.newLength = qint64(get<quint64>(head + kNewAt + 4));
    f.newCrc = get<quint32>(head + kNewAt + 12);
    // Unsigned 32 bits held in 64, so it cannot be negative. In a note of 1000 bytes with a path
    // of 36, the old length must be 1000 - 60 - 4 - 36 = 900.
    const qint64 pathLength = get<quint32>(head + kNewAt + kNewSize);
    // Every length is checked against the file's own before anything is read by it.
    if (pathLength > f.size - kHead - kTail || f.oldLength < 0 ||
        f.oldLength != f.size - kHead - kTail - pathLength)
        return QStringLiteral("its length is not the one its header gives");
    QByteArray path(qsizetype(pathLength), Qt::Uninitialized);
    if (!PosixIo::readFullyAt(f.fd, path.data(), path.size(), kHead))
        return PosixIo::systemError();
    f.file = QFile::decodeName(path);
    f.oldAt = kHead + pathLength;

    char tail[kTail];
    // The note's CRC is run in two parts around the new content's fields, as keep() made it: in a
    // note of 1000 bytes, bytes 0 to 39 and then the 940 bytes from 56 to 995.
    quint32 crc = 0, oldCrc = 0;
    if (!PosixIo::readFullyAt(f.fd, tail, kTail, f.size - kTail) || !crcOf(f.fd, 0, kNewAt, &crc) ||
        !eachPiece(f.fd, kNewAt + kNewSize, f.size - kTail - kNewAt - kNewSize,
                   [&](const char* data, qsizetype n) {
                       crc = SaveNote::crc32(crc, data, n);
                       return true;
                   }) ||
        !crcOf(f.fd, f.oldAt, f.oldLength, &oldCrc))
        return PosixIo::systemError();
    if (crc != get<quint32>(tail) || oldCrc != f.oldCrc)
        return QStringLiteral("it is damaged");
    // A relative path would be looked up from whatever folder the program was started in.
    if (!path.startsWith('/'))
        return QStringLiteral("the file it names has no absolute path");
    return QString();
}

// Leaves the old content of f in a file of its own in the folder, for the user; where, or
// nothing when that failed.
QString keepAside(const Found& f, const QString& folder) {
    // The note's id in front keeps apart two files of the same name from different folders.
    const QString kept =
        folder + QLatin1Char('/') + f.id + QLatin1Char('-') + Paths::fileNamePart(f.file);
    // O_EXCL leaves alone whatever already has this name. The copy is synced before its name is
    // returned, because the caller then deletes the note, until then the one sure copy.
    const int fd = ::open(native(kept).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString();
    const bool ok = copyPieces(f.fd, f.oldAt, f.oldLength, fd) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(native(kept).constData());
        return QString();
    }
    return kept;
}

// Settles one note, whose lock the caller holds. The order of the tests matters: the note must be
// whole before its path is used, and the file must be the same device and inode before its content
// is compared or written. The note is deleted only where the file or a copy set aside holds the
// content; otherwise it stays for another try.
SaveNote::Outcome finish(Found& f, const QString& folder) {
    SaveNote::Outcome out;
    const auto dropNote = [&] {
        ::unlink(native(f.notePath).constData());
        syncFolder(folder);
    };
    const QString problem = readNote(f);
    if (!problem.isEmpty()) {
        out.kind = SaveNote::Outcome::Damaged;
        out.file = f.notePath;
        out.why = problem;
        // Set aside, so that it is told once and never read again as a note.
        const QString aside = folder + QLatin1Char('/') + f.id + kDamagedSuffix;
        out.kept = ::rename(native(f.notePath).constData(), native(aside).constData()) == 0
                       ? aside
                       : f.notePath;
        return out;
    }
    out.file = f.file;

    // The file the note names, only when it is still that file: no link followed, no other
    // file under its name, nothing that would block the start.
    const int fd =
        ::open(native(f.file).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    const bool opened = fd >= 0 && ::fstat(fd, &st) == 0;
    // errno is still that of open(), as fstat() is not called without a descriptor. These values
    // mean that the name is missing or now stands for something else, such as a link (ELOOP
    // through O_NOFOLLOW) or a folder (EISDIR).
    const bool gone = fd < 0 && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR ||
                                 errno == ENXIO || errno == EISDIR);
    if (gone ||
        (opened && (!S_ISREG(st.st_mode) || st.st_dev != f.device || st.st_ino != f.inode))) {
        if (fd >= 0)
            ::close(fd);
        out.kind = SaveNote::Outcome::Elsewhere;
        out.kept = keepAside(f, folder);
        if (out.kept.isEmpty())
            out.kept = f.notePath; // kept as it is; told again at the next start
        else
            dropNote();
        return out;
    }
    // Another error, such as a refused permission, may pass, so the note stays under its name for
    // the next start.
    if (!opened) {
        out.kind = SaveNote::Outcome::NotPutBack;
        out.why = PosixIo::systemError();
        out.kept = f.notePath;
        if (fd >= 0)
            ::close(fd);
        return out;
    }

    quint32 crc = 0;
    // The flag alone proves nothing about the file, as it is set before the file is synced. Size
    // and CRC together show that the new content arrived and that the file was cut to its length.
    if (f.written && st.st_size == f.newLength && crcOf(fd, 0, f.newLength, &crc) &&
        crc == f.newCrc) {
        ::close(fd);
        out.kind = SaveNote::Outcome::Finished;
        dropNote();
        return out;
    }
    // The file already holds its old bytes, so it is not written at all.
    if (st.st_size == f.oldLength && samePieces(f.fd, f.oldAt, f.oldLength, fd)) {
        ::close(fd);
        out.kind = SaveNote::Outcome::Untouched;
        dropNote();
        return out;
    }
    // Written over the same inode, so links, owner and mode stay. With an old length of 900, a
    // file of 1200 bytes loses its last 300 by the truncate, and one of 500 grows to 900 by the
    // copy. The note is not changed, so a failed try can be repeated from the start.
    const bool back = copyPieces(f.fd, f.oldAt, f.oldLength, fd) &&
                      ::ftruncate(fd, off_t(f.oldLength)) == 0 && ::fsync(fd) == 0;
    // Taken before close(), which may change errno.
    if (!back)
        out.why = PosixIo::systemError();
    ::close(fd);
    if (!back) {
        out.kind = SaveNote::Outcome::NotPutBack;
        out.kept = f.notePath;
        return out;
    }
    out.kind = SaveNote::Outcome::PutBack;
    dropNote();
    return out;
}

} // namespace

// keep() in one run and finishInterrupted() in the next must arrive at the same folder, or the
// note is not found. A relative XDG_STATE_HOME is passed over, as it would depend on the working
// folder.
QString SaveNote::folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kedo/saving");
}

// Continues a running CRC: start with 0 and pass the last result back in for the next piece. A
// size of 0 returns crc unchanged. 3 GiB goes to zlib as three pieces of 1 GiB, each within uInt.
quint32 SaveNote::crc32(quint32 crc, const char* data, qsizetype size) {
    uLong c = crc;
    // zlib counts in uInt.
    while (size > 0) {
        const uInt n = uInt(qMin<qsizetype>(size, 1 << 30));
        c = ::crc32(c, reinterpret_cast<const Bytef*>(data), n);
        data += n;
        size -= n;
    }
    return quint32(c);
}

// Takes over fd, with the lock held through it.
SaveNote::SaveNote(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}

// Closes the descriptor, which lets the lock go, but leaves the note on disk: without drop() the
// next start finds it and puts the file right.
SaveNote::~SaveNote() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Needs fd open on the file and old to be its whole content. On failure the result is null, with
// the reason in why when that is given, and the file must then not be written in place. The note
// gets its final name only after it is written and synced, so a name ending in .saving does not
// stand for a half-written note.
std::unique_ptr<SaveNote> SaveNote::keep(const QString& path, int fd, const QByteArray& old,
                                         QString* why) {
    const QString dir = folder();
    QString unusable;
    if (!PosixIo::privateFolder(dir, &unusable)) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(dir, unusable);
        return nullptr;
    }
    struct stat st {};
    // Asked of the descriptor, not the path, so that the device and inode are those of the file
    // about to be overwritten.
    if (::fstat(fd, &st) != 0) {
        if (why)
            *why = PosixIo::systemError();
        return nullptr;
    }
    const QByteArray file = native(path);
    QByteArray head;
    head.reserve(kHead + file.size());
    head.append(kMagic, sizeof kMagic);
    put<quint32>(head, kVersion);
    put<quint64>(head, quint64(st.st_dev));
    put<quint64>(head, quint64(st.st_ino));
    put<quint64>(head, quint64(old.size()));
    put<quint32>(head, crc32(0, old.constData(), old.size()));
    // The new content's flag, length and CRC, zero until written() fills them in.
    put<quint32>(head, 0);
    put<quint64>(head, 0);
    put<quint32>(head, 0);
    put<quint32>(head, quint32(file.size()));
    head += file;
    // Leaves out the 16 bytes just zeroed, so that written() can change them without making the
    // closing CRC wrong.
    quint32 crc = crc32(0, head.constData(), kNewAt);
    crc = crc32(crc, head.constData() + kNewAt + kNewSize, head.size() - kNewAt - kNewSize);
    crc = crc32(crc, old.constData(), old.size());
    QByteArray tail;
    put<quint32>(tail, crc);

    for (int attempt = 0; attempt < 16; ++attempt) {
        // Sixteen hex digits, padded with zeros, which is the form finishInterrupted() looks for.
        const QString id = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16,
                                                    16, QLatin1Char('0'));
        const QString notePath = dir + QLatin1Char('/') + id + kSuffix;
        const QByteArray temp = native(dir + QLatin1Char('/') + id + kTempSuffix);
        // rename() would replace a note that has this name, and with it another file's old
        // content.
        if (::access(native(notePath).constData(), F_OK) == 0)
            continue;
        const int nfd =
            ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (nfd < 0) {
            // A name in use is worth another draw; a different error ends the attempt.
            if (errno == EEXIST)
                continue;
            if (why)
                *why =
                    QStringLiteral("%1: %2").arg(QFile::decodeName(temp), PosixIo::systemError());
            return nullptr;
        }
        // Held while the save runs, so that a start meanwhile leaves the note alone.
        const bool ok = ::flock(nfd, LOCK_EX | LOCK_NB) == 0 &&
                        PosixIo::writeFully(nfd, head.constData(), head.size()) &&
                        PosixIo::writeFully(nfd, old.constData(), old.size()) &&
                        PosixIo::writeFully(nfd, tail.constData(), tail.size()) &&
                        ::fsync(nfd) == 0 &&
                        ::rename(temp.constData(), native(notePath).constData()) == 0;
        // The reason is taken before close() and unlink(), which may change errno. The temporary
        // name is still the right one to remove, since the rename is the last step that can fail.
        if (!ok) {
            if (why)
                *why =
                    QStringLiteral("%1: %2").arg(QFile::decodeName(temp), PosixIo::systemError());
            ::close(nfd);
            ::unlink(temp.constData());
            return nullptr;
        }
        // The rename itself reaches the disk before the file is touched.
        syncFolder(dir);
        return std::unique_ptr<SaveNote>(new SaveNote(notePath, nfd));
    }
    if (why)
        *why = QStringLiteral("%1: no free name for a note").arg(dir);
    return nullptr;
}

// Called once the file has its new length, with the CRC of what was written there. A failure is
// not reported.
void SaveNote::written(qint64 length, quint32 crc) {
    if (m_fd < 0)
        return;
    QByteArray fields;
    put<quint32>(fields, 1);
    put<quint64>(fields, quint64(length));
    put<quint32>(fields, crc);
    // Before the file is synced: a start that finds the file holding exactly this knows that
    // the save was done. Without it a start puts the old content back, which is safe too.
    if (PosixIo::writeFullyAt(m_fd, fields.constData(), fields.size(), kNewAt))
        ::fdatasync(m_fd);
}

// For a save that failed after written() and could not be undone. With the flag left set, the next
// start could take the file for a finished save and delete the note, though the user was told that
// the save failed.
void SaveNote::unwritten() {
    if (m_fd < 0)
        return;
    const QByteArray fields(int(kNewSize), '\0');
    if (PosixIo::writeFullyAt(m_fd, fields.constData(), fields.size(), kNewAt))
        ::fdatasync(m_fd);
}

// The name goes while the lock is still held, so that a start meanwhile does not take the note for
// an abandoned one. Clearing m_fd turns later calls, and the destructor's close, into nothing.
void SaveNote::drop() {
    if (m_fd < 0)
        return;
    ::unlink(native(m_path).constData());
    syncFolder(folder());
    ::close(m_fd);
    m_fd = -1;
}

// Has no default case, so that a compiler can warn when a new kind is left without a text; the
// empty string at the end is for a value outside the list.
QString SaveNote::Outcome::message() const {
    switch (kind) {
    case PutBack:
        return QStringLiteral("Kedo ended while it was saving \"%1\", before the save was "
                              "finished. The file's old content has been put back; the page as "
                              "it was being saved is among the pages to recover, when Kedo could "
                              "keep a copy of it.")
            .arg(file);
    case Untouched:
        return QStringLiteral("Kedo ended while it was saving \"%1\", before the save had "
                              "changed the file. The file holds its old content.")
            .arg(file);
    case Finished:
        return QStringLiteral("Kedo ended while it was saving \"%1\", once the new content was "
                              "all written. The file keeps the new content.")
            .arg(file);
    case Elsewhere:
        // Both names go in through one arg() call: with chained calls, a "%2" inside the first
        // file name would itself be replaced.
        return QStringLiteral("Kedo ended while it was saving \"%1\". That file has since been "
                              "removed or replaced by another, so Kedo left it alone; the old "
                              "content it had is kept in \"%2\".")
            .arg(file, kept);
    case NotPutBack:
        return QStringLiteral("Kedo ended while it was saving \"%1\", before the save was "
                              "finished, and the file's old content could not be put back (%2). "
                              "It is kept in \"%3\"; Kedo tries again when it next starts.")
            .arg(file, why, kept);
    case Damaged:
        return QStringLiteral("A note that Kedo keeps while it saves a file, \"%1\", cannot be "
                              "read (%2). No file was changed; the note is kept as \"%3\".")
            .arg(file, why, kept);
    }
    return QString();
}

// Meant for the program's start. Gives one outcome for each complete note it could open and lock;
// leftover temporary files are removed without one.
QList<SaveNote::Outcome> SaveNote::finishInterrupted() {
    QList<Outcome> outcomes;
    const QString dir = folder();
    // Only a folder of the user's own is trusted with putting files back.
    struct stat st {};
    if (::lstat(native(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
        return outcomes;
    // The first group is the id, the second tells a temporary file from a complete note:
    // "00000000000000ff.saving.tmp" gives "00000000000000ff" and ".tmp".
    static const QRegularExpression name(QStringLiteral("^([0-9a-f]{16})\\.saving(\\.tmp)?$"));
    // The names are read before the loop, so the copies and renamed notes that finish() puts in
    // this folder are not visited.
    const QStringList names =
        QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& n : names) {
        const QRegularExpressionMatch m = name.match(n);
        if (!m.hasMatch())
            continue;
        Found f;
        f.id = m.captured(1);
        f.notePath = dir + QLatin1Char('/') + n;
        // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a pipe under such a name from holding up
        // the start; readNote() then turns down what is not a regular file.
        f.fd = ::open(native(f.notePath).constData(),
                      O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (f.fd < 0)
            continue;
        // A save running now holds its note.
        if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(f.fd);
            continue;
        }
        if (m.capturedLength(2) > 0) {
            // A note never finished: its save had not touched the file.
            ::unlink(native(f.notePath).constData());
        } else {
            // finish() works under the lock taken above, which goes with the close() after it.
            outcomes << finish(f, dir);
        }
        ::close(f.fd);
    }
    return outcomes;
}

/*
 * Keeps each run's recovery copies in one folder and uses file locks to tell what ended runs left
 * from what live ones still use. open() comes first: it draws a session id and holds that
 * session's lock file, and copyPath() builds names on the id. leftBehind() and tidy() take session
 * ids from the file names and ask running() about them, so names and locks are what separate runs
 * know of each other. endSession() clears a normal run's files, leaving nothing to offer later.
 */
#include "RecoveryStore.h"

#include "PosixIo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCopySuffix = QStringLiteral(".copy");
const QString kTempSuffix = QStringLiteral(".tmp");
const QString kLockSuffix = QStringLiteral(".lock");

// "<session>-<page>.copy", and what is made of it.
const QRegularExpression& copyName() {
    // At most nine digits keep the page number within int: 999999999 is below 2147483647. The
    // anchored end keeps unfinished ".copy.tmp" files from passing as copies.
    static const QRegularExpression re(QStringLiteral("^([0-9a-f]{16})-([0-9]{1,9})\\.copy$"));
    return re;
}
const QRegularExpression& tempName() {
    static const QRegularExpression re(QStringLiteral("^([0-9a-f]{16})-[0-9]{1,9}\\.copy\\.tmp$"));
    return re;
}
const QRegularExpression& lockName() {
    static const QRegularExpression re(QStringLiteral("^([0-9a-f]{16})\\.lock$"));
    return re;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

using PosixIo::systemError;

} // namespace

QString RecoveryStore::defaultFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kedo/recovery");
}

RecoveryStore::RecoveryStore(QString folder) : m_folder(std::move(folder)) {}

RecoveryStore::~RecoveryStore() {
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool RecoveryStore::open(QString* why) {
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(m_folder, reason);
        return false;
    };
    if (isOpen())
        return true;
    // Past the file-size limit the kernel would end the program, pages and all; ignored, the
    // write fails, and the copy before it stays.
    PosixIo::ignoreFileSizeSignal();
    QString unusable;
    if (!PosixIo::privateFolder(m_folder, &unusable))
        return fail(unusable);
    m_folderFd = ::open(native(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        return fail(systemError());

    // A new id for each run; one that is taken (by a session still running, or left behind)
    // is never reused.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Padded to 16 lower-case hex digits, as the name patterns require: 255 gives
        // 00000000000000ff.
        const QString id = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16,
                                                    16, QLatin1Char('0'));
        const QString lock = m_folder + QLatin1Char('/') + id + kLockSuffix;
        // O_EXCL makes creating the file the claim on the id: when the name exists, the call fails
        // with EEXIST and another id is drawn.
        const int fd = ::open(native(lock).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(systemError());
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return fail(systemError());
        }
        m_lockFd = fd;
        m_session = id;
        return true;
    }
    return fail(QStringLiteral("no free session name"));
}

QString RecoveryStore::copyPath(int page) const {
    return m_folder + QLatin1Char('/') + m_session + QLatin1Char('-') + QString::number(page) +
           kCopySuffix;
}

bool RecoveryStore::write(const QString& path, QByteArrayView bytes, QString* why) const {
    const QByteArray temp = native(path + kTempSuffix);
    // The reason is taken first, since close() and unlink() can overwrite errno.
    const auto fail = [&](int fd) {
        const QString reason = systemError();
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    };
    // O_TRUNC lets an unfinished file left under this name be overwritten; O_NOFOLLOW makes a
    // symbolic link there fail the write instead of being written through.
    const int fd =
        ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(-1);
    // A file left with a wider mode by someone else is made the user's alone before it is filled.
    if (::fchmod(fd, 0600) != 0 || !PosixIo::writeFully(fd, bytes.data(), bytes.size()) ||
        ::fsync(fd) != 0)
        return fail(fd);
    // Some file systems report a failed write only at close(). The descriptor must not be closed a
    // second time, hence the -1.
    if (::close(fd) != 0)
        return fail(-1);
    // The bytes were synced before this, so that after a crash the name leads to the old content
    // or the whole new one, not to a file still partly unwritten.
    if (::rename(temp.constData(), native(path).constData()) != 0)
        return fail(-1);
    // The rename itself reaches the disk with the folder.
    if (m_folderFd >= 0)
        ::fsync(m_folderFd);
    return true;
}

bool RecoveryStore::remove(const QString& path) const {
    // A file already gone counts as removed. errno is read here, before the second unlink() can
    // change it; what becomes of the unfinished file does not affect the result.
    const bool removed = ::unlink(native(path).constData()) == 0 || errno == ENOENT;
    ::unlink(native(path + kTempSuffix).constData());
    return removed;
}

RecoveryFile::Decoded RecoveryStore::read(const QString& path) const {
    return RecoveryFile::read(path);
}

void RecoveryStore::endSession() {
    if (!isOpen())
        return;
    const QDir dir(m_folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch copy = copyName().match(name);
        const QRegularExpressionMatch temp = tempName().match(name);
        if ((copy.hasMatch() && copy.captured(1) == m_session) ||
            (temp.hasMatch() && temp.captured(1) == m_session))
            ::unlink(native(dir.filePath(name)).constData());
    }
    // Other runs leave this session's copies alone while its lock is held. Were the lock to go
    // first, a run starting in between would take the copies for left behind and offer them.
    if (m_folderFd >= 0)
        ::fsync(m_folderFd);
    ::unlink(native(m_folder + QLatin1Char('/') + m_session + kLockSuffix).constData());
    ::close(m_lockFd);
    m_lockFd = -1;
}

// Tests by trying to take the lock: a refusal means someone holds it, and a lock gained is dropped
// again by close(). A lock file that cannot be opened counts as not running.
bool RecoveryStore::running(const QString& session) const {
    if (session == m_session && isOpen())
        return true;
    const QByteArray lock = native(m_folder + QLatin1Char('/') + session + kLockSuffix);
    // Without waiting: something other than a lock may stand under its name.
    const int fd = ::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A lock is held by one open file, so even this process finds its own held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QList<RecoveryStore::Left> RecoveryStore::leftBehind() const {
    QList<Left> found;
    const QDir dir(m_folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QMap<QString, bool> runningSessions;
    QMap<QString, QDateTime> firstWritten;
    for (const QFileInfo& info : entries) {
        const QRegularExpressionMatch m = copyName().match(info.fileName());
        if (!m.hasMatch() || info.isSymLink())
            continue;
        const QString session = m.captured(1);
        // One probe for each session, not for each copy, which also gives all copies of a session
        // the same answer within this call.
        if (!runningSessions.contains(session))
            runningSessions.insert(session, running(session));
        if (runningSessions.value(session))
            continue;
        Left left;
        left.path = info.filePath();
        left.session = session;
        left.page = m.captured(2).toInt();
        left.modified = info.lastModified();
        left.size = info.size();
        // A new session starts with an invalid time, which its first copy replaces; after that the
        // earliest wins. Copies of 10:05 and 10:20 make the session count as 10:05, ahead of one
        // whose only copy is of 10:10.
        QDateTime& first = firstWritten[session];
        if (!first.isValid() || left.modified < first)
            first = left.modified;
        found << left;
    }
    std::sort(found.begin(), found.end(), [&](const Left& a, const Left& b) {
        if (a.session != b.session) {
            const QDateTime fa = firstWritten.value(a.session), fb = firstWritten.value(b.session);
            // Equal times fall back to the id, so that the copies of two sessions are not
            // interleaved.
            return fa != fb ? fa < fb : a.session < b.session;
        }
        return a.page < b.page;
    });
    return found;
}

void RecoveryStore::tidy() const {
    const QDir dir(m_folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QSet<QString> withCopies;
    for (const QString& name : names) {
        const QRegularExpressionMatch m = copyName().match(name);
        if (m.hasMatch())
            withCopies.insert(m.captured(1));
    }
    for (const QString& name : names) {
        const QRegularExpressionMatch temp = tempName().match(name);
        const QRegularExpressionMatch lock = lockName().match(name);
        // A name of neither kind, a finished copy included, gives an empty session and is passed
        // over below.
        const QString session = temp.hasMatch()   ? temp.captured(1)
                                : lock.hasMatch() ? lock.captured(1)
                                                  : QString();
        if (session.isEmpty() || running(session))
            continue;
        // A lock stays while its session has copies: its name keeps open() from drawing the same
        // id and mixing new pages with them.
        if (temp.hasMatch() || !withCopies.contains(session))
            ::unlink(native(dir.filePath(name)).constData());
    }
}

#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a start waits for the lock, a busy listener or a hand-over to go through, and how
// long the running copy waits for a hand-over to end. None of them is ever reached between two
// healthy copies; they keep a stuck one from stopping the other for good.
constexpr int kLockWaitMs = 3000;
constexpr int kConnectWaitMs = 2000;
constexpr int kSendWaitMs = 3000;
constexpr int kReadWaitMs = 5000;
// Hand-overs read at one time; a further connection is closed at once.
constexpr std::size_t kMaxPending = 32;

constexpr char kMagic[4] = {'K', 'E', 'D', 'O'};
constexpr char kVersion = 1;

// The socket's address; false when the path does not fit one (with room for the final NUL,
// as every platform takes it).
bool address(const QByteArray& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

bool fits(const QString& path) {
    sockaddr_un addr;
    return address(QFile::encodeName(path), addr);
}

// The user at the other end of a connected socket; false when the system does not say.
bool peerIsUs(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::geteuid();
}

void appendNumber(QByteArray& out, quint32 n) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((n >> shift) & 0xff);
}

quint32 numberAt(const QByteArray& in, qsizetype at) {
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n = (n << 8) | quint8(in.at(at + i));
    return n;
}

// Waits until fd is ready for events, up to ms; false on a time-out or an error.
bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0 && (p.revents & events);
    }
}

bool sendAll(int fd, const QByteArray& data) {
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::send(fd, at, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, kSendWaitMs))
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

enum class Probe { Nobody, Ours, Stranger, Busy };

// Connects to the socket at addr. Ours: the connection of a listener of this user, left open
// in *fd; Stranger: someone else listens there; Nobody: no listener; Busy: a listener that takes
// no connection.
Probe probe(const sockaddr_un& addr, int* fd) {
    *fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (*fd < 0)
        return Probe::Nobody;
    // A listener whose queue is full answers "try again" at once; it may be a copy busy for a
    // moment, so it is asked again for a while.
    for (int waited = 0;; waited += 20) {
        if (::connect(*fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || waited >= kConnectWaitMs) {
            const Probe p = errno == EAGAIN ? Probe::Busy : Probe::Nobody;
            ::close(*fd);
            *fd = -1;
            return p;
        }
        ::usleep(20 * 1000);
    }
    if (peerIsUs(*fd))
        return Probe::Ours;
    ::close(*fd);
    *fd = -1;
    return Probe::Stranger;
}

// An exclusive lock on path, waited for a bounded time: the descriptor, or -1 when there is
// none to be had (this start then goes on without it).
int lockFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    for (int waited = 0; waited < kLockWaitMs; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(10 * 1000);
    }
    ::close(fd);
    return -1;
}

} // namespace

struct SingleInstance::Pending {
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
    QByteArray data;
};

QStringList SingleInstance::candidateFolders() {
    QStringList out;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        out << QDir::cleanPath(runtime);
    const QString uid = QString::number(::geteuid());
    out << QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/kedo-") + uid;
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    out << QDir::cleanPath(state) + QStringLiteral("/kedo/run");
    return out;
}

bool SingleInstance::privateFolder(const QString& path, bool create) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0) {
        if (errno != ENOENT || !create)
            return false;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (::lstat(p.constData(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
    const QString name = key + QLatin1Char('-') + QString::number(::getuid());
    // A long folder takes a short name made from the key, so that the path still fits.
    const QString shortName =
        QStringLiteral("kedo-") +
        QString::fromLatin1(
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    // The runtime folder is the session's: it is never made here, only checked.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString& folder : candidateFolders()) {
        const bool isRuntime = QDir::isAbsolutePath(runtime) && folder == QDir::cleanPath(runtime);
        if (!fits(folder + QLatin1Char('/') + shortName) || !privateFolder(folder, !isRuntime))
            continue;
        const QString full = folder + QLatin1Char('/') + name;
        m_path = fits(full) ? full : folder + QLatin1Char('/') + shortName;
        return;
    }
}

SingleInstance::~SingleInstance() {
    for (auto& [fd, pending] : m_pending) {
        delete pending->notifier;
        delete pending->timer;
        delete pending;
        ::close(fd);
    }
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool SingleInstance::claim(const QStringList& files) {
    if (m_path.isEmpty()) {
        std::fprintf(stderr, "Kedo: no private folder for the single-instance socket; this copy "
                             "runs on its own\n");
        return false;
    }
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un addr;
    address(path, addr);

    // The lock keeps two copies started at the same moment from both becoming the first. The
    // system drops it when the process ends, so a crashed copy never leaves it behind.
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0)
                ::close(fd);
        }
    } unlock{lockFile(path + ".lock")};

    int conn = -1;
    switch (probe(addr, &conn)) {
    case Probe::Ours: {
        // What the message cannot carry is said here, where the user started it; the rest goes.
        QStringList sendable;
        qsizetype size = 9;
        for (const QString& f : files) {
            const qsizetype bytes = f.toUtf8().size();
            if (sendable.size() < kMaxFiles && size + 4 + bytes <= kMaxMessageBytes &&
                !encodeFiles({f}).isEmpty()) {
                sendable << f;
                size += 4 + bytes;
            } else {
                std::fprintf(stderr, "Kedo: %s cannot be handed to the running copy\n",
                             qPrintable(f));
            }
        }
        const QByteArray message = encodeFiles(sendable);
        const bool sent = sendAll(conn, message) && ::shutdown(conn, SHUT_WR) == 0;
        ::close(conn);
        if (!sent)
            std::fprintf(stderr, "Kedo: the running copy did not take the files handed over\n");
        return true;
    }
    case Probe::Busy:
        std::fprintf(stderr, "Kedo: the running copy does not answer; this copy runs on its "
                             "own\n");
        return false;
    case Probe::Stranger: // never handed anything; in our own folder, its socket is replaced
    case Probe::Nobody:
        break;
    }

    ::unlink(path.constData()); // a socket left by a copy that died
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    const mode_t oldMask = ::umask(0177); // the socket is the user's alone
    const bool bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(m_fd, 64) != 0) {
        std::fprintf(stderr, "Kedo: cannot listen on %s: %s; this copy runs on its own\n",
                     path.constData(), std::strerror(errno));
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
    return false;
}

void SingleInstance::acceptAll() {
    for (;;) {
        const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0)
            return;
        // Only a start by the same user counts, and only so many at once.
        if (!peerIsUs(c) || m_pending.size() >= kMaxPending) {
            ::close(c);
            continue;
        }
        auto* pending = new Pending;
        pending->notifier = new QSocketNotifier(c, QSocketNotifier::Read);
        connect(pending->notifier, &QSocketNotifier::activated, this, [this, c] { readFrom(c); });
        pending->timer = new QTimer;
        pending->timer->setSingleShot(true);
        connect(pending->timer, &QTimer::timeout, this, [this, c] { drop(c); });
        pending->timer->start(kReadWaitMs);
        m_pending[c] = pending;
        readFrom(c);
    }
}

void SingleInstance::readFrom(int fd) {
    const auto it = m_pending.find(fd);
    if (it == m_pending.end())
        return;
    Pending* pending = it->second;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more to come
        if (n < 0) {
            drop(fd);
            return;
        }
        if (n == 0)
            break;
        pending->data.append(buf, n);
        if (pending->data.size() > kMaxMessageBytes) {
            drop(fd);
            return;
        }
    }
    const std::optional<QStringList> files = decodeFiles(pending->data);
    drop(fd);
    // Handed on from the event loop, not from inside this read: opening the files may show a
    // message box, whose own loop would bring the next hand-over in here again.
    if (files)
        QMetaObject::invokeMethod(
            this, [this, list = *files] { emit anotherStarted(list); }, Qt::QueuedConnection);
}

void SingleInstance::drop(int fd) {
    const auto it = m_pending.find(fd);
    if (it == m_pending.end())
        return;
    Pending* pending = it->second;
    m_pending.erase(it);
    pending->notifier->setEnabled(false);
    pending->notifier->deleteLater();
    pending->timer->stop();
    pending->timer->deleteLater();
    delete pending;
    ::close(fd);
}

QByteArray SingleInstance::encodeFiles(const QStringList& files) {
    if (files.size() > kMaxFiles)
        return QByteArray();
    QByteArray out(kMagic, sizeof kMagic);
    out += kVersion;
    appendNumber(out, quint32(files.size()));
    for (const QString& f : files) {
        const QByteArray utf8 = f.toUtf8();
        if (utf8.isEmpty() || utf8.size() > kMaxPathBytes || utf8.contains('\0') ||
            !utf8.startsWith('/'))
            return QByteArray();
        appendNumber(out, quint32(utf8.size()));
        out += utf8;
    }
    return out.size() > kMaxMessageBytes ? QByteArray() : out;
}

std::optional<QStringList> SingleInstance::decodeFiles(const QByteArray& message) {
    if (message.isEmpty())
        return QStringList(); // a start that sends nothing, as an older copy does
    if (message.size() < 9 || message.size() > kMaxMessageBytes ||
        std::memcmp(message.constData(), kMagic, sizeof kMagic) != 0 || message.at(4) != kVersion)
        return std::nullopt;
    const quint32 count = numberAt(message, 5);
    if (count > quint32(kMaxFiles))
        return std::nullopt;
    QStringList files;
    qsizetype at = 9;
    for (quint32 i = 0; i < count; ++i) {
        if (message.size() - at < 4)
            return std::nullopt;
        const quint32 len = numberAt(message, at);
        at += 4;
        if (len == 0 || len > quint32(kMaxPathBytes) || quint32(message.size() - at) < len)
            return std::nullopt;
        const QByteArray utf8 = message.mid(at, len);
        at += len;
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = decode(utf8);
        if (decode.hasError() || utf8.contains('\0') || !path.startsWith(QLatin1Char('/')))
            return std::nullopt;
        files << path;
    }
    if (at != message.size())
        return std::nullopt;
    return files;
}

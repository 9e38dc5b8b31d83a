#include "PosixIo.h"

#ifdef Q_OS_UNIX

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PosixIo {

namespace {

// Moves size bytes with io(done, chunk), one read or write of at most chunk bytes that starts
// done bytes in, until all have gone: an interrupted call is made again; an error, or a call
// that moves nothing (a full disk, the file's end), fails.
template <typename Io> bool moveFully(qsizetype size, Io io) {
    qsizetype done = 0;
    while (done < size) {
        // At most a gibibyte a call: some systems refuse a write larger than INT_MAX.
        const ssize_t n = io(done, size_t(qMin<qsizetype>(size - done, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool writeFully(int fd, const char* data, qsizetype size) {
    return moveFully(size,
                     [&](qsizetype done, size_t chunk) { return ::write(fd, data + done, chunk); });
}

bool writeFullyAt(int fd, const char* data, qsizetype size, qint64 offset) {
    return moveFully(size, [&](qsizetype done, size_t chunk) {
        return ::pwrite(fd, data + done, chunk, off_t(offset + done));
    });
}

bool readFully(int fd, QByteArray& out) {
    out.clear();
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buf, n);
    }
}

bool readFullyAt(int fd, char* data, qsizetype size, qint64 offset) {
    return moveFully(size, [&](qsizetype done, size_t chunk) {
        return ::pread(fd, data + done, chunk, off_t(offset + done));
    });
}

void ignoreFileSizeSignal() {
    // Each time: a test or a library may have put another handler in place since.
    std::signal(SIGXFSZ, SIG_IGN);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool privateFolder(const QString& path, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString at;
    for (const QString& part : parts) {
        if (part.isEmpty() && at.isEmpty()) {
            at = QStringLiteral("/");
            continue;
        }
        at += (at.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST)
            return fail(systemError());
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return fail(systemError());
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return fail(QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("it belongs to another user"));
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(systemError());
    return true;
}

int openToRead(const QString& path, struct stat* st) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace PosixIo

#endif

#include "PosixIo.h"

#ifdef Q_OS_UNIX

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace PosixIo {

bool writeFully(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        // At most a gibibyte a call: some systems refuse a write larger than INT_MAX.
        const ssize_t n = ::write(fd, data, size_t(qMin<qsizetype>(size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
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

void ignoreFileSizeSignal() {
    // Each time: a test or a library may have put another handler in place since.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace PosixIo

#endif

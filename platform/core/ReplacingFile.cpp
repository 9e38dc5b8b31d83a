/*
 * Writes to a temporary file in the same folder and renames it over the name, so that the swap
 * stays on one file system and happens in one step. open() starts it, write() appends and
 * remembers a failure, commit() renames or unlinks it. After commit() the descriptor and temporary
 * name are cleared, so the destructor's discard() finds nothing to do.
 */
#include "ReplacingFile.h"

#include "PosixIo.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReplacingFile::ReplacingFile(QString path) : m_path(std::move(path)) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open() {
    discard();
    m_failed = false;
    if (m_path.isEmpty() || m_path.endsWith(QLatin1Char('/')))
        return false;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return false;
    PosixIo::ignoreFileSizeSignal();
    QByteArray temp = native + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_temp = temp;
    return true;
}

bool ReplacingFile::write(const char* data, qsizetype size) {
    if (m_fd < 0 || m_failed)
        return false;
    if (!PosixIo::writeFully(m_fd, data, size))
        m_failed = true;
    return !m_failed;
}

bool ReplacingFile::commit() {
    if (m_fd < 0)
        return false;
    const QByteArray native = QFile::encodeName(m_path);
    // The mode of the file that stood there; a link gives nothing of its target's.
    mode_t mode;
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        // umask() tells the mask only by setting one, so it is set and put back; a mask of 022
        // gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkostemp() makes the file with mode 0600, hence the fchmod(). The sync comes before the
    // rename, so that the name is not given to unsynced content.
    bool ok = !m_failed && ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    // rename() replaces the name itself: a link there goes, its target stays as it was.
    ok = ok && ::rename(m_temp.constData(), native.constData()) == 0;
    if (!ok)
        ::unlink(m_temp.constData());
    m_temp.clear();
    return ok;
}

void ReplacingFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

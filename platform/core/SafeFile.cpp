#include "SafeFile.h"

#include "Exception.h"
#include "PosixIo.h"
#include "SaveNote.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

QString followLinks(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // A dangling link names the file that saving creates.
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

QString writeError() {
    return QStringLiteral("Stream write error");
}

#ifdef Q_OS_UNIX
// Whether a new file of ours may be given this owner and group.
bool mayGive(const struct stat& st) {
    if (::geteuid() == 0)
        return true;
    if (st.st_uid != ::geteuid())
        return false;
    if (st.st_gid == ::getegid())
        return true;
    std::vector<gid_t> groups(size_t(qMax(0, ::getgroups(0, nullptr))));
    const int n = ::getgroups(int(groups.size()), groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[size_t(i)] == st.st_gid)
            return true;
    return false;
}
#endif

} // namespace

SafeFile::SafeFile(QString path) : m_path(std::move(path)) {}

SafeFile::~SafeFile() {
    if (m_done)
        return;
    m_save.reset(); // the new file is dropped, the old one never touched
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        // Put back, the note goes; otherwise it stays, for the next start to put back.
        if (!m_touched || restoreOldContent())
            dropNote();
        ::close(m_fd);
    }
#endif
}

bool SafeFile::writesInPlace(const QString& path) {
#ifdef Q_OS_UNIX
    const QString target = followLinks(path);
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_nlink != 1 || !mayGive(st))
        return true;
    const QString folder = QFileInfo(target).absolutePath();
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

void SafeFile::open() {
    const QString cannotCreate = QStringLiteral("Cannot create file %1").arg(m_path);
    m_target = followLinks(m_path);
#ifdef Q_OS_UNIX
    PosixIo::ignoreFileSizeSignal();
    const QByteArray native = QFile::encodeName(m_target);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw EFCreateError(cannotCreate + QStringLiteral(": it is not a regular file"));
        if (::access(native.constData(), W_OK) != 0)
            throw EFCreateError(cannotCreate);
        // A file with other names is written in place so that every name sees the new page.
        // A new file is ours, in our group: it replaces the old one only where we may give it
        // the old one's owner and group (root; or our own file in a group of ours).
        if (st.st_nlink == 1) {
            auto save = std::make_unique<QSaveFile>(m_target);
            if (save->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                const int fd = save->handle();
                // Owner before mode: a change of owner clears the set-id bits.
                if (fd >= 0 && ::fchown(fd, st.st_uid, st.st_gid) == 0 &&
                    ::fchmod(fd, st.st_mode & 07777) == 0) {
                    m_save = std::move(save);
                    return;
                }
            }
            // No new file beside it (a folder we may not write), or one that cannot be made
            // like the old: written in place.
        }
        openInPlace(cannotCreate);
        return;
    }
#endif
    m_save = std::make_unique<QSaveFile>(m_target);
    if (!m_save->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_save.reset();
        throw EFCreateError(cannotCreate);
    }
}

void SafeFile::openInPlace(const QString& cannotCreate) {
#ifdef Q_OS_UNIX
    m_fd = ::open(QFile::encodeName(m_target).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        throw EFCreateError(cannotCreate);
    // The old content is kept before the first byte is written, to be put back on failure,
    // and on disk, to be put back by the next start when the program ends half-way.
    if (!PosixIo::readFully(m_fd, m_old) || ::lseek(m_fd, 0, SEEK_SET) != 0) {
        ::close(m_fd);
        m_fd = -1;
        throw EFCreateError(cannotCreate);
    }
    QString why;
    m_note = SaveNote::keep(m_target, m_fd, m_old, &why);
    if (!m_note) {
        ::close(m_fd);
        m_fd = -1;
        m_old.clear();
        throw EFCreateError(cannotCreate +
                            QStringLiteral(": its old content cannot be kept safe while it is "
                                           "written in place (%1)")
                                .arg(why));
    }
    // For the test of an end half-way: the program stops after the first piece written.
    m_stopMidWrite = qEnvironmentVariableIsSet("KEDO_TEST_STOP_MID_WRITE");
#else
    throw EFCreateError(cannotCreate);
#endif
}

void SafeFile::write(const char* data, qsizetype size) {
    if (m_failed || m_done || size == 0)
        return;
#ifdef Q_OS_UNIX
    // Straight to the file: QSaveFile's buffer reports a short write (a full disk, the
    // file-size limit) as success when it is flushed, and commits the cut file.
    const int fd = m_save ? m_save->handle() : m_fd;
    m_touched = true;
    m_reached = m_written + size;
    if (fd >= 0 && PosixIo::writeFully(fd, data, size)) {
#ifdef Q_OS_LINUX
        // The disk starts on each piece as it comes, so that the flush to disk at the commit,
        // which makes the new content safe, has less left to wait for. No promise in itself.
        ::sync_file_range(fd, off_t(m_written), off_t(size), SYNC_FILE_RANGE_WRITE);
#endif
        m_written += size;
        if (fd == m_fd) {
            m_crc = SaveNote::crc32(m_crc, data, size);
            if (m_stopMidWrite) {
                m_stopMidWrite = false;
                ::kill(::getpid(), SIGSTOP);
            }
        }
    } else {
        m_failed = true;
    }
#else
    m_failed = !m_save || m_save->write(data, size) != size;
#endif
}

void SafeFile::commit() {
    if (m_done)
        return;
    m_done = true;
    if (m_save) {
        const bool ok = !m_failed && m_save->commit();
        m_save.reset();
        if (!ok)
            throw EWriteError(writeError());
        return;
    }
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        bool ok = !m_failed && ::ftruncate(m_fd, off_t(m_written)) == 0;
        if (ok)
            m_note->written(m_written, m_crc);
        ok = ok && ::fsync(m_fd) == 0;
        const bool restored = ok || restoreOldContent();
        ::close(m_fd);
        m_fd = -1;
        if (!restored) {
            m_note->unwritten();
            throw EWriteError(writeError() +
                              QStringLiteral(", and the old content of %1 could not be put back "
                                             "yet: it is kept in %2, and Kedo puts it back when "
                                             "it next starts")
                                  .arg(m_path, m_note->path()));
        }
        dropNote();
        if (!ok)
            throw EWriteError(writeError());
        return;
    }
#endif
    throw EWriteError(writeError());
}

bool SafeFile::restoreOldContent() {
#ifdef Q_OS_UNIX
    // The old bytes go back where they were, over blocks the file already had; only as far
    // as the new content may have reached: past it the file still holds them, and writing
    // them there again could only fail (past the file-size limit, say) where nothing is wrong.
    const qsizetype reach = qMin(m_reached, m_old.size());
    struct stat st {};
    return PosixIo::writeFullyAt(m_fd, m_old.constData(), reach, 0) && ::fstat(m_fd, &st) == 0 &&
           (st.st_size == m_old.size() || ::ftruncate(m_fd, off_t(m_old.size())) == 0) &&
           ::fsync(m_fd) == 0;
#else
    return false;
#endif
}

void SafeFile::dropNote() {
    if (m_note)
        m_note->drop();
    m_note.reset();
}

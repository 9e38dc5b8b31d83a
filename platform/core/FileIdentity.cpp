/*
 * Takes a snapshot of what a path leads to, for sameAs to compare with a later one. Both factories
 * fill in the link fields from the path; the rest comes from the path in of, and from the
 * descriptor in ofOpen on Unix. If the status can't be had, exists stays false and the numbers
 * stay zero.
 */
#include "FileIdentity.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QFile>
#include <sys/stat.h>
#else
#include <QDateTime>
#endif

namespace {

// Whether the name is a link, and where it ends.
void takeName(FileIdentity& id, const QString& path) {
    const QFileInfo info(path);
    id.link = info.isSymLink();
    id.target = id.link ? info.canonicalFilePath() : path;
    if (id.link && id.target.isEmpty())
        id.target = info.symLinkTarget(); // a link that leads nowhere (yet)
}

#ifdef Q_OS_UNIX
void takeStat(FileIdentity& id, const struct stat& st) {
    id.exists = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // Seconds and the remainder joined: 5 s and 20 ns give 5000000020.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
#endif

} // namespace

FileIdentity FileIdentity::of(const QString& path) {
    FileIdentity id;
    takeName(id, path);
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        takeStat(id, st);
#else
    const QFileInfo info(path);
    if (info.exists()) {
        id.exists = true;
        id.size = info.size();
        // Milliseconds scaled to the same unit; device and inode stay 0 here, so sameAs rests on
        // the other fields.
        id.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    }
#endif
    return id;
}

FileIdentity FileIdentity::ofOpen(int fd, const QString& path) {
#ifdef Q_OS_UNIX
    FileIdentity id;
    takeName(id, path);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        takeStat(id, st);
    return id;
#else
    Q_UNUSED(fd);
    return of(path);
#endif
}

bool FileIdentity::sameAs(const FileIdentity& o) const {
    return exists == o.exists && link == o.link && device == o.device && inode == o.inode &&
           size == o.size && modifiedNs == o.modifiedNs && target == o.target;
}

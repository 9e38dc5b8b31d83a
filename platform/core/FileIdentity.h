// Which file a name leads to, as the host tells it: the file itself (device and inode), its size
// and when its content last changed, and whether the name is a symbolic link and to where. Two
// identities of one name, taken apart in time, tell whether another program has changed,
// removed or replaced the file in between.
#pragma once

#include <QString>

struct FileIdentity {
    bool exists = false; // the name leads to a file (a link that leads nowhere does not)
    bool link = false;   // the name itself is a symbolic link
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since 1970
    // The path of the file the name leads to: the name itself, or where its links end.
    QString target;

    // What path leads to now.
    static FileIdentity of(const QString& path);
    // The file open at fd, reached through path (which says whether it was through a link):
    // the very file read or written, whatever path leads to by now.
    static FileIdentity ofOpen(int fd, const QString& path);

    // The same file, its content not changed since (as far as size and time tell).
    bool sameAs(const FileIdentity& other) const;
};

// A file written beside its name and put in the name's place, by a rename, only once it is
// whole. Whatever stood under the name, a file or a symbolic link, is replaced; a link is never
// followed, so a link that someone put at one of our file names never makes us write the file
// it points to. A write that fails leaves what stood there, and nothing beside it.
// For files that are ours alone to make (an installed program, the program manager's menus);
// a user's page, whose links and other names must be kept, is written by SafeFile.
#pragma once

#include <QByteArray>
#include <QString>

class ReplacingFile {
public:
    explicit ReplacingFile(QString path);
    // Without a commit the new file is dropped.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the new file beside the name; false when it cannot be made there (the folder is
    // missing or not writable, or the name is a folder).
    bool open();
    // The new file's descriptor while open, for writing; -1 otherwise.
    int handle() const { return m_fd; }
    // Appends bytes; a failure is remembered and reported by commit().
    bool write(const char* data, qsizetype size);
    // Marks the write as failed, so that commit() refuses it (a write made through handle()).
    void fail() { m_failed = true; }
    // Puts the new file in the name's place, with the mode of the regular file that stood there
    // or, for a new name, the mode new files get. False when a write failed or the file could
    // not take the name; what stood there then stays.
    bool commit();

private:
    void discard();

    QString m_path;
    QByteArray m_temp;
    int m_fd = -1;
    bool m_failed = false;
};

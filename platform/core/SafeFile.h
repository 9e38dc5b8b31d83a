// Writes a file's new content so that a failed write leaves the old content whole, and the
// file keeps what it had: its other names (hard links), mode, owner and group. Qt's QSaveFile
// replaces the file by a new one, which loses those and cannot work in a folder we may not
// write, so the file is then written in place instead, with a copy of the old bytes kept to
// put back when the write fails.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

class SafeFile {
public:
    // path names the file; a symbolic link is followed to the file it names, and stays.
    explicit SafeFile(QString path);
    // A write that was not committed is undone: the old content stays or is put back.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Raises EFCreateError ("Cannot create file <path>") when the file cannot be written.
    void open();
    // Appends bytes to the new content. A failure is remembered and reported by commit().
    void write(const char* data, qsizetype size);
    // Makes the new content the file's. Raises EWriteError ("Stream write error") when any
    // write failed; the file then holds its old content.
    void commit();

private:
    void openInPlace(const QString& cannotCreate);
    bool restoreOldContent();

    QString m_path;
    QString m_target;
    std::unique_ptr<QSaveFile> m_save; // replacing the file, or creating a new one
    int m_fd = -1;                     // writing in place
    QByteArray m_old;                  // the old content while writing in place
    qsizetype m_written = 0;
    bool m_touched = false; // a byte of the file may have been overwritten
    bool m_failed = false;
    bool m_done = false;
};

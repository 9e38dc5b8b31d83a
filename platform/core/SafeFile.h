// Writes a file's new content so that a failed write leaves the old content whole, and the
// file keeps what it had: its other names (hard links), mode, owner and group. Qt's QSaveFile
// replaces the file by a new one, which loses those and cannot work in a folder we may not
// write, so the file is then written in place instead: its old bytes are first kept where a
// crash cannot reach them (SaveNote, in the state folder), put back when the write fails, and
// put back by the next start when the program ends half-way.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;
class SaveNote;

class SafeFile {
public:
    // path names the file; a symbolic link is followed to the file it names, and stays.
    explicit SafeFile(QString path);
    // A write that was not committed is undone: the old content stays or is put back.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Raises EFCreateError ("Cannot create file <path>") when the file cannot be written, or
    // must be written in place and its old content cannot be kept safe meanwhile.
    void open();
    // Appends bytes to the new content. A failure is remembered and reported by commit().
    void write(const char* data, qsizetype size);
    // Makes the new content the file's. Raises EWriteError ("Stream write error") when any
    // write failed; the file then holds its old content, or, when putting it back failed too,
    // the message says so and where the old content is kept for the next start to put back.
    void commit();

    // Whether a save of path writes the file in place rather than replacing it: a file with
    // other names, in a folder we may not write, or whose owner or group a new file of ours
    // could not be given.
    static bool writesInPlace(const QString& path);

private:
    void openInPlace(const QString& cannotCreate);
    bool restoreOldContent();
    // The old content is back, or was never touched: the note goes.
    void dropNote();

    QString m_path;
    QString m_target;
    std::unique_ptr<QSaveFile> m_save; // replacing the file, or creating a new one
    int m_fd = -1;                     // writing in place
    QByteArray m_old;                  // the old content while writing in place
    std::unique_ptr<SaveNote> m_note;  // and where a crash cannot reach it
    qsizetype m_written = 0;
    qsizetype m_reached = 0; // how far a write may have changed the file
    quint32 m_crc = 0;       // of what was written in place
    bool m_stopMidWrite = false;
    bool m_touched = false; // a byte of the file may have been overwritten
    bool m_failed = false;
    bool m_done = false;
};

// The old content of a file that a save writes in place, kept where a crash cannot reach it
// while the save runs: a note in the user's state folder, $XDG_STATE_HOME/kedo/saving (0700,
// notes 0600), saying which file it belongs to (path, device and inode), with the old bytes.
// The note is on disk before the first byte of the file is written, and goes once the new
// content is on disk; a start that finds one left by a run that did not end normally
// (finishInterrupted) puts the old content back, or, when the note says the new content was
// all written and the file holds it, leaves the file as the save made it. A file that is no
// longer the one the note belongs to (removed, replaced, a link now) is never written: its old
// content is left in the folder as a file of its own, for the user.
//
// A note is "<id>.saving", written whole beside its name and renamed over it, and held locked
// by the run that saves. Every number little-endian:
//
//   "KEDOSAVE"  magic, 8 bytes
//   u32         format version (1)
//   u64, u64    the file's device and inode
//   u64         the old content's length
//   u32         CRC-32 of the old content
//   u32         0 while the new content is written; 1 once it is all written (not yet synced)
//   u64, u32    then the new content's length and CRC-32
//   u32 + ...   the file's path, that many bytes as the file system names it
//   ...         the old content
//   u32         CRC-32 of every byte before it but the three fields of the new content
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class SaveNote {
public:
    // $XDG_STATE_HOME/kedo/saving, or ~/.local/state/kedo/saving when that is not set (or not an
    // absolute path).
    static QString folder();

    // Keeps old, the whole content of the file at path open as fd, before a save writes the
    // file in place. Nothing, and why, when it cannot be kept (the state folder cannot be used,
    // the disk is full ...): the file must then not be written in place.
    static std::unique_ptr<SaveNote> keep(const QString& path, int fd, const QByteArray& old,
                                          QString* why);
    // Lets go of the note; it stays on disk unless dropped.
    ~SaveNote();
    SaveNote(const SaveNote&) = delete;
    SaveNote& operator=(const SaveNote&) = delete;

    // The new content is all in the file, length bytes with that CRC-32, before it is synced.
    void written(qint64 length, quint32 crc);
    // It is not, after all: a start is to put the old content back.
    void unwritten();
    // The save is over: the new content is on disk, or the old one is back. The note goes.
    void drop();
    QString path() const { return m_path; }

    // The CRC-32 of size more bytes after those that gave crc (0 to begin with).
    static quint32 crc32(quint32 crc, const char* data, qsizetype size);

    // What a start did about a save that a run left unfinished, in words for the user.
    struct Outcome {
        enum Kind {
            PutBack,    // the file has its old content again
            Untouched,  // the save had not changed the file yet
            Finished,   // the new content was all written: the file keeps it
            Elsewhere,  // the file is gone or another one: not written, the old content kept
            NotPutBack, // writing the old content back failed: the note stays for the next start
            Damaged,    // the note itself cannot be read: nothing written, the note kept aside
        };
        Kind kind = PutBack;
        QString file; // the page's file, as the note names it
        QString kept; // where the old content is now kept, for Elsewhere, NotPutBack, Damaged
        QString why;  // for NotPutBack and Damaged
        QString message() const;
    };
    // Finishes every save that a run that is not running left unfinished. Notes held by a save
    // running now are left alone.
    static QList<Outcome> finishInterrupted();

private:
    SaveNote(QString path, int fd);

    QString m_path;
    int m_fd = -1;
};

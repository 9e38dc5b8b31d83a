// The folder of recovery copies: $XDG_STATE_HOME/kedo/recovery (by default
// ~/.local/state/kedo/recovery), the user's alone (0700; its files 0600). Each run of the editor
// is a session with an id of its own. Its copies are "<session>-<page>.copy", each written whole
// beside its name and then renamed over it, so a copy on disk is always a complete one; and it
// holds "<session>.lock" locked while it runs. The kernel drops the lock when the process ends,
// however it ends: the copies of a session whose lock is free are left by a run that did not end
// normally, and those of a session still running are never touched.
//
// Writing and removing files may be done from any thread.
#pragma once

#include "RecoveryFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

class RecoveryStore {
public:
    // $XDG_STATE_HOME/kedo/recovery, or ~/.local/state/kedo/recovery when that is not set (or not
    // an absolute path, which the base directory rules ignore).
    static QString defaultFolder();

    explicit RecoveryStore(QString folder);
    // Lets go of this session's lock; removes nothing.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // Makes the folder when it is missing, makes it private when it is not, and starts this run's
    // session. False, and why, when the folder cannot be used: not a folder, a symbolic link, or
    // another user's.
    bool open(QString* why = nullptr);
    bool isOpen() const { return m_lockFd >= 0; }

    QString folder() const { return m_folder; }
    QString session() const { return m_session; }
    // Where this session keeps the copy of its page number page.
    QString copyPath(int page) const;

    // Makes bytes the content of path, a copy in the folder: a file of its own first, on disk, then
    // renamed over it; the old copy stays whole until then. False, and why, when that failed.
    bool write(const QString& path, QByteArrayView bytes, QString* why = nullptr) const;
    bool remove(const QString& path) const;
    // Reads a copy in the folder: only a regular file, never waiting (a FIFO), its lengths
    // checked against its size before anything is allocated (RecoveryFile::read).
    RecoveryFile::Decoded read(const QString& path) const;

    // The end of a normal run: every file of this session goes, its lock last.
    void endSession();

    // A copy left by a session that is not running.
    struct Left {
        QString path;
        QString session;
        int page = 0;
        QDateTime modified; // of the file
        qint64 size = 0;
    };
    // Ordered by session, the one whose copies were written first before the others, and by page.
    QList<Left> leftBehind() const;

    // Clears what sessions that are not running leave beside their copies: unfinished files of
    // copies never renamed, and the locks of sessions with no copy left. Copies stay.
    void tidy() const;

private:
    bool running(const QString& session) const;

    QString m_folder;
    QString m_session;
    int m_lockFd = -1;
    int m_folderFd = -1;
};

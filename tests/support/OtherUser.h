// Another user on the machine, without an account: a process run as root through setpriv with
// the user and group id kUid and no other groups. It holds a socket or a lock at a path (the
// squatter helper) for as long as the OtherUsersHold lives, or changes a path's owner to it.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace OtherUser {

constexpr int kUid = 12345;

// Empty when another user can be had here; otherwise why not, for GTEST_SKIP.
inline QString unavailable() {
    if (::geteuid() != 0)
        return QStringLiteral("another user needs root (setpriv --reuid) to be had");
    return QString();
}

// setpriv (util-linux) is there wherever root runs the tests.
inline QString setpriv() {
    const QString path = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    EXPECT_FALSE(path.isEmpty()) << "setpriv is not installed (util-linux; scripts/deps.sh)";
    return path;
}

// Lets the other user pass through every folder from the root down to path (and list none it
// could not before): the test's temporary folders are root's alone.
inline void letThrough(const QString& path) {
    for (QString dir = QFileInfo(path).absolutePath(); dir != QLatin1String("/");
         dir = QFileInfo(dir).absolutePath()) {
        const QByteArray native = QFile::encodeName(dir);
        struct stat st;
        // Only where it is missing, and keeping every other bit (the sticky bit of /tmp).
        if (::stat(native.constData(), &st) == 0 && !(st.st_mode & S_IXOTH))
            ::chmod(native.constData(), (st.st_mode & 07777) | S_IXOTH);
    }
}

// Gives path to the other user.
inline bool own(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kUid, kUid) == 0;
}

} // namespace OtherUser

// The squatter helper run as the other user: "listen" on a socket at path, or "lock" a file
// there; the hold lasts until this object goes.
class OtherUsersHold {
public:
    OtherUsersHold(const QString& squatter, const QString& mode, const QString& path) {
        OtherUser::letThrough(path);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(OtherUser::setpriv(), {QStringLiteral("--reuid=%1").arg(OtherUser::kUid),
                                            QStringLiteral("--regid=%1").arg(OtherUser::kUid),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                            squatter, mode, path});
        QElapsedTimer waited;
        waited.start();
        while (!m_output.contains("ready\n") && waited.elapsed() < 10000 &&
               m_proc.state() != QProcess::NotRunning) {
            m_proc.waitForReadyRead(200);
            m_output += m_proc.readAll();
        }
    }
    ~OtherUsersHold() {
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
        m_proc.waitForFinished();
    }
    // Whether it holds the path; what it said otherwise.
    bool holds() const { return m_output.contains("ready\n"); }
    QString said() const { return QString::fromLocal8Bit(m_output); }

private:
    QProcess m_proc;
    QByteArray m_output;
};

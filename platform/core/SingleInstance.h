// One running copy per user. The first copy listens on a local socket in a folder that only its
// user can reach; a later start connects, hands over the files it was asked to open, and ends,
// and the first copy opens them. Nothing but a list of files passes, and only between two
// processes of the same user: the folder is checked (ours, not a link, no access for others),
// and each side asks the system who is at the other end of the socket.
// Plain Unix-domain sockets: Qt's local sockets would bring in its whole network library,
// and with it a dozen more libraries to load at every start.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class QSocketNotifier;
class QTimer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program; the socket's name is made from it.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Answers true when another copy of this user is running and has been handed files (the
    // absolute paths to open, possibly none); false when this process is now the running copy,
    // or runs on its own because no private place for the socket could be had (said on
    // standard error). A socket left by a crashed copy, or one of another user, is replaced.
    bool claim(const QStringList& files = {});

    // Where the socket is (or would be); empty when no private folder could be had.
    QString socketPath() const { return m_path; }

    // The folders tried for the socket, in order: $XDG_RUNTIME_DIR, then "kedo-<uid>" in the
    // temporary folder, then "kedo/run" in the user's state folder. The first that is the
    // user's own and where the socket's path fits the platform's limit is taken.
    static QStringList candidateFolders();
    // True when path is a folder of this user's alone: not a symbolic link, owned by the
    // effective user, no permission for group or others. With create, a missing one is made.
    static bool privateFolder(const QString& path, bool create);

    // The hand-over: "KEDO", a version byte (1), the number of files as 4 bytes (most
    // significant first), then for each file its length in bytes (4 bytes) and its absolute
    // path in UTF-8. Anything else, including trailing bytes, is refused whole.
    static constexpr int kMaxFiles = 4096;
    static constexpr int kMaxPathBytes = 16384;
    static constexpr int kMaxMessageBytes = 4 << 20;
    static QByteArray encodeFiles(const QStringList& files);
    static std::optional<QStringList> decodeFiles(const QByteArray& message);

signals:
    // Another start of this user; files are the paths it was asked to open.
    void anotherStarted(const QStringList& files);

private:
    struct Pending;
    void acceptAll();
    void readFrom(int fd);
    void drop(int fd);

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::map<int, Pending*> m_pending; // hand-overs being read, by descriptor
};

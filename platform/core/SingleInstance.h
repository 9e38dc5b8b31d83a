// One running copy per user. The first copy listens on a local socket that only its user can
// reach; a later start connects, sends nothing and ends, and the first copy is told.
// Plain Unix-domain sockets: Qt's local sockets would bring in its whole network library,
// and with it a dozen more libraries to load at every start.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program; the user's id is added to it.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Answers true when another copy is running (and has been told of this start); false when
    // this process is now the running copy. A socket left by a crashed copy is replaced.
    bool claim();

    QString socketPath() const { return m_path; }

signals:
    void anotherStarted();

private:
    void acceptAll();

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

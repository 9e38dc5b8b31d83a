// One running copy per user. The first copy listens on a local socket that only its user can
// reach; a later start connects, sends nothing and ends, and the first copy is told.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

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
    QString m_path;
    QLocalServer* m_server = nullptr;
};

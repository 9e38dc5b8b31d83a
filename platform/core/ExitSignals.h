// The signals that ask a program to end (SIGTERM, SIGHUP, SIGINT) turned into a Qt signal: the
// handler only writes the signal's number into a pipe, and the event loop reads it, so nothing
// but that one write happens inside the handler. The program does what it must and then ends
// as the signal would have ended it.
#pragma once

#include <QObject>

class QSocketNotifier;

class ExitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from now on; one object at a time.
    explicit ExitSignals(QObject* parent = nullptr);
    // Gives the signals back their former handling.
    ~ExitSignals() override;

    // Ends the process by sig with the signal's own default action, so that whoever waits for
    // it learns which signal ended it.
    [[noreturn]] static void endBy(int sig);

signals:
    void received(int sig);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

// A program the desktop session started (Desktop.h).
#include "Desktop.h"

#include <QProcess>

#include <csignal>

namespace Desktop {

Program::Program(QString name, QString logPath)
    : m_name(std::move(name)), m_log(std::move(logPath)), m_proc(std::make_unique<QProcess>()) {}

Program::~Program() {
    stop();
}

qint64 Program::pid() const {
    return m_proc->processId();
}

bool Program::running() const {
    // QProcess learns of an exit only while it handles events or waits, so without this call a
    // dead program would still count as running.
    if (m_proc->state() != QProcess::NotRunning)
        m_proc->waitForFinished(0); // takes note of an end that has happened
    return m_proc->state() != QProcess::NotRunning;
}

// Gives nullopt if the program is still running after ms milliseconds. A program killed by SIGTERM
// (15) gives 128 + 15 = 143.
std::optional<int> Program::waitForExit(int ms) {
    if (running() && !m_proc->waitForFinished(ms))
        return std::nullopt;
    if (m_proc->exitStatus() == QProcess::CrashExit)
        return 128 + m_proc->exitCode(); // the signal's number, as a shell reports it
    return m_proc->exitCode();
}

// running() comes first because it brings the exit status up to date. Death by the signal last
// sent through sendSignal() is no crash, but after a SIGTERM a death by SIGSEGV still is.
bool Program::crashed() const {
    return !running() && !m_stopping && m_proc->exitStatus() == QProcess::CrashExit &&
           m_proc->error() != QProcess::FailedToStart &&
           !(m_signalSent != 0 && m_proc->exitCode() == m_signalSent);
}

QByteArray Program::output() const {
    return Session::readFile(m_log);
}

QString Program::describe() const {
    QString what;
    if (running())
        what = QStringLiteral("%1 is running").arg(m_name);
    else if (m_proc->error() == QProcess::FailedToStart)
        what = QStringLiteral("%1 did not start: %2").arg(m_name, m_proc->errorString());
    else if (m_proc->exitStatus() == QProcess::CrashExit)
        what = QStringLiteral("%1 crashed: signal %2 (exit status %3)")
                   .arg(m_name)
                   .arg(m_proc->exitCode())
                   .arg(128 + m_proc->exitCode());
    else
        what = QStringLiteral("%1 ended with exit status %2").arg(m_name).arg(m_proc->exitCode());
    const QByteArray out = output().right(2000).trimmed();
    if (!out.isEmpty())
        what += QStringLiteral("; its output ends:\n") + QString::fromLocal8Bit(out);
    return what;
}

void Program::sendSignal(int sig) {
    const qint64 id = pid();
    // QProcess gives 0 when nothing runs, and kill() with pid 0 would signal the test's own
    // process group.
    if (id <= 0) {
        ADD_FAILURE() << m_name.toStdString() << " is not running";
        return;
    }
    m_signalSent = sig;
    if (::kill(pid_t(id), sig) != 0)
        ADD_FAILURE() << "cannot send signal " << sig << " to " << m_name.toStdString();
}

void Program::stop() {
    // Returning before m_stopping is set lets crashed() still report a program that died on its
    // own earlier.
    if (!running())
        return;
    m_stopping = true;
    endProcess(*m_proc);
}

} // namespace Desktop

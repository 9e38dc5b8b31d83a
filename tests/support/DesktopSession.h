// What tests of the installer and the program manager need of a desktop session: a session
// bus of the test process's own (a dbus-daemon started on first use, so that parallel tests
// never meet each other's servers), a temporary home with its XDG folders, and a program
// manager running on that bus.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace TestBus {

inline QString& reason() {
    static QString r;
    return r;
}

// The bus address, or empty (see reason()) when no daemon could be started.
inline QString address() {
    static QString addr;
    static bool tried = false;
    if (tried)
        return addr;
    tried = true;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        reason() = QStringLiteral("dbus-daemon is not installed");
        return addr;
    }
    // Never deleted: it lives as long as the test process, and dies with it.
    auto* p = new QProcess;
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    p->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
    if (!p->waitForStarted(5000) || !p->waitForReadyRead(5000)) {
        reason() = QStringLiteral("dbus-daemon did not start");
        return addr;
    }
    addr = QString::fromLocal8Bit(p->readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", addr.toLocal8Bit());
    return addr;
}

inline QDBusConnection connection() {
    const QString name = QStringLiteral("kedo-test-bus");
    QDBusConnection c(name);
    if (c.isConnected())
        return c;
    return QDBusConnection::connectToBus(address(), name);
}

inline bool hasName(const QString& name) {
    return connection().interface()->isServiceRegistered(name).value();
}

inline bool waitForName(const QString& name, bool present, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (hasName(name) != present) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(10);
    }
    return true;
}

inline qint64 ownerPid(const QString& name) {
    const QDBusReply<uint> pid = connection().interface()->servicePid(name);
    return pid.isValid() ? static_cast<qint64>(pid.value()) : 0;
}

// Ends the server that owns name on the test bus (one this test started) and waits until the
// name is free.
inline void stopOwner(const QString& name) {
    const qint64 pid = ownerPid(name);
    if (pid > 0 && pid != ::getpid())
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    waitForName(name, false);
}

} // namespace TestBus

#define KEDO_REQUIRE_SESSION_BUS()                                                                 \
    do {                                                                                           \
        if (TestBus::address().isEmpty())                                                          \
            GTEST_SKIP() << "no session bus: " << TestBus::reason().toStdString();                 \
    } while (0)

// A temporary home: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into it while it lives.
class TempHome {
public:
    TempHome() {
        for (const char* v : kVars)
            saved.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/.local/share")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toLocal8Bit());
    }
    ~TempHome() {
        for (const Saved& s : saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    QString path() const { return dir.path(); }

private:
    static constexpr const char* kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir dir;
    std::vector<Saved> saved;
};

// The program manager, started by the test on the test bus with the current environment.
class RunningProgman {
public:
    static QString busName() { return QStringLiteral("org.kedo.Dde.PROGMAN"); }
    bool start() {
        proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        proc.start(QStringLiteral(KEDO_BIN_DIR "/progman"), {QStringLiteral("PROGMAN")});
        return proc.waitForStarted(5000) && TestBus::waitForName(busName(), true);
    }
    ~RunningProgman() {
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            proc.waitForFinished(5000);
        }
        TestBus::waitForName(busName(), false, 2000);
    }
    QProcess proc;
};

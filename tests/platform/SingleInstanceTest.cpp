/*
 * Checks that a second start finds the first through a socket named by a key, signals it and gives
 * way. claim() returns false to the copy that becomes the first and true to one that found another
 * already listening. Two tests play both copies in one process under a fresh key; the last starts
 * the real kedo twice in a runtime folder of its own, away from any copy the user has open.
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
QString uniqueKey() {
    return QStringLiteral("kedo-test-") + QUuid::createUuid().toString(QUuid::Id128);
}
} // namespace

TEST(SingleInstance, SecondStartReachesTheFirstWithNoData) {
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_FALSE(first.claim());
    QSignalSpy spy(&first, &SingleInstance::anotherStarted);
    SingleInstance second(key);
    EXPECT_TRUE(second.claim());
    // The signal may already have come during claim(); wait() then sees no new one and returns
    // false, so the count is checked as well.
    EXPECT_TRUE(spy.wait(2000) || spy.count() == 1);
    EXPECT_EQ(spy.count(), 1);
    // Only the user may reach the socket.
    const QFileInfo info(first.socketPath());
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther));
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup));
}

TEST(SingleInstance, SocketLeftByACrashedCopyDoesNotStopANewStart) {
    const QString key = uniqueKey();
    QString path;
    {
        // The probe only tells the path; it never claims, so nothing listens there.
        SingleInstance probe(key);
        path = probe.socketPath();
    }
    { // a dead socket file: nobody listens on it
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SingleInstance fresh(key);
    EXPECT_FALSE(fresh.claim());
    SingleInstance second(key);
    EXPECT_TRUE(second.claim()); // and the new copy is reachable
}

TEST(SingleInstance, SecondEditorEndsAtOnceWithExitCodeZero) {
    const QString kedo = QStringLiteral(KEDO_BIN_DIR "/kedo");
    if (!QFileInfo::exists(kedo))
        GTEST_SKIP() << "kedo is not built";
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(kedo, {});
    ASSERT_TRUE(first.waitForStarted());
    // Wait until the first copy listens.
    const QString socket = runtime.path() + QStringLiteral("/Check for KEDO Previous Inst.-") +
                           QString::number(::getuid());
    // At most 100 waits of 50 ms, about five seconds, before the test gives up.
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(socket));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(kedo, {QStringLiteral("some-file.htm")}); // the argument is ignored
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first copy would run on by itself; it is ended and waited for before its runtime folder
    // is removed.
    first.kill();
    first.waitForFinished();
}

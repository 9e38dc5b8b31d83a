// Another user of the machine cannot keep the editor from starting: not with a socket or a
// lock of theirs where the editor once looked when XDG_RUNTIME_DIR was not set, nor with a
// listener at the very path of the editor's socket. And a runtime folder too long for the
// socket's name does not end the single instance: in every case a later start of the user's
// still hands its file to the running copy. Judged by the frame shown and the bytes saved.
#include "KedoDesktop.h"
#include "OtherUser.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using Desktop::Session;

namespace {

enum class Kind { SharedSocket, SharedLock, ListenerAtThePath, LongRuntime, LongerRuntime };

struct Place {
    const char* name;
    Kind kind;
    bool needsAnotherUser;
};

void PrintTo(const Place& p, std::ostream* os) {
    *os << p.name;
}

class AnotherUser : public KedoTest, public ::testing::WithParamInterface<Place> {
protected:
    // The shared temporary folder of the test, as /tmp is: everyone may make things there.
    QString sharedTmp() {
        const QString tmp = session().file(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        ::chmod(QFile::encodeName(tmp).constData(), 01777);
        OtherUser::letThrough(tmp + QStringLiteral("/x"));
        return tmp;
    }
    // A folder of the other user's, with mode.
    void theirFolder(const QString& path, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), mode);
        ASSERT_TRUE(OtherUser::own(path));
    }
    void hold(const char* mode, const QString& path) {
        holds.push_back(std::make_unique<OtherUsersHold>(QStringLiteral(KEDO_BIN_DIR "/squatter"),
                                                         QString::fromLatin1(mode), path));
        ASSERT_TRUE(holds.back()->holds()) << holds.back()->said().toStdString();
    }
    // A runtime folder of the user's own whose path is length characters long.
    QString longRuntime(int length) {
        QString path = session().file(QString());
        path += QString(length - path.size(), QLatin1Char('r'));
        EXPECT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), 0700);
        return path;
    }
    static QString socketName() {
        return QStringLiteral("Check for KEDO Previous Inst.-") + QString::number(::getuid());
    }

    std::vector<std::unique_ptr<OtherUsersHold>> holds;
};

} // namespace

TEST_P(AnotherUser, CannotKeepTheEditorFromStarting) {
    const Place& place = GetParam();
    if (place.needsAnotherUser) {
        if (const QString why = OtherUser::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        OtherUser::setpriv();
    }
    QProcessEnvironment env;
    switch (place.kind) {
    case Kind::SharedSocket:
    case Kind::SharedLock: {
        const QString tmp = sharedTmp();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        env.insert(QStringLiteral("TMPDIR"), tmp);
        // The other user was first to make the folders the editor would make there.
        const passwd* me = ::getpwuid(::geteuid());
        ASSERT_NE(me, nullptr);
        theirFolder(tmp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(me->pw_name), 0700);
        theirFolder(tmp + QStringLiteral("/kedo-") + QString::number(::geteuid()), 0777);
        if (place.kind == Kind::SharedSocket)
            hold("listen", tmp + QLatin1Char('/') + socketName());
        else
            hold("lock", tmp + QLatin1Char('/') + socketName() + QStringLiteral(".lock"));
        break;
    }
    case Kind::ListenerAtThePath: {
        // The runtime folder is the user's; the other user could once make a socket in it.
        const QString runtime = session().file(QStringLiteral("run"));
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0777);
        hold("listen", runtime + QLatin1Char('/') + socketName());
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        break;
    }
    case Kind::LongRuntime: // a short name fits in it
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), longRuntime(85));
        break;
    case Kind::LongerRuntime: // no name fits: the next folder serves
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), longRuntime(100));
        break;
    }
    if (HasFatalFailure())
        return;

    KedoStart how;
    how.extra = env;
    startKedo(how);
    if (HasFatalFailure())
        return;

    // The user's next start finds this copy and hands it the file.
    const QString page = session().file(QStringLiteral("page.htm"));
    Session::writeFile(page, "page\r\n");
    Desktop::Program& again = session().start(installedKedo(), {page}, env);
    EXPECT_EQ(again.waitForExit(), 0) << again.describe().toStdString();
    ASSERT_TRUE(session().waitForFocus(frame()));
    EXPECT_EQ(session().visibleWindows(QStringLiteral("^Kedo$")).size(), 1u);
    session().type(QStringLiteral("x"));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(page, "xpage\r\n", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Places, AnotherUser,
    ::testing::Values(Place{"ASocketInTheSharedTemporaryFolder", Kind::SharedSocket, true},
                      Place{"ALockInTheSharedTemporaryFolder", Kind::SharedLock, true},
                      Place{"AListenerAtTheSocketsPath", Kind::ListenerAtThePath, true},
                      Place{"ARuntimeFolderTooLongForTheSocketsName", Kind::LongRuntime, false},
                      Place{"ARuntimeFolderTooLongForAnyName", Kind::LongerRuntime, false}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

/*
 * Starts several copies of the single-instance object under one key and checks that a later copy
 * hands its files to the first over a local socket. Places points the environment variables that
 * choose the socket's folder at temporary folders, so it has to be made, and its folders arranged,
 * before a SingleInstance is constructed. The first copy's claim must return false before
 * expectHandOver can make a second one reach it. Further tests feed the message decoder handmade
 * bytes, turn command line arguments into paths, and run the built editor twice as real processes.
 */
#include "SingleInstance.h"

#include "OtherUser.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString uniqueKey() {
    // The random part keeps a test away from a running editor and from other tests. The key has 10
    // + 32 = 42 characters, a length the long-folder test counts on.
    return QStringLiteral("kedo-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// The places the socket may go, each set for the life of the object: XDG_RUNTIME_DIR (unset
// when empty), the temporary folder and the state folder, all inside a folder of the test's.
class Places {
public:
    Places() {
        // The old values are read before anything is changed, so the destructor can put them back.
        // The members m_root and m_tmp already exist here, so they were made under the outer
        // temporary folder and not under the TMPDIR set below.
        for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_STATE_HOME"})
            m_saved.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        // As /tmp is: everyone may make things there, and remove only their own.
        ::chmod(QFile::encodeName(tmp()).constData(), 01777);
        QDir().mkpath(state());
        qputenv("TMPDIR", QFile::encodeName(tmp()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state()));
        setRuntime(QString());
    }
    // Objects declared after a Places are destroyed before it, so a SingleInstance in the same
    // scope still has its folders and environment when it goes. The variables are restored here
    // first, and the temporary folders are removed afterwards with the members.
    ~Places() {
        for (const auto& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    void setRuntime(const QString& path) {
        if (path.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    // A folder of the test's for the runtime folder, made with mode.
    QString makeRuntime(const QString& name, mode_t mode) {
        // This only makes the folder; XDG_RUNTIME_DIR leads to it once setRuntime is called. The
        // mode is set by chmod after mkpath because the umask would otherwise have a say in it.
        const QString path = m_root.filePath(name);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QString root() const { return m_root.path(); }
    QString tmp() const { return m_tmp.path(); }
    QString state() const { return m_root.filePath(QStringLiteral("state")); }
    // Only the name is built here, such as kedo-1000 for user 1000. Tests that want something
    // wrong at this place put it there before the SingleInstance is constructed.
    QString fallback() const {
        return tmp() + QStringLiteral("/kedo-") + QString::number(::geteuid());
    }
    QString stateFolder() const { return state() + QStringLiteral("/kedo/run"); }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        // qgetenv gives an empty value both for a variable that is empty and for one that is not
        // set; this flag tells them apart on restoring.
        bool set;
    };
    std::vector<Saved> m_saved;
    QTemporaryDir m_root;
    QTemporaryDir m_tmp;
};

mode_t modeOf(const QString& path) {
    // lstat looks at a link itself and not at what it leads to. The result is also 0 when the path
    // cannot be read, so 0 alone does not show that the folder exists.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A second start with the same places reaches the first, which is told of the files.
void expectHandOver(const QString& key, SingleInstance& first,
                    const QStringList& files = {QStringLiteral("/a page.htm")}) {
    // The spy has to listen before the second copy claims, or a signal sent during the claim would
    // be missed.
    QSignalSpy spy(&first, &SingleInstance::anotherStarted);
    SingleInstance second(key);
    EXPECT_EQ(second.socketPath(), first.socketPath());
    // claim returns true when a running copy was reached, and false when the caller has become the
    // first copy itself.
    EXPECT_TRUE(second.claim(files)) << "the second start did not find the first";
    // The signal may already have come during claim. Waiting then would be for another one and run
    // into the time limit, so the count is looked at first; otherwise wait runs the event loop in
    // which the first copy reads the message.
    EXPECT_TRUE(spy.count() == 1 || spy.wait(3000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toStringList(), files);
}

TEST(SingleInstance, SecondStartHandsItsFilesToTheFirst) {
    Places places;
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_FALSE(first.claim());
    // An empty list must still raise the signal: starting the program without files is a hand-over
    // too. The call after it shows that the first copy goes on listening after one hand-over.
    expectHandOver(key, first, {});
    expectHandOver(
        key, first,
        {QStringLiteral("/site/index.html"), QStringLiteral("/site/with blank ünï.htm")});
    // Only the user may reach the socket.
    const QFileInfo info(first.socketPath());
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther));
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup));
}

TEST(SingleInstance, SocketLeftByACrashedCopyDoesNotStopANewStart) {
    Places places;
    const QString key = uniqueKey();
    QString path;
    {
        // The probe is asked only for its path and never claims, so nothing listens there when the
        // file is made.
        SingleInstance probe(key);
        path = probe.socketPath();
    }
    { // a dead socket file: nobody listens on it
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SingleInstance fresh(key);
    // False means the leftover was not taken for a running copy. The hand-over that follows shows
    // that the new copy really listens at that path.
    EXPECT_FALSE(fresh.claim());
    expectHandOver(key, fresh);
}

// Where the socket goes, for each state of the places it may go: only into a folder of the
// user's alone, and in every case a second start still finds the first.
TEST(SingleInstance, TheSocketGoesOnlyIntoAFolderOfTheUsersAlone) {
    // Both functions take the Places because each round makes a new one with other temporary
    // paths; the expected folder can only be worked out then.
    struct Case {
        const char* name;
        std::function<void(Places&)> arrange;
        // The folder expected to hold the socket.
        std::function<QString(const Places&)> folder;
    };
    const auto runtimeOf = [](const Places& p) { return p.root() + QStringLiteral("/run"); };
    const Case cases[] = {
        {"a private runtime folder",
         [](Places& p) { p.setRuntime(p.makeRuntime(QStringLiteral("run"), 0700)); }, runtimeOf},
        {"no runtime folder: one of our own is made in the temporary folder", [](Places&) {},
         [](const Places& p) { return p.fallback(); }},
        {"a runtime folder others may enter",
         [](Places& p) { p.setRuntime(p.makeRuntime(QStringLiteral("run"), 0755)); },
         [](const Places& p) { return p.fallback(); }},
        {"a runtime folder that is a link",
         [](Places& p) {
             // The folder behind the link is private and would do by itself, so the link alone is
             // the reason for going to the next place.
             const QString real = p.makeRuntime(QStringLiteral("real"), 0700);
             QFile::link(real, p.root() + QStringLiteral("/run"));
             p.setRuntime(p.root() + QStringLiteral("/run"));
         },
         [](const Places& p) { return p.fallback(); }},
        {"a relative runtime folder", [](Places& p) { p.setRuntime(QStringLiteral("run")); },
         [](const Places& p) { return p.fallback(); }},
        {"our folder in the temporary folder open to others",
         [](Places& p) {
             // The folder is made beforehand with mode 0777, so the copy finds it already there
             // and open to others, and the state folder is expected instead.
             QDir().mkpath(p.fallback());
             ::chmod(QFile::encodeName(p.fallback()).constData(), 0777);
         },
         [](const Places& p) { return p.stateFolder(); }},
        {"our folder in the temporary folder is a link to one of ours",
         [](Places& p) {
             const QString real = p.makeRuntime(QStringLiteral("mine"), 0700);
             QFile::link(real, p.fallback());
         },
         [](const Places& p) { return p.stateFolder(); }},
        {"our folder in the temporary folder is a file",
         [](Places& p) {
             QFile f(p.fallback());
             f.open(QIODevice::WriteOnly);
         },
         [](const Places& p) { return p.stateFolder(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Places places;
        c.arrange(places);
        const QString key = uniqueKey();
        SingleInstance first(key);
        // The path is settled by the constructor, so it can be checked before claim opens a
        // socket.
        EXPECT_EQ(QFileInfo(first.socketPath()).path(), c.folder(places));
        EXPECT_TRUE(SingleInstance::privateFolder(c.folder(places), false));
        // The mask keeps the bits of the group and of others: 0700 gives 0, while 0755 would give
        // 055.
        EXPECT_EQ(modeOf(c.folder(places)) & 077, 0u);
        ASSERT_FALSE(first.claim());
        expectHandOver(key, first);
    }
}

TEST(SingleInstance, AFolderOfAnotherUserIsNeverUsed) {
    if (const QString why = OtherUser::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // One round gives away the runtime folder, the other the folder in the temporary folder. Both
    // have mode 0700, so only the owner sets them apart from a folder that would be accepted.
    for (const bool runtime : {true, false}) {
        SCOPED_TRACE(runtime ? "the runtime folder" : "our folder in the temporary folder");
        Places places;
        QString theirs;
        if (runtime) {
            theirs = places.makeRuntime(QStringLiteral("run"), 0700);
            places.setRuntime(theirs);
        } else {
            theirs = places.fallback();
            QDir().mkpath(theirs);
            ::chmod(QFile::encodeName(theirs).constData(), 0700);
        }
        ASSERT_TRUE(OtherUser::own(theirs));
        EXPECT_FALSE(SingleInstance::privateFolder(theirs, false));
        const QString key = uniqueKey();
        SingleInstance first(key);
        // The slash at the end keeps a neighbour whose name merely begins the same, such as run2
        // beside run, from counting as inside the folder.
        EXPECT_FALSE(first.socketPath().startsWith(theirs + QLatin1Char('/')))
            << first.socketPath().toStdString();
        ASSERT_FALSE(first.claim());
        expectHandOver(key, first);
    }
}

// A listener of another user at the very path of the socket is never handed anything: the
// start replaces it and becomes the first copy.
TEST(SingleInstance, AListenerOfAnotherUserIsNotTheRunningCopy) {
    if (const QString why = OtherUser::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    Places places;
    // The runtime folder is ours, but the other user could once make a socket in it.
    const QString runtime = places.makeRuntime(QStringLiteral("run"), 0777);
    places.setRuntime(runtime);
    const QString key = uniqueKey();
    const QString path =
        runtime + QLatin1Char('/') + key + QLatin1Char('-') + QString::number(::getuid());
    OtherUsersHold listener(QStringLiteral(KEDO_BIN_DIR "/squatter"), QStringLiteral("listen"),
                            path);
    // The listener must hold the path before the folder is closed to 0700 below, and the folder
    // must be closed before the copy is constructed: an open one would be passed over, and the
    // copy would never meet the listener.
    ASSERT_TRUE(listener.holds()) << listener.said().toStdString();
    ::chmod(QFile::encodeName(runtime).constData(), 0700);

    SingleInstance first(key);
    ASSERT_EQ(first.socketPath(), path);
    EXPECT_FALSE(first.claim()) << "the other user's listener was taken for the running copy";
    expectHandOver(key, first);
}

// A runtime folder too long for the socket's path (108 bytes with its end) takes a short name,
// and one too long for that the next folder: the single instance never silently ends.
TEST(SingleInstance, ALongFolderTakesAShortNameOrAnotherFolder) {
    struct Case {
        int length;    // of the runtime folder's path
        bool fullName; // the socket has its own long name, not the short one
        bool inRuntime;
    };
    // With a four-digit user number the full name takes 42 + 1 + 4 = 47 bytes. A folder of 50
    // gives 50 + 1 + 47 = 98, which fits; one of 70 gives 118, so the short name is needed; at 95
    // the socket is expected in another folder, under its full name again.
    for (const Case c : {Case{50, true, true}, Case{70, false, true}, Case{95, true, false}}) {
        SCOPED_TRACE(c.length);
        Places places;
        QString runtime = places.root() + QLatin1Char('/');
        ASSERT_LT(runtime.size(), c.length);
        // Fills the name up to the wanted length: if the root and its slash take 21 characters, 29
        // more make 50. The assertion above ensures that at least one is added.
        runtime += QString(c.length - runtime.size(), QLatin1Char('r'));
        places.makeRuntime(QFileInfo(runtime).fileName(), 0700);
        places.setRuntime(runtime);
        const QString key = uniqueKey(); // 42 characters
        SingleInstance first(key);
        ASSERT_FALSE(first.socketPath().isEmpty());
        EXPECT_LT(QFile::encodeName(first.socketPath()).size(), 108);
        EXPECT_EQ(QFileInfo(first.socketPath()).path() == runtime, c.inRuntime)
            << first.socketPath().toStdString();
        EXPECT_EQ(QFileInfo(first.socketPath()).fileName().startsWith(key), c.fullName)
            << first.socketPath().toStdString();
        ASSERT_FALSE(first.claim());
        expectHandOver(key, first);
    }
}

// Encoding and decoding must give back the same list, up to a path of exactly kMaxPathBytes. An
// empty result from encodeFiles means refusal, so even an empty list has to encode to some bytes.
TEST(SingleInstanceMessage, CarriesFilesAndRefusesAnythingElseWhole) {
    const QStringList lists[] = {
        {},
        {QStringLiteral("/a.htm")},
        {QStringLiteral("/x y/ü.html"), QStringLiteral("/b"), QStringLiteral("/$(touch x);")},
        {QStringLiteral("/") + QString(SingleInstance::kMaxPathBytes - 1, QLatin1Char('p'))},
    };
    for (const QStringList& files : lists) {
        const QByteArray m = SingleInstance::encodeFiles(files);
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(SingleInstance::decodeFiles(m), files);
    }
    // A start that sends nothing comes to the front with no files.
    EXPECT_EQ(SingleInstance::decodeFiles(QByteArray()), QStringList());
    // What cannot be sent.
    EXPECT_TRUE(SingleInstance::encodeFiles({QStringLiteral("relative.htm")}).isEmpty());
    EXPECT_TRUE(SingleInstance::encodeFiles({QString()}).isEmpty());
    EXPECT_TRUE(SingleInstance::encodeFiles(
                    QStringList(SingleInstance::kMaxFiles + 1, QStringLiteral("/a")))
                    .isEmpty());

    const QByteArray good = SingleInstance::encodeFiles({QStringLiteral("/a.htm")});
    // Builds the start of a message by hand: five fixed bytes, then the count in four bytes,
    // highest first, so that 2 becomes 0, 0, 0, 2.
    const auto header = [](quint32 count) {
        QByteArray h("KEDO\x01", 5);
        for (int s = 24; s >= 0; s -= 8)
            h += char((count >> s) & 0xff);
        return h;
    };
    // The length is given apart from the path so that the two can disagree, as where 60 is
    // announced and 6 bytes follow.
    const auto entry = [](const QByteArray& path, quint32 len) {
        QByteArray e;
        for (int s = 24; s >= 0; s -= 8)
            e += char((len >> s) & 0xff);
        return e + path;
    };
    const std::pair<const char*, QByteArray> refused[] = {
        {"another program's bytes", QByteArray("GET / HTTP/1.0\r\n\r\n")},
        {"another version", QByteArray("KEDO\x02", 5) + good.mid(5)},
        {"cut in the header", good.left(7)},
        {"cut in a path", good.left(good.size() - 1)},
        {"a byte after the end", good + 'x'},
        {"more files counted than sent", header(2) + entry("/a.htm", 6)},
        {"a length past the end", header(1) + entry("/a.htm", 60)},
        {"an empty path", header(1) + entry("", 0)},
        {"a relative path", header(1) + entry("a.htm", 5)},
        {"a NUL in a path", header(1) + entry(QByteArray("/a\0b", 4), 4)},
        {"bytes that are not UTF-8", header(1) + entry("/a\xff", 3)},
        {"too many files", header(SingleInstance::kMaxFiles + 1)},
        {"a path too long", header(1) + entry("/" + QByteArray(SingleInstance::kMaxPathBytes, 'p'),
                                              SingleInstance::kMaxPathBytes + 1)},
    };
    // A refusal is nullopt and not an empty list, because an empty list is the valid answer to a
    // start that sends no files.
    for (const auto& [what, message] : refused)
        EXPECT_EQ(SingleInstance::decodeFiles(message), std::nullopt) << what;
}

// Relative names are resolved against the given folder, with dot parts removed, and file URLs are
// percent-decoded. Empty arguments are dropped, and one that begins with a dash is a file name
// like any other.
TEST(CommandLine, NamesFilesByPathOrFileUrl) {
    const std::pair<QStringList, QStringList> cases[] = {
        {{"page.htm"}, {"/work/site/page.htm"}},
        {{"./sub/../page.htm"}, {"/work/site/page.htm"}},
        {{"/abs/a b.html"}, {"/abs/a b.html"}},
        {{"file:///abs/a%20b%C3%BC.html"}, {"/abs/a bü.html"}},
        {{"file://localhost/abs/x.htm"}, {"/abs/x.htm"}},
        {{"FILE:///abs/y.htm"}, {"/abs/y.htm"}},
        {{"", "b.htm"}, {"/work/site/b.htm"}},
        {{"-x", "$(touch marker);"}, {"/work/site/-x", "/work/site/$(touch marker);"}},
        {{}, {}},
    };
    for (const auto& [args, files] : cases)
        EXPECT_EQ(Paths::filesFromArguments(args, QStringLiteral("/work/site")), files)
            << args.join(QLatin1Char(' ')).toStdString();
}

TEST(SingleInstance, SecondEditorEndsAtOnceWithExitCodeZero) {
    const QString kedo = QStringLiteral(KEDO_BIN_DIR "/kedo");
    if (!QFileInfo::exists(kedo))
        GTEST_SKIP() << "kedo is not built";
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The editor's key is fixed, so a runtime folder of its own is what keeps this test from
    // reaching a copy the user has open. Both processes get the same one, or they would not meet.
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
    // Started does not yet mean listening, so the socket's appearance is awaited, for at most 100
    // times 50 ms, or five seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(socket));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(kedo, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The second copy must end alone; the first has to survive the hand-over.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    // Waits for the killed process to be gone before its QProcess and the runtime folder are
    // destroyed.
    first.waitForFinished();
}

} // namespace

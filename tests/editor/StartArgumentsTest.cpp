// The editor's command line: files to open, --help and --version answered on the terminal, an
// unknown option refused; and the program itself answering them without a window.
#include "CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using CommandLine::Request;

TEST(StartArguments, ArgumentsAreFilesOptionsOrRefused) {
    struct Case {
        QStringList arguments;
        Request::What what;
        QStringList files;
        QString refused;
    };
    const Case cases[] = {
        {{}, Request::Open, {}, {}},
        {{"a.htm", "sub/b.html"}, Request::Open, {"/w/a.htm", "/w/sub/b.html"}, {}},
        {{"a.htm", "--help"}, Request::Help, {}, {}},
        {{"-h"}, Request::Help, {}, {}},
        {{"--version", "a.htm"}, Request::Version, {}, {}},
        {{"a.htm", "-x"}, Request::Refused, {}, "-x"},
        {{"--frobnicate"}, Request::Refused, {}, "--frobnicate"},
        // After "--" nothing is an option; "-" alone is a name.
        {{"--", "-x", "--help"}, Request::Open, {"/w/-x", "/w/--help"}, {}},
        {{"-"}, Request::Open, {"/w/-"}, {}},
        {{"file:///tmp/p%20q.htm"}, Request::Open, {"/tmp/p q.htm"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Request r = CommandLine::read(c.arguments, QStringLiteral("/w"));
        EXPECT_EQ(r.what, c.what);
        EXPECT_EQ(r.files, c.files);
        EXPECT_EQ(r.refused, c.refused);
    }
}

// The program, in a home of its own and with no display: what it prints and how it ends.
struct KedoRun {
    int exitCode = -1;
    QString out, err;
};
KedoRun runKedo(const QStringList& arguments) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KEDO_BIN_DIR "/kedo"), arguments);
    KedoRun run;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

TEST(StartArguments, TheProgramAnswersOnTheTerminalWithoutAWindow) {
    // With no display at all: a window would end the program with Qt's own complaint instead.
    const KedoRun help = runKedo({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("[FILE...]"))) << help.out.toStdString();
    const KedoRun version = runKedo({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Kedo "))) << version.out.toStdString();
    const KedoRun refused = runKedo({QStringLiteral("page.htm"), QStringLiteral("-x")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("unknown option -x")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());
}

} // namespace

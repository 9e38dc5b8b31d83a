// Peak memory with a 20 MB page of 400,000 lines open in the document window, against a bare
// QPlainTextEdit holding the same text. Each case runs in a child process of its own, so the
// peak (ru_maxrss) is that case's alone.
#include "Child.h"
#include "Main.h"
#include "Memo.h"
#include "support/PageMaker.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_argc;
char** g_argv;

long childPeakKiB(void (*work)(const QString&)) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.htm"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(makePage(20 * 1000 * 1000, 400000));
    }
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        {
            QApplication app(g_argc, g_argv);
            work(path);
        }
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        const long kib = ru.ru_maxrss;
        (void)!write(fds[1], &kib, sizeof kib);
        _exit(0);
    }
    close(fds[1]);
    long kib = -1;
    (void)!read(fds[0], &kib, sizeof kib);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return kib;
}

void bare(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromLatin1(f.readAll());
    QPlainTextEdit edit;
    edit.setPlainText(text);
    text.clear();
    edit.show();
    QApplication::processEvents();
}

void kedo(const QString& path) {
    TMDIMain frame;
    frame.openPath(path);
    frame.show();
    QApplication::processEvents();
}

void BM_PeakBarePlainTextEdit(benchmark::State& state) {
    for (auto _ : state)
        state.counters["peak_MiB"] = double(childPeakKiB(bare)) / 1024.0;
}

void BM_PeakDocumentWindow(benchmark::State& state) {
    for (auto _ : state)
        state.counters["peak_MiB"] = double(childPeakKiB(kedo)) / 1024.0;
}

} // namespace

BENCHMARK(BM_PeakBarePlainTextEdit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakDocumentWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_argc = argc;
    g_argv = argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

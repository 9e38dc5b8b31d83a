// Peak memory with a page of 5, 20 or 50 MB (lines of 50 characters) open in the document
// window, and through a Replace All of its about 270,000 "dolor" per 20 MB by "DOLORES",
// against a bare QPlainTextEdit holding the same text and doing the same replace. Each case
// runs in a child process of its own, so the peak (ru_maxrss) is that case's alone.
//
// The bare replace reads the document's text as Qt stores it (toRawText, no conversion),
// replaces with QString::replace and puts the result back by selecting everything and
// inserting it. That keeps the undo history, as the editor's Replace All keeps its one undo
// step; setPlainText would be cheaper only because it throws the history and the old text away.
#include "BenchMain.h"
#include "Child.h"
#include "FindDialogs.h"
#include "Main.h"
#include "support/PageMaker.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_argc;
char** g_argv;

const QString kFind = QStringLiteral("dolor");
const QString kReplace = QStringLiteral("DOLORES");

struct Page {
    QString path;
    qsizetype length = 0; // in the control: a line break is one character
    qsizetype replacedLength = 0;
};

// Runs work on the page in a child process; its peak resident memory in KiB, or -1 when the
// work did not leave the control as expected.
long childPeakKiB(int megabytes, bool (*work)(const Page&)) {
    QTemporaryDir dir;
    Page page;
    page.path = dir.filePath(QStringLiteral("big.htm"));
    {
        const int bytes = megabytes * 1000 * 1000;
        const QByteArray text = makePage(bytes, bytes / 50);
        QFile f(page.path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return -1;
        page.length = text.size() - text.count("\r\n");
        page.replacedLength =
            page.length + text.count(kFind.toLatin1()) * (kReplace.size() - kFind.size());
    }
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        bool ok;
        {
            QApplication app(g_argc, g_argv);
            ok = work(page);
        }
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        const long kib = ok ? ru.ru_maxrss : -1;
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

qsizetype characters(QPlainTextEdit& edit) {
    return edit.document()->characterCount() - 1;
}

bool bareOpen(const Page& page, bool replaceAll) {
    QFile f(page.path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromLatin1(f.readAll());
    QPlainTextEdit edit;
    edit.setPlainText(text);
    text.clear();
    edit.show();
    QApplication::processEvents();
    if (!replaceAll)
        return characters(edit) == page.length;
    {
        QString replaced = edit.document()->toRawText();
        replaced.replace(kFind, kReplace);
        QTextCursor c(edit.document());
        c.select(QTextCursor::Document);
        c.insertText(replaced);
    }
    QApplication::processEvents();
    return characters(edit) == page.replacedLength && edit.document()->isUndoAvailable();
}

bool editorOpen(const Page& page, bool replaceAll) {
    TMDIMain frame;
    TMDIEdit* doc = frame.openPath(page.path);
    frame.show();
    QApplication::processEvents();
    auto* edit = frame.findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
    if (!doc || !edit)
        return false;
    if (!replaceAll)
        return characters(*edit) == page.length;
    doc->mSearchReplace->trigger();
    doc->ReplaceDialog->setFindText(kFind);
    doc->ReplaceDialog->setReplaceText(kReplace);
    doc->ReplaceDialog->findChild<QPushButton*>(QStringLiteral("bReplaceAll"))->click();
    QApplication::processEvents();
    return characters(*edit) == page.replacedLength && edit->document()->isUndoAvailable();
}

void measure(benchmark::State& state, bool (*work)(const Page&)) {
    for (auto _ : state) {
        const long kib = childPeakKiB(int(state.range(0)), work);
        if (kib < 0)
            state.SkipWithError("the control does not hold the expected text");
        state.counters["peak_MiB"] = double(kib) / 1024.0;
    }
}

void BM_PeakOpenBare(benchmark::State& state) {
    measure(state, [](const Page& p) { return bareOpen(p, false); });
}
void BM_PeakOpenEditor(benchmark::State& state) {
    measure(state, [](const Page& p) { return editorOpen(p, false); });
}
void BM_PeakReplaceAllBare(benchmark::State& state) {
    measure(state, [](const Page& p) { return bareOpen(p, true); });
}
void BM_PeakReplaceAllEditor(benchmark::State& state) {
    measure(state, [](const Page& p) { return editorOpen(p, true); });
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgName("MB")->Arg(5)->Arg(20)->Arg(50)->Iterations(1)->Repetitions(3);
    b->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

BENCHMARK(BM_PeakOpenBare)->Apply(cases);
BENCHMARK(BM_PeakOpenEditor)->Apply(cases);
BENCHMARK(BM_PeakReplaceAllBare)->Apply(cases);
BENCHMARK(BM_PeakReplaceAllEditor)->Apply(cases);

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreen();
    g_argc = argc;
    g_argv = argv;
    std::vector<bench::Ratio> ratios;
    for (const char* mb : {"5", "20", "50"}) {
        auto name = [mb](const char* benchmark) {
            return std::string(benchmark) + "/MB:" + mb + "/iterations:1/repeats:3";
        };
        ratios.push_back({name("BM_PeakOpenEditor"), name("BM_PeakOpenBare"), 1.1, "peak_MiB"});
        ratios.push_back(
            {name("BM_PeakReplaceAllEditor"), name("BM_PeakReplaceAllBare"), 1.1, "peak_MiB"});
    }
    // No QApplication here: each child makes its own.
    return bench::report(argc, argv, ratios);
}

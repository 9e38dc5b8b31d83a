// Peak memory with a page of 5, 20 or 50 MB (lines of 50 characters) open in the document
// window (with CR LF line breaks, and for the opening alone with LF ones too; and only read
// into the page, not yet shown), through a Replace All of its 280,000 "dolor" per 20 MB by
// "DOLORES", and through a save after an edit, against a bare QPlainTextEdit holding the same text
// and doing the same replace, or saving its text as a plain Qt program does (toPlainText, encoded,
// QSaveFile). Each case runs in a process of its own, started afresh (this program again), so that
// the peak (ru_maxrss) is that case's alone and no earlier case has left its mark on the allocator.
//
// The bare replace reads the document's text as Qt stores it (toRawText, no conversion),
// replaces with QString::replace and puts the result back by selecting everything and
// inserting it. That keeps the undo history, as the editor's Replace All keeps its one undo
// step; setPlainText would be cheaper only because it throws the history and the old text away.
#include "BenchMain.h"
#include "FindDialogs.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "support/PageMaker.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kFind = QStringLiteral("dolor");
const QString kReplace = QStringLiteral("DOLORES");
const char kChildFlag[] = "--peak-child";

struct Page {
    QString path;
    qsizetype length = 0; // in the control: a line break is one character
    qsizetype replacedLength = 0;
};

// Load: the file read into the page and nothing more, before the page is shown (its layout
// then costs more than the reading).
enum class Work { Load, Open, ReplaceAll, Save };

// What is saved: one character more at the page's start.
const QString kTyped = QStringLiteral("x");

// Runs the case named work on the page in a process of its own; its peak resident memory in
// KiB, or -1 when the work did not leave the control as expected.
long childPeakKiB(int megabytes, const char* work) {
    QTemporaryDir dir;
    Page page;
    page.path = dir.filePath(QStringLiteral("big.htm"));
    {
        QByteArray text = makePageOfMegabytes(megabytes);
        if (std::strstr(work, "-lf"))
            text.replace("\r\n", "\n");
        if (!writeFile(page.path, text))
            return -1;
        page.length = text.size() - text.count("\r\n");
        page.replacedLength =
            page.length + text.count(kFind.toLatin1()) * (kReplace.size() - kFind.size());
    }
    const QByteArray path = page.path.toLocal8Bit();
    const QByteArray length = QByteArray::number(page.length);
    const QByteArray replaced = QByteArray::number(page.replacedLength);
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        const char* args[] = {"/proc/self/exe",   kChildFlag,           work,   path.constData(),
                              length.constData(), replaced.constData(), nullptr};
        execv(args[0], const_cast<char* const*>(args));
        _exit(127);
    }
    close(fds[1]);
    QByteArray out;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    bool ok = false;
    const long kib = out.trimmed().toLong(&ok);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kib : -1;
}

qsizetype characters(QPlainTextEdit& edit) {
    return edit.document()->characterCount() - 1;
}

bool bareOpen(const Page& page, Work work) {
    QFile f(page.path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromLatin1(f.readAll());
    f.close();
    QPlainTextEdit edit;
    edit.setPlainText(text);
    text.clear();
    if (work == Work::Load)
        return characters(edit) == page.length;
    edit.show();
    QApplication::processEvents();
    if (work == Work::Open)
        return characters(edit) == page.length;
    if (work == Work::Save) {
        QTextCursor(edit.document()).insertText(kTyped);
        QSaveFile out(page.path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(edit.toPlainText().toLatin1()) != page.length + kTyped.size() ||
            !out.commit())
            return false;
        // Its line breaks are LF: one byte each, as in the control.
        return QFileInfo(page.path).size() == page.length + kTyped.size();
    }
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

bool editorOpen(const Page& page, Work work) {
    if (work == Work::Load) {
        TMDIEdit doc;
        doc.LoadDocument(page.path);
        auto* edit = doc.findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
        return edit && characters(*edit) == page.length;
    }
    const qint64 size = QFileInfo(page.path).size();
    TMDIMain frame;
    TMDIEdit* doc = frame.openPath(page.path);
    frame.show();
    QApplication::processEvents();
    auto* edit = frame.findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
    if (!doc || !edit)
        return false;
    if (work == Work::Open)
        return characters(*edit) == page.length;
    if (work == Work::Save) {
        doc->page().setCaret(0);
        doc->page().replaceSelection(kTyped);
        doc->mFileSaveClick();
        return !doc->page().modified() && QFileInfo(page.path).size() == size + kTyped.size();
    }
    doc->mSearchReplaceClick();
    auto* dialog = doc->findChild<TReplaceDialog*>(QStringLiteral("ReplaceDialog"));
    dialog->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(kFind);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(kReplace);
    dialog->findChild<QPushButton*>(QStringLiteral("bReplaceAll"))->click();
    QApplication::processEvents();
    return characters(*edit) == page.replacedLength && edit->document()->isUndoAvailable();
}

void measure(benchmark::State& state, const char* work) {
    for (auto _ : state) {
        const long kib = childPeakKiB(int(state.range(0)), work);
        if (kib < 0)
            state.SkipWithError("the control does not hold the expected text");
        state.counters["peak_MiB"] = double(kib) / 1024.0;
    }
}

void BM_PeakOpenBare(benchmark::State& state) {
    measure(state, "open-bare");
}
void BM_PeakOpenEditor(benchmark::State& state) {
    measure(state, "open-editor");
}
void BM_PeakLoadBareLf(benchmark::State& state) {
    measure(state, "load-bare-lf");
}
void BM_PeakLoadEditorLf(benchmark::State& state) {
    measure(state, "load-editor-lf");
}
void BM_PeakOpenBareLf(benchmark::State& state) {
    measure(state, "open-bare-lf");
}
void BM_PeakOpenEditorLf(benchmark::State& state) {
    measure(state, "open-editor-lf");
}
void BM_PeakReplaceAllBare(benchmark::State& state) {
    measure(state, "replace-bare");
}
void BM_PeakReplaceAllEditor(benchmark::State& state) {
    measure(state, "replace-editor");
}
void BM_PeakSaveBare(benchmark::State& state) {
    measure(state, "save-bare");
}
void BM_PeakSaveEditor(benchmark::State& state) {
    measure(state, "save-editor");
}

// The child: the case, the page's path, its length and its length after the replace. Prints
// the peak in KiB.
int runChild(int argc, char** argv) {
    if (argc != 6)
        return 2;
    const QByteArray work = argv[2];
    Page page;
    page.path = QString::fromLocal8Bit(argv[3]);
    page.length = QByteArray(argv[4]).toLongLong();
    page.replacedLength = QByteArray(argv[5]).toLongLong();
    const Work what = work.startsWith("load")      ? Work::Load
                      : work.startsWith("replace") ? Work::ReplaceAll
                      : work.startsWith("save")    ? Work::Save
                                                   : Work::Open;
    bool ok;
    {
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        ok = work.contains("editor") ? editorOpen(page, what) : bareOpen(page, what);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%ld\n", ru.ru_maxrss);
    return ok ? 0 : 1;
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgName("MB")->Arg(5)->Arg(20)->Arg(50)->Iterations(1)->Repetitions(3);
    b->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

BENCHMARK(BM_PeakOpenBare)->Apply(cases);
BENCHMARK(BM_PeakOpenEditor)->Apply(cases);
BENCHMARK(BM_PeakLoadBareLf)->Apply(cases);
BENCHMARK(BM_PeakLoadEditorLf)->Apply(cases);
BENCHMARK(BM_PeakOpenBareLf)->Apply(cases);
BENCHMARK(BM_PeakOpenEditorLf)->Apply(cases);
BENCHMARK(BM_PeakReplaceAllBare)->Apply(cases);
BENCHMARK(BM_PeakReplaceAllEditor)->Apply(cases);
BENCHMARK(BM_PeakSaveBare)->Apply(cases);
BENCHMARK(BM_PeakSaveEditor)->Apply(cases);

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreen();
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);
    std::vector<bench::Ratio> ratios;
    for (const char* mb : {"5", "20", "50"}) {
        auto name = [mb](const char* benchmark) {
            return std::string(benchmark) + "/MB:" + mb + "/iterations:1/repeats:3";
        };
        ratios.push_back({name("BM_PeakOpenEditor"), name("BM_PeakOpenBare"), 1.1, "peak_MiB"});
        ratios.push_back({name("BM_PeakLoadEditorLf"), name("BM_PeakLoadBareLf"), 1.1, "peak_MiB"});
        ratios.push_back({name("BM_PeakOpenEditorLf"), name("BM_PeakOpenBareLf"), 1.1, "peak_MiB"});
        ratios.push_back(
            {name("BM_PeakReplaceAllEditor"), name("BM_PeakReplaceAllBare"), 1.1, "peak_MiB"});
        ratios.push_back({name("BM_PeakSaveEditor"), name("BM_PeakSaveBare"), 1.1, "peak_MiB"});
    }
    // No QApplication here: each child makes its own.
    return bench::report(argc, argv, ratios);
}

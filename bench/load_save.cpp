// Loading and saving a 20 MB page of 400,000 lines in the document window, against a bare
// QPlainTextEdit::setPlainText of the same text and a bare QSaveFile write of the same bytes.
#include "BenchMain.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "support/PageMaker.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir& tmp() {
    static QTemporaryDir dir;
    return dir;
}

const QByteArray& pageBytes() {
    static const QByteArray bytes = makePageOfMegabytes(20);
    return bytes;
}

QString pagePath() {
    static const QString path = [] {
        const QString p = tmp().filePath(QStringLiteral("big.htm"));
        writeFile(p, pageBytes());
        return p;
    }();
    return path;
}

void BM_BareSetPlainText(benchmark::State& state) {
    const QString text = QString::fromLatin1(pageBytes());
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
}

void BM_LoadDocument(benchmark::State& state) {
    TMDIMain frame;
    const QString path = pagePath();
    for (auto _ : state) {
        TMDIEdit doc;
        doc.LoadDocument(path);
        benchmark::DoNotOptimize(doc.page().lineCount());
    }
}

void BM_BareSaveFile(benchmark::State& state) {
    const QString path = tmp().filePath(QStringLiteral("bare.htm"));
    for (auto _ : state) {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(pageBytes());
        f.commit();
    }
}

void BM_SaveDocument(benchmark::State& state) {
    TMDIMain frame;
    // A copy of the page is saved, so that the page itself stays as it was made.
    const QString saved = tmp().filePath(QStringLiteral("saved.htm"));
    QFile::remove(saved);
    QFile::copy(pagePath(), saved);
    TMDIEdit doc;
    doc.LoadDocument(saved);
    for (auto _ : state) {
        state.PauseTiming();
        doc.page().setCaret(0); // an edit, so the page is not the cached text of the last run
        doc.page().replaceSelection(QStringLiteral("x"));
        doc.page().setSelection(0, 1);
        doc.page().replaceSelection(QString());
        state.ResumeTiming();
        doc.mFileSaveClick();
    }
}

} // namespace

BENCHMARK(BM_BareSetPlainText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Apply(bench::repeated);
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(bench::repeated);
BENCHMARK(BM_BareSaveFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(bench::repeated);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(bench::repeated);

int main(int argc, char** argv) {
    auto name = [](const char* benchmark) {
        return std::string(benchmark) + "/iterations:5/repeats:7";
    };
    return bench::run(argc, argv,
                      {{name("BM_LoadDocument"), name("BM_BareSetPlainText"), 1.5},
                       {name("BM_SaveDocument"), name("BM_BareSaveFile"), 2.0}});
}

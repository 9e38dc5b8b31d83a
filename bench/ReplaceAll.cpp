// Replace All on a 20 MB page with 200,000 occurrences, end to end in the document window,
// against a bare QPlainTextEdit::setPlainText of the resulting text; and the step-by-step
// definition (a fresh copy of the page per search) on a 1 MB page for comparison.
#include "BenchMain.h"
#include "FindDialogs.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "Search.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kFind = QStringLiteral("OLDWORD");
const QString kReplace = QStringLiteral("NEWWORD2");

// occurrences lines of 100 characters, one occurrence in each.
QString makePage(int occurrences) {
    const QString line = QStringLiteral(
        "<p>Some text with a word to replace: OLDWORD and more text to fill the line up.</p>");
    QString padded = line + QString(98 - line.size(), QLatin1Char(' ')) + QStringLiteral("\r\n");
    QString p;
    p.reserve(qsizetype(occurrences) * padded.size());
    for (int i = 0; i < occurrences; ++i)
        p += padded;
    return p;
}

struct Window {
    // Neither the frame nor the bare edit below is shown: both pay the same for layout.
    Window() {
        doc = new TMDIEdit;
        frame.addDocument(doc);
        doc->mSearchReplaceClick();
        dialog = doc->findChild<TReplaceDialog*>(QStringLiteral("ReplaceDialog"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(kFind);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(kReplace);
    }
    TMDIMain frame;
    TMDIEdit* doc;
    TReplaceDialog* dialog;
};

// Replace All in the window, over a page of occurrences lines with one occurrence each.
void replaceAll(benchmark::State& state, int occurrences) {
    const QString page = makePage(occurrences);
    Window w;
    auto* replaceAll = w.dialog->findChild<QPushButton*>("bReplaceAll");
    for (auto _ : state) {
        state.PauseTiming();
        w.doc->page().setText(page);
        w.doc->page().setCaret(0);
        QApplication::processEvents();
        state.ResumeTiming();
        replaceAll->click();
        QApplication::processEvents();
    }
    if (w.doc->page().text().count(kReplace) != occurrences)
        state.SkipWithError("not every occurrence was replaced");
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_ReplaceAllInWindow(benchmark::State& state) {
    replaceAll(state, 200000);
}

void BM_SetPlainTextOfResult(benchmark::State& state) {
    QString result = makePage(200000);
    result.replace(kFind, kReplace);
    const QString docText = Memo::toDocText(result);
    QPlainTextEdit edit;
    for (auto _ : state) {
        state.PauseTiming();
        edit.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        edit.setPlainText(docText);
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * result.size());
}

// The definition as it stands: replace, search again from just after the replacement; each
// search takes a fresh copy of the page, which has changed since the last.
void BM_StepByStep1MB(benchmark::State& state) {
    const QString page = makePage(10000);
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.doc->page().setText(page);
        w.doc->page().setCaret(0);
        state.ResumeTiming();
        int replaced = 0;
        while (LocateText(w.doc->page(), kFind, frDown)) {
            w.doc->ReplaceSelection(kReplace);
            ++replaced;
        }
        if (replaced != 10000)
            state.SkipWithError("wrong number of replacements");
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_ReplaceAllInWindow1MB(benchmark::State& state) {
    replaceAll(state, 10000);
}

BENCHMARK(BM_SetPlainTextOfResult)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Apply(bench::repeated);
BENCHMARK(BM_ReplaceAllInWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Apply(bench::repeated);
BENCHMARK(BM_ReplaceAllInWindow1MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StepByStep1MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"BM_ReplaceAllInWindow/iterations:5/repeats:7",
                        "BM_SetPlainTextOfResult/iterations:5/repeats:7", 3.0}});
}

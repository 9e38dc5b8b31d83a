// What coloured mark-up costs: the document window with colours on against the same window
// with them off, in the same run, line numbers off on both sides (bench_gutter measures those).
// A 20 MB page of lines of 50 characters opened (File > Open's path to the first drawing of the
// page), a key typed at its start, middle and end, and a screen scrolled by Page Down; and a
// minified page of one 1 MB line, opened and typed in. Keys go the way of real ones through
// QTest, and the page is drawn after each.
#include "BenchMain.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"
#include "support/Typing.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <map>
#include <memory>
#include <utility>

namespace {

using namespace bench;

QTemporaryDir& tmp() {
    static QTemporaryDir dir;
    return dir;
}

enum Page { Lines, OneLine };

// The page's file, written when first asked for; empty when it could not be written.
QString pagePath(Page page) {
    static std::map<Page, QString> paths;
    QString& path = paths[page];
    if (path.isEmpty()) {
        QByteArray bytes;
        if (page == Lines) {
            bytes = makePageOfMegabytes(20);
        } else {
            // Minified: no line break at all.
            bytes = makePage(1000 * 1000 + 2, 1);
            bytes.chop(2);
        }
        const QString file = tmp().filePath(page == Lines ? QStringLiteral("lines.htm")
                                                          : QStringLiteral("oneline.htm"));
        if (writeFile(file, bytes))
            path = file;
    }
    return path;
}

// A frame whose pages show colours or not, and never line numbers.
std::unique_ptr<TMDIMain> makeFrame(bool colours) {
    auto frame = std::make_unique<TMDIMain>();
    PageDisplay d;
    d.colourMarkup = colours;
    d.lineNumbers = false;
    frame->changeDisplay(d);
    return frame;
}

// One side, one page open, kept for the whole run so that both sides' repetitions can run in
// turn and a slow spell of the machine falls on both alike.
struct Setup {
    std::unique_ptr<TMDIMain> frame;
    QPlainTextEdit* edit = nullptr;
    PaintCounter painted;
    int typed[3] = {};
    int pagedTo = 0; // the line Page Down goes on from
};

std::map<std::pair<bool, Page>, std::unique_ptr<Setup>>& setups() {
    static std::map<std::pair<bool, Page>, std::unique_ptr<Setup>> all;
    return all;
}

Setup* setup(bool colours, Page page) {
    std::unique_ptr<Setup>& s = setups()[{colours, page}];
    if (s)
        return s->edit ? s.get() : nullptr;
    s = std::make_unique<Setup>();
    const QString path = pagePath(page);
    if (path.isEmpty())
        return nullptr;
    s->frame = makeFrame(colours);
    s->edit = showPage(*s->frame, path);
    if (s->edit)
        s->edit->viewport()->installEventFilter(&s->painted);
    return s->edit ? s.get() : nullptr;
}

void openToFirstDrawing(benchmark::State& state, bool colours, Page page) {
    const QString path = pagePath(page);
    std::unique_ptr<TMDIMain> frame = makeFrame(colours);
    frame->resize(kPageSize + QSize(400, 400));
    frame->show();
    QApplication::processEvents();
    for (auto _ : state) {
        PaintCounter painted;
        // A new window takes its display from the frame made last; here it is this one.
        MDIMain = frame.get();
        TMDIEdit* doc = frame->openPath(path);
        auto* edit = doc ? doc->findChild<QPlainTextEdit*>(QStringLiteral("EditMemo")) : nullptr;
        if (!edit) {
            state.SkipWithError("the page did not open");
            return;
        }
        edit->viewport()->installEventFilter(&painted);
        while (painted.paints == 0)
            QApplication::processEvents();
        state.PauseTiming();
        edit->viewport()->removeEventFilter(&painted);
        if (edit->document()->isEmpty())
            state.SkipWithError("the page was empty");
        doc->setClosingWithoutQuery();
        doc->parentWidget()->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenPlain(benchmark::State& state) {
    openToFirstDrawing(state, false, Page(state.range(0)));
}
void BM_OpenColoured(benchmark::State& state) {
    openToFirstDrawing(state, true, Page(state.range(0)));
}

// On the page of lines, a key at the start of a line of its own each time; on the one-line
// page, at the start or in the middle of its one line.
void typeKeys(benchmark::State& state, bool colours) {
    const Page page = Page(state.range(0));
    const Where where = Where(state.range(1));
    Setup* s = setup(colours, page);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    bench::typeKeysAt(state, s->edit, where, page == OneLine, s->typed[where]);
}

void BM_KeyPlain(benchmark::State& state) {
    typeKeys(state, false);
}
void BM_KeyColoured(benchmark::State& state) {
    typeKeys(state, true);
}

// Page Down from the top down, a screen at a time, each drawn. Each repetition goes on from the
// line where the one before it on its side stopped, at the top of the page, whatever the keys
// typed in between did to the caret and the view: both sides go through the same lines, each for
// the first time, and never reach the end, where a Page Down draws nothing.
void pageDown(benchmark::State& state, bool colours) {
    Setup* s = setup(colours, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    QPlainTextEdit* edit = s->edit;
    edit->setTextCursor(QTextCursor(edit->document()->findBlockByNumber(s->pagedTo)));
    edit->verticalScrollBar()->setValue(s->pagedTo);
    QApplication::processEvents();
    const int paintsBefore = s->painted.paints;
    const int top = edit->cursorForPosition(QPoint(2, 2)).block().blockNumber();
    int screens = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_PageDown);
        QApplication::processEvents();
        ++screens;
    }
    s->pagedTo = edit->textCursor().blockNumber();
    if (edit->cursorForPosition(QPoint(2, 2)).block().blockNumber() <= top)
        state.SkipWithError("the page did not scroll");
    else if (s->painted.paints - paintsBefore < screens)
        state.SkipWithError("the page was not drawn after every key");
}

void BM_PageDownPlain(benchmark::State& state) {
    pageDown(state, false);
}
void BM_PageDownColoured(benchmark::State& state) {
    pageDown(state, true);
}

void openCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"page"})->Arg(Lines)->Arg(OneLine);
    b->Iterations(2)->Repetitions(9)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

void keyCases(benchmark::internal::Benchmark* b) {
    bench::keyCases(b, Lines);
}

void lineKeyCases(benchmark::internal::Benchmark* b) {
    bench::lineKeyCases(b, OneLine);
}

void pageDownCases(benchmark::internal::Benchmark* b) {
    b->Iterations(100)->Repetitions(15)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

BENCHMARK(BM_OpenPlain)->Apply(openCases);
BENCHMARK(BM_OpenColoured)->Apply(openCases);
BENCHMARK(BM_KeyPlain)->Apply(keyCases)->Name("BM_KeyPlain");
BENCHMARK(BM_KeyColoured)->Apply(keyCases)->Name("BM_KeyColoured");
BENCHMARK(BM_KeyPlain)->Apply(lineKeyCases)->Name("BM_LineKeyPlain");
BENCHMARK(BM_KeyColoured)->Apply(lineKeyCases)->Name("BM_LineKeyColoured");
BENCHMARK(BM_PageDownPlain)->Apply(pageDownCases);
BENCHMARK(BM_PageDownColoured)->Apply(pageDownCases);

} // namespace

int main(int argc, char** argv) {
    auto pair = [](const std::string& coloured, const std::string& plain, const std::string& tail,
                   double limit) {
        return Ratio{coloured + tail, plain + tail, limit};
    };
    std::vector<Ratio> ratios = {
        pair("BM_OpenColoured", "BM_OpenPlain", "/page:0/iterations:2/repeats:9", 1.1),
        pair("BM_OpenColoured", "BM_OpenPlain", "/page:1/iterations:2/repeats:9", 1.1),
        pair("BM_PageDownColoured", "BM_PageDownPlain", "/iterations:100/repeats:15", 1.2),
    };
    for (const char* at : {"0", "1", "2"})
        ratios.push_back(pair("BM_KeyColoured", "BM_KeyPlain",
                              std::string("/page:0/at:") + at + "/iterations:100/repeats:15", 1.2));
    for (const char* at : {"0", "1"})
        ratios.push_back(pair("BM_LineKeyColoured", "BM_LineKeyPlain",
                              std::string("/page:1/at:") + at + "/iterations:3/repeats:7", 1.1));
    // The settings go to a file of the run's own before any frame reads them.
    setIniFilePathForTesting(tmp().filePath(QStringLiteral("kedo.INI")));
    return runInterleaved(argc, argv, ratios, [] { setups().clear(); });
}

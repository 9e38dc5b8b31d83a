// What coloured mark-up costs: the document window with colours on against the same window
// with them off, in the same run. A 20 MB page of 400,000 lines opened (File > Open's path to
// the first drawing of the page), a key typed at its start, middle and end, and a screen
// scrolled by Page Down; and a minified page of one 1 MB line, opened and typed in. Keys go the
// way of real ones through QTest, and the page is drawn after each.
#include "BenchMain.h"
#include "Child.h"
#include "IniFile.h"
#include "Main.h"
#include "support/PageMaker.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <map>
#include <memory>

namespace {

const QSize kPageSize(900, 600);

QTemporaryDir& tmp() {
    static QTemporaryDir dir;
    return dir;
}

enum Page { Lines, OneLine };

QString pagePath(Page page) {
    static std::map<Page, QString> paths;
    QString& path = paths[page];
    if (path.isEmpty()) {
        QByteArray bytes;
        if (page == Lines) {
            bytes = makePage(20 * 1000 * 1000, 400000);
        } else {
            // Minified: no line break at all.
            bytes = makePage(1000 * 1000 + 2, 1);
            bytes.chop(2);
        }
        path = tmp().filePath(page == Lines ? QStringLiteral("lines.htm")
                                            : QStringLiteral("oneline.htm"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return path;
}

struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// The frame, shown, with colours on or off for every page it opens.
std::unique_ptr<TMDIMain> makeFrame(bool colours) {
    auto frame = std::make_unique<TMDIMain>();
    PageDisplay d = frame->display();
    d.colourMarkup = colours;
    frame->changeDisplay(d);
    frame->resize(kPageSize + QSize(400, 400));
    frame->show();
    QApplication::processEvents();
    return frame;
}

// Opens path in frame and sizes its page to kPageSize; the page's control, or nullptr.
QPlainTextEdit* openPage(TMDIMain& frame, const QString& path) {
    TMDIEdit* doc = frame.openPath(path);
    auto* edit = doc ? doc->findChild<QPlainTextEdit*>(QStringLiteral("EditMemo")) : nullptr;
    auto* window = edit ? qobject_cast<QMdiSubWindow*>(doc->parentWidget()) : nullptr;
    if (!window)
        return nullptr;
    window->resize(window->size() + kPageSize - edit->size());
    return edit;
}

// One side, one page open, kept for the whole run so that both sides' repetitions can run in
// turn and a slow spell of the machine falls on both alike.
struct Setup {
    std::unique_ptr<TMDIMain> frame;
    QPlainTextEdit* edit = nullptr;
    PaintCounter painted;
    int typed[3] = {};
};

std::map<std::pair<bool, Page>, std::unique_ptr<Setup>>& setups() {
    static std::map<std::pair<bool, Page>, std::unique_ptr<Setup>> all;
    return all;
}

Setup* setup(bool colours, Page page) {
    std::unique_ptr<Setup>& s = setups()[{colours, page}];
    if (!s) {
        s = std::make_unique<Setup>();
        s->frame = makeFrame(colours);
        s->edit = openPage(*s->frame, pagePath(page));
        QApplication::processEvents();
        if (s->edit && s->edit->size() != kPageSize)
            s->edit = nullptr;
        if (s->edit)
            s->edit->viewport()->installEventFilter(&s->painted);
    }
    return s->edit ? s.get() : nullptr;
}

void openToFirstDrawing(benchmark::State& state, bool colours, Page page) {
    const QString path = pagePath(page);
    std::unique_ptr<TMDIMain> frame = makeFrame(colours);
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

enum Where { Start, Middle, End };

// A key on a line of its own each time, as in the keystroke benchmark; on the one-line page,
// at its start or in the middle of its one line.
QTextCursor placeFor(Where where, QTextDocument* doc, Page page, int key) {
    if (page == OneLine) {
        QTextCursor c(doc);
        c.setPosition(where == Start ? 0 : doc->characterCount() / 2);
        return c;
    }
    const int line = where == Start    ? key
                     : where == Middle ? doc->blockCount() / 2 + key
                                       : doc->blockCount() - 1 - key;
    return QTextCursor(doc->findBlockByNumber(line));
}

void typeKeys(benchmark::State& state, bool colours) {
    const Page page = Page(state.range(0));
    const Where where = Where(state.range(1));
    Setup* s = setup(colours, page);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    QPlainTextEdit* edit = s->edit;
    QTextDocument* doc = edit->document();
    const int length = doc->characterCount();
    int& typed = s->typed[where];
    const int typedBefore = typed;
    const int paintsBefore = s->painted.paints;
    for (auto _ : state) {
        state.PauseTiming();
        edit->setTextCursor(placeFor(where, doc, page, typed++));
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(edit, Qt::Key_X);
        QApplication::processEvents();
    }
    if (doc->characterCount() != length + typed - typedBefore)
        state.SkipWithError("not every key reached the page");
    else if (s->painted.paints - paintsBefore < typed - typedBefore)
        state.SkipWithError("the page was not drawn after every key");
}

void BM_KeyPlain(benchmark::State& state) {
    typeKeys(state, false);
}
void BM_KeyColoured(benchmark::State& state) {
    typeKeys(state, true);
}

// Page Down from the top down, a screen at a time, each drawn.
void pageDown(benchmark::State& state, bool colours) {
    Setup* s = setup(colours, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    QPlainTextEdit* edit = s->edit;
    const int paintsBefore = s->painted.paints;
    const int top = edit->cursorForPosition(QPoint(2, 2)).block().blockNumber();
    int screens = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_PageDown);
        QApplication::processEvents();
        ++screens;
    }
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
    b->Iterations(2)->Repetitions(7)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

void keyCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"page", "at"});
    for (const int where : {Start, Middle, End})
        b->Args({Lines, where});
    b->Iterations(100)->Repetitions(9)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

void lineKeyCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"page", "at"});
    for (const int where : {Start, Middle})
        b->Args({OneLine, where});
    b->Iterations(3)->Repetitions(7)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

void pageDownCases(benchmark::internal::Benchmark* b) {
    b->Iterations(100)->Repetitions(9)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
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
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    auto pair = [](const std::string& coloured, const std::string& plain, const std::string& tail,
                   double limit) {
        return bench::Ratio{coloured + tail, plain + tail, limit};
    };
    std::vector<bench::Ratio> ratios = {
        pair("BM_OpenColoured", "BM_OpenPlain", "/page:0/iterations:2/repeats:7", 1.1),
        pair("BM_OpenColoured", "BM_OpenPlain", "/page:1/iterations:2/repeats:7", 1.1),
        pair("BM_PageDownColoured", "BM_PageDownPlain", "/iterations:100/repeats:9", 1.2),
    };
    for (const char* at : {"0", "1", "2"})
        ratios.push_back(pair("BM_KeyColoured", "BM_KeyPlain",
                              std::string("/page:0/at:") + at + "/iterations:100/repeats:9", 1.2));
    for (const char* at : {"0", "1"})
        ratios.push_back(pair("BM_LineKeyColoured", "BM_LineKeyPlain",
                              std::string("/page:1/at:") + at + "/iterations:3/repeats:7", 1.1));
    bench::useOffscreen();
    QApplication app(count, args.data());
    setIniFilePathForTesting(tmp().filePath(QStringLiteral("kedo.INI")));
    const int result = bench::report(count, args.data(), ratios);
    setups().clear(); // while the application is still there
    return result;
}

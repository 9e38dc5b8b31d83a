// What the status line costs a typed key: one character at the start, in the middle and at the
// end of a 50 MB page (lines of 50 characters), in the editor with its status line against the
// same editor with the status line taken away, in the same run. Keys go the way of real ones
// through QTest, the status line follows the caret, and the window is drawn after each key.
// Keys come back to back (BM_Key...), faster than a screen shows them, where the status line
// draws its figures once a frame; and one at a time, each after a pause of a frame and more
// (BM_PacedKey...), as a person types, where every key has the figure of the caret drawn.
#include "BenchMain.h"
#include "MDIMain.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"
#include "support/Typing.h"

#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include <map>
#include <memory>

namespace {

using namespace bench;

constexpr int kMegabytes = 50;

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<TMDIMain> frame;
    QPlainTextEdit* edit = nullptr;
    // The drawings of the caret's place in the status line, to be sure that it is drawn (the
    // typing loop makes sure of the page's).
    PaintCounter line;
    QWidget* caret = nullptr;
    int typed[3] = {};
};

std::map<bool, std::unique_ptr<Setup>>& setups() {
    static std::map<bool, std::unique_ptr<Setup>> all;
    return all;
}

Setup* open(bool withStatusLine) {
    std::unique_ptr<Setup>& s = setups()[withStatusLine];
    if (s)
        return s->edit ? s.get() : nullptr;
    s = std::make_unique<Setup>();
    const QString path = s->dir.filePath(QStringLiteral("page.htm"));
    static const QByteArray bytes = makePageOfMegabytes(kMegabytes);
    if (!writeFile(path, bytes))
        return nullptr;
    s->frame = std::make_unique<TMDIMain>();
    if (!withStatusLine) {
        s->frame->setStatusBar(nullptr); // removed, and deleted later
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPlainTextEdit* edit = showPage(*s->frame, path);
    if (!edit)
        return nullptr;
    // The figure of the caret, which changes at every key.
    QWidget* caret = s->frame->findChild<QWidget*>(QStringLiteral("lblCaret"));
    if ((caret != nullptr) != withStatusLine)
        return nullptr;
    if (caret)
        caret->installEventFilter(&s->line);
    s->caret = caret;
    s->edit = edit;
    return s.get();
}

void typeKeys(benchmark::State& state, bool withStatusLine, bool paced) {
    const Where where = Where(state.range(0));
    Setup* s = open(withStatusLine);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    QTextDocument* doc = s->edit->document();
    int& typed = s->typed[where];
    const int linePaints = s->line.paints;
    // Paced, a pause longer than a frame before each key: its figure is drawn at once.
    KeyClock clock{state, paced ? 20 : 0};
    const int keys = bench::typeKeys(
        state, s->edit, typed,
        [&](int key) { return QTextCursor(doc->findBlockByNumber(lineFor(where, doc, key))); },
        clock);
    const int line = lineFor(where, doc, typed - 1);
    QTest::qWait(20); // a figure drawn later is drawn by now
    const QString shown = QStringLiteral("Line %1, Col 2").arg(line + 1);
    if (doc->findBlockByNumber(line).text().front() != QLatin1Char('x'))
        state.SkipWithError("the keys did not reach the page where they were typed");
    else if (withStatusLine && s->caret->accessibleName() != shown)
        state.SkipWithError("the status line does not show the caret's place");
    else if (withStatusLine && paced && s->line.paints - linePaints < keys)
        state.SkipWithError("the status line was not drawn after every key");
    else if (withStatusLine && s->line.paints == linePaints)
        state.SkipWithError("the status line was not drawn");
}

void BM_KeyWithStatusLine(benchmark::State& state) {
    typeKeys(state, true, false);
}
void BM_KeyWithoutStatusLine(benchmark::State& state) {
    typeKeys(state, false, false);
}
void BM_PacedKeyWithStatusLine(benchmark::State& state) {
    typeKeys(state, true, true);
}
void BM_PacedKeyWithoutStatusLine(benchmark::State& state) {
    typeKeys(state, false, true);
}

void places(benchmark::internal::Benchmark* b) {
    b->ArgNames({"at"});
    for (const int where : {Start, Middle, End})
        b->Args({where});
    b->Repetitions(15)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}
void cases(benchmark::internal::Benchmark* b) {
    places(b);
    b->Iterations(200);
}
void pacedCases(benchmark::internal::Benchmark* b) {
    places(b);
    b->Iterations(40);
}

BENCHMARK(BM_KeyWithStatusLine)->Apply(cases);
BENCHMARK(BM_KeyWithoutStatusLine)->Apply(cases);
BENCHMARK(BM_PacedKeyWithStatusLine)->Apply(pacedCases);
BENCHMARK(BM_PacedKeyWithoutStatusLine)->Apply(pacedCases);

} // namespace

int main(int argc, char** argv) {
    std::vector<bench::Ratio> ratios;
    for (const char* at : {"0", "1", "2"}) {
        auto name = [&](const char* benchmark, const char* iterations) {
            return std::string(benchmark) + "/at:" + at + "/iterations:" + iterations +
                   "/repeats:15";
        };
        ratios.push_back(
            {name("BM_KeyWithStatusLine", "200"), name("BM_KeyWithoutStatusLine", "200"), 1.2});
        // For information: after a pause, any drawing costs several times what it costs
        // while keys follow each other (caches and a processor that went idle), so this ratio
        // shows that more than the status line's own work.
        ratios.push_back({name("BM_PacedKeyWithStatusLine", "40"),
                          name("BM_PacedKeyWithoutStatusLine", "40"), 0});
    }
    return bench::runInterleaved(argc, argv, ratios, [] { setups().clear(); });
}

// What the line numbers cost on a page of 20 MB (lines of 50 characters): the editor with
// them against the editor without them, in the same run, both windows the same size. A key
// typed at the start, in the middle and at the end of the page; a screen scrolled down; a
// Return at the very start, which gives every line below it a new number. Each step is drawn
// before the next, and both sides must have drawn the page (and the one its numbers) each time;
// for a key the numbers are drawn as the caret goes to the key's line, before the timed part,
// and the key itself changes none.
#include "BenchMain.h"
#include "LineGutter.h"
#include "MDIMain.h"
#include "PageEdit.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

using namespace bench;

constexpr int kMegabytes = 20;
const QSize kViewSize(900, 600);

// One frame with the page open, its numbers on or off; both stay for the whole run, so that
// the repetitions of the two sides can run interleaved.
struct Side {
    QTemporaryDir dir;
    std::unique_ptr<TMDIMain> frame;
    PageEdit* page = nullptr;
    PaintCounter pageDrawn, numbersDrawn;
    int keys[3] = {}; // typed so far at each place
};

std::unique_ptr<Side>& side(bool numbers) {
    static std::unique_ptr<Side> sides[2];
    return sides[numbers];
}

Side* open(bool numbers) {
    std::unique_ptr<Side>& s = side(numbers);
    if (s)
        return s->page ? s.get() : nullptr;
    s = std::make_unique<Side>();
    const int bytes = kMegabytes * 1000 * 1000;
    const QString path = s->dir.filePath(QStringLiteral("big.htm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(makePage(bytes, bytes / 50)) < 0)
        return nullptr;
    file.close();
    s->frame = std::make_unique<TMDIMain>();
    s->frame->resize(kViewSize + QSize(500, 400));
    s->frame->openPath(path);
    s->frame->show();
    QApplication::processEvents();
    auto* page = s->frame->findChild<PageEdit*>(QStringLiteral("EditMemo"));
    if (!page)
        return nullptr;
    page->setLineNumbers(numbers);
    // The same room for the text on both sides: the window with numbers is wider by them.
    auto* window = qobject_cast<QMdiSubWindow*>(page->parentWidget()->parentWidget());
    if (!window)
        return nullptr;
    window->resize(window->size() + kViewSize - page->viewport()->size());
    QApplication::processEvents();
    if (page->viewport()->size() != kViewSize)
        return nullptr;
    page->viewport()->installEventFilter(&s->pageDrawn);
    if (LineGutter* gutter = page->findChild<LineGutter*>())
        gutter->installEventFilter(&s->numbersDrawn);
    if (numbers != (page->findChild<LineGutter*>() != nullptr))
        return nullptr;
    s->page = page;
    return s.get();
}

// Runs step once per iteration, drawing after it; fails the run unless both the page and,
// with numbers, the gutter were drawn every time.
template <typename Prepare, typename Step>
void measure(benchmark::State& state, bool numbers, Prepare prepare, Step step) {
    Side* s = open(numbers);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    const int pageBefore = s->pageDrawn.paints, numbersBefore = s->numbersDrawn.paints;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*s);
        QApplication::processEvents();
        state.ResumeTiming();
        step(*s);
        QApplication::processEvents();
        ++steps;
    }
    if (s->pageDrawn.paints - pageBefore < steps ||
        (numbers && s->numbersDrawn.paints - numbersBefore < steps))
        state.SkipWithError("not every step was drawn");
}

void key(benchmark::State& state, bool numbers) {
    const Where where = Where(state.range(0));
    QTextBlock last;
    measure(
        state, numbers,
        [&](Side& s) {
            QTextDocument* doc = s.page->document();
            last = doc->findBlockByNumber(lineFor(where, doc, s.keys[where]++));
            s.page->setTextCursor(QTextCursor(last));
        },
        [](Side& s) { QTest::keyClick(s.page, Qt::Key_X); });
    if (last.isValid() && !last.text().startsWith(QLatin1Char('x')))
        state.SkipWithError("a key did not reach the page where it was typed");
}

void scroll(benchmark::State& state, bool numbers) {
    measure(
        state, numbers,
        [](Side& s) {
            // From the top again before the end, so that every step scrolls a whole screen.
            QScrollBar* bar = s.page->verticalScrollBar();
            if (bar->value() + 2 * bar->pageStep() > bar->maximum())
                bar->setValue(0);
        },
        [](Side& s) {
            QScrollBar* bar = s.page->verticalScrollBar();
            bar->setValue(bar->value() + bar->pageStep());
        });
}

void returnAtStart(benchmark::State& state, bool numbers) {
    measure(
        state, numbers,
        [](Side& s) {
            s.page->verticalScrollBar()->setValue(0);
            s.page->setTextCursor(QTextCursor(s.page->document()));
        },
        [](Side& s) { QTest::keyClick(s.page, Qt::Key_Return); });
}

void BM_KeyPlain(benchmark::State& state) {
    key(state, false);
}
void BM_KeyNumbers(benchmark::State& state) {
    key(state, true);
}
void BM_ScrollPlain(benchmark::State& state) {
    scroll(state, false);
}
void BM_ScrollNumbers(benchmark::State& state) {
    scroll(state, true);
}
void BM_ReturnPlain(benchmark::State& state) {
    returnAtStart(state, false);
}
void BM_ReturnNumbers(benchmark::State& state) {
    returnAtStart(state, true);
}

void keyCases(benchmark::internal::Benchmark* b) {
    b->ArgName("at")->DenseRange(Start, End);
    b->Iterations(200)->Repetitions(15)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

void stepCases(benchmark::internal::Benchmark* b) {
    b->Iterations(100)->Repetitions(15)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

BENCHMARK(BM_KeyPlain)->Apply(keyCases);
BENCHMARK(BM_KeyNumbers)->Apply(keyCases);
BENCHMARK(BM_ScrollPlain)->Apply(stepCases);
BENCHMARK(BM_ScrollNumbers)->Apply(stepCases);
BENCHMARK(BM_ReturnPlain)->Apply(stepCases);
BENCHMARK(BM_ReturnNumbers)->Apply(stepCases);

} // namespace

int main(int argc, char** argv) {
    std::vector<Ratio> ratios;
    for (const char* at : {"0", "1", "2"}) {
        const std::string suffix = std::string("/at:") + at + "/iterations:200/repeats:15";
        ratios.push_back({"BM_KeyNumbers" + suffix, "BM_KeyPlain" + suffix, 1.2});
    }
    const std::string steps = "/iterations:100/repeats:15";
    ratios.push_back({"BM_ScrollNumbers" + steps, "BM_ScrollPlain" + steps, 1.2});
    ratios.push_back({"BM_ReturnNumbers" + steps, "BM_ReturnPlain" + steps, 1.2});
    return runInterleaved(argc, argv, ratios, [] {
        side(false).reset();
        side(true).reset();
    });
}

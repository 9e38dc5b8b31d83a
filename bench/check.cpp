// What checking a page costs: the document window with every check on (mark-up, links, spelling,
// as one types) against the same window with every check off, in the same run. A key typed at
// the start, middle and end of a 20 MB page and in a minified page of one 1 MB line, each after
// a whole check of the page has underlined its faults; a caret moved while a check of the 20 MB
// page runs against the same move with none running, and a key typed while one runs (it
// abandons it) against a key with none running; screens of text scrolled with spelling against
// without; and a whole check of a 100 KB page, from Check Page to its underlines drawn, against
// a reference of 100 ms.
#include "BenchMain.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "PageCheck.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"
#include "support/Typing.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <map>
#include <memory>
#include <utility>

namespace {

using namespace bench;

QTemporaryDir& tmp() {
    static QTemporaryDir dir;
    return dir;
}

enum Page { Lines, OneLine, Small, Prose };

// The page's file, written when first asked for; empty when it could not be written.
QString pagePath(Page page) {
    static std::map<Page, QString> paths;
    QString& path = paths[page];
    if (path.isEmpty()) {
        QByteArray bytes;
        switch (page) {
        case Lines:
            bytes = makePageOfMegabytes(20);
            break;
        case OneLine:
            bytes = makePage(1000 * 1000 + 2, 1);
            bytes.chop(2); // minified: no line break at all
            break;
        case Small:
            bytes = makePage(100 * 1000, 2000);
            break;
        case Prose: {
            // Lines of text to spell, a misspelt word in every few.
            static const char* const words[] = {"the",  "quick", "brown", "fox",   "jumps",
                                                "over", "lazy",  "dogg",  "while", "wrting"};
            // More screens than the runs page down through: none of them stops at the end.
            for (int line = 0; line < 120000; ++line) {
                bytes += "<p>";
                for (int w = 0; w < 9; ++w)
                    bytes += QByteArray(words[(line * 3 + w) % 10]) + ' ';
                bytes += "</p>\r\n";
            }
            break;
        }
        }
        const QString file = tmp().filePath(QStringLiteral("page%1.htm").arg(int(page)));
        if (writeFile(file, bytes))
            path = file;
    }
    return path;
}

// A frame whose pages are coloured and checked, or coloured and not checked; never numbered.
std::unique_ptr<TMDIMain> makeFrame(bool checked, bool spellingOnly = false) {
    auto frame = std::make_unique<TMDIMain>();
    PageDisplay d;
    d.lineNumbers = false;
    d.checkAsYouType = checked && !spellingOnly;
    d.checkMarkup = checked && !spellingOnly;
    d.checkLinks = checked && !spellingOnly;
    d.checkSpelling = checked;
    frame->changeDisplay(d);
    return frame;
}

// Waits until the page's check has shown its outcome.
bool waitForCheck(PageCheck& check, int ms = 120000) {
    QElapsedTimer clock;
    clock.start();
    QApplication::processEvents();
    while (check.running() || check.status().isEmpty()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Setup {
    std::unique_ptr<TMDIMain> frame;
    TMDIEdit* doc = nullptr;
    QPlainTextEdit* edit = nullptr;
    PaintCounter painted;
    int typed[3] = {};
    int typedDuringChecks = 0;
    int pagedTo = 0;
};

std::map<std::tuple<bool, bool, Page>, std::unique_ptr<Setup>>& setups() {
    static std::map<std::tuple<bool, bool, Page>, std::unique_ptr<Setup>> all;
    return all;
}

// One side, one page open and (when checked) checked once, kept for the whole run.
Setup* setup(bool checked, Page page, bool spellingOnly = false) {
    std::unique_ptr<Setup>& s = setups()[{checked, spellingOnly, page}];
    if (s)
        return s->edit ? s.get() : nullptr;
    s = std::make_unique<Setup>();
    const QString path = pagePath(page);
    if (path.isEmpty())
        return nullptr;
    s->frame = makeFrame(checked, spellingOnly);
    MDIMain = s->frame.get();
    s->edit = showPage(*s->frame, path, &s->doc);
    if (!s->edit)
        return nullptr;
    s->edit->viewport()->installEventFilter(&s->painted);
    if (checked) {
        s->doc->check().checkNow();
        if (!waitForCheck(s->doc->check()))
            s->edit = nullptr;
    }
    return s->edit ? s.get() : nullptr;
}

// Holds the checking as one types of every other page open, and waits for every check that
// runs: the pages of every side stay open for the whole run, and a check that one begins a
// second after its last key, or one a key abandoned that is still stopping, would run while
// another side types.
void onlyThisSideChecks(Setup* self) {
    for (auto& [key, other] : setups()) {
        if (!other || !other->doc)
            continue;
        PageCheck& check = other->doc->check();
        check.setIdleDelay(other.get() == self ? 1000 : 1 << 30);
        while (other.get() != self && check.running())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // And those a key abandoned, which may still be stopping.
    PageCheck::waitForAllChecks(60000);
    QApplication::processEvents();
}

void typeKeys(benchmark::State& state, bool checked) {
    const Page page = Page(state.range(0));
    const Where where = Where(state.range(1));
    Setup* s = setup(checked, page);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    onlyThisSideChecks(s);
    bench::typeKeysAt(state, s->edit, where, page == OneLine, s->typed[where]);
}

void BM_KeyUnchecked(benchmark::State& state) {
    typeKeys(state, false);
}
void BM_KeyChecked(benchmark::State& state) {
    typeKeys(state, true);
}

// The caret a line down, and back up the next time, drawn each time, in the checked 20 MB page
// with its underlines: on one side a whole check of it runs meanwhile (begun again whenever one
// has ended), on the other none does.
void moveCaret(benchmark::State& state, bool duringCheck) {
    Setup* s = setup(true, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    onlyThisSideChecks(s);
    QPlainTextEdit* edit = s->edit;
    edit->setTextCursor(QTextCursor(edit->document()->findBlockByNumber(20)));
    QApplication::processEvents();
    int moves = 0, during = 0;
    PageCheck& check = s->doc->check();
    if (!duringCheck && !waitForCheck(check)) {
        state.SkipWithError("the check did not end");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (duringCheck && !check.running())
            check.checkNow();
        QApplication::processEvents();
        during += check.running();
        state.ResumeTiming();
        QTest::keyClick(edit, moves++ % 2 ? Qt::Key_Up : Qt::Key_Down);
        QApplication::processEvents();
    }
    if (duringCheck && during < moves / 2)
        state.SkipWithError("the check was not running during the moves");
    if (!duringCheck && during > 0)
        state.SkipWithError("a check ran during the moves");
}

void BM_MoveNoCheck(benchmark::State& state) {
    moveCaret(state, false);
}
void BM_MoveDuringCheck(benchmark::State& state) {
    moveCaret(state, true);
}

// A key typed into the checked 20 MB page, in lines of a quarter of the way down, while a whole
// check of it runs (begun afresh before each key: the key abandons it) or while none does.
void keyDuringCheck(benchmark::State& state, bool duringCheck) {
    Setup* s = setup(true, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    onlyThisSideChecks(s);
    QPlainTextEdit* edit = s->edit;
    QTextDocument* doc = edit->document();
    PageCheck& check = s->doc->check();
    if (!waitForCheck(check)) {
        state.SkipWithError("the check did not end");
        return;
    }
    // The key comes while the check works, not right after its copy of the page: a key comes
    // at any time during a check of seconds, and the copy takes milliseconds. The other side
    // copies the page too and drops the copy: the copy's 60 MB pass through the processor's
    // caches, and what the key needs is read again from memory either way.
    struct Clock : bench::KeyClock {
        TMDIEdit* page;
        bool duringCheck;
        int during = 0;
        void beforeKey() {
            PageCheck& check = page->check();
            if (duringCheck) {
                check.checkNow();
            } else {
                QString copy;
                copy.reserve(page->page().length());
                page->page().readPieces([&](QStringView piece) { copy += piece; });
                benchmark::DoNotOptimize(copy.constData());
            }
            QTest::qWait(20);
            during += check.running();
            bench::KeyClock::beforeKey();
        }
    } clock{{state}, s->doc, duringCheck};
    const int length = doc->characterCount();
    const int keys = bench::typeKeys(
        state, edit, s->typedDuringChecks,
        [&](int key) { return QTextCursor(doc->findBlockByNumber(doc->blockCount() / 4 + key)); },
        clock);
    const int during = clock.during;
    if (doc->characterCount() != length + keys)
        state.SkipWithError("not every key reached the page");
    if (duringCheck && during < keys)
        state.SkipWithError("a key came when no check was running");
    if (!duringCheck && during > 0)
        state.SkipWithError("a check ran when a key came");
}

void BM_KeyNoCheckRunning(benchmark::State& state) {
    keyDuringCheck(state, false);
}
void BM_KeyDuringCheck(benchmark::State& state) {
    keyDuringCheck(state, true);
}

// Page Down through prose, a screen at a time, with spelling (the lines scrolled in are spelt on
// another thread and underlined) or without.
void pageDown(benchmark::State& state, bool spelling) {
    Setup* s = setup(spelling, Prose, true);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    onlyThisSideChecks(s);
    QPlainTextEdit* edit = s->edit;
    edit->setTextCursor(QTextCursor(edit->document()->findBlockByNumber(s->pagedTo)));
    edit->verticalScrollBar()->setValue(s->pagedTo);
    QApplication::processEvents();
    const int paintsBefore = s->painted.paints;
    int screens = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_PageDown);
        QApplication::processEvents();
        ++screens;
    }
    s->pagedTo = edit->textCursor().blockNumber();
    if (s->painted.paints - paintsBefore < screens)
        state.SkipWithError("the page was not drawn after every key");
}

void BM_ScrollUnspelt(benchmark::State& state) {
    pageDown(state, false);
}
void BM_ScrollSpelt(benchmark::State& state) {
    pageDown(state, true);
}

// Check Page on the 100 KB page to the first drawing after its outcome.
void BM_CheckSmallPage(benchmark::State& state) {
    Setup* s = setup(true, Small);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    onlyThisSideChecks(s);
    PageCheck& check = s->doc->check();
    for (auto _ : state) {
        bool done = false;
        const auto c = QObject::connect(&check, &PageCheck::changed, [&] { done = true; });
        const int paints = s->painted.paints;
        check.checkNow();
        while (!done || check.running() || s->painted.paints == paints)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        QObject::disconnect(c);
    }
    if (check.messages().empty())
        state.SkipWithError("the check found nothing");
}

// What the check of the small page may take.
void BM_Reference100ms(benchmark::State& state) {
    for (auto _ : state)
        QThread::msleep(100);
}

void keyCases(benchmark::internal::Benchmark* b) {
    bench::keyCases(b, Lines);
}

void lineKeyCases(benchmark::internal::Benchmark* b) {
    bench::lineKeyCases(b, OneLine);
}

void hundred(benchmark::internal::Benchmark* b) {
    b->Iterations(100)->Repetitions(15)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

void checkCases(benchmark::internal::Benchmark* b) {
    b->Iterations(5)->Repetitions(9)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

BENCHMARK(BM_KeyUnchecked)->Apply(keyCases)->Name("BM_KeyUnchecked");
BENCHMARK(BM_KeyChecked)->Apply(keyCases)->Name("BM_KeyChecked");
BENCHMARK(BM_KeyUnchecked)->Apply(lineKeyCases)->Name("BM_LineKeyUnchecked");
BENCHMARK(BM_KeyChecked)->Apply(lineKeyCases)->Name("BM_LineKeyChecked");
BENCHMARK(BM_MoveNoCheck)->Apply(hundred);
BENCHMARK(BM_MoveDuringCheck)->Apply(hundred);
BENCHMARK(BM_KeyNoCheckRunning)->Apply(hundred);
BENCHMARK(BM_KeyDuringCheck)->Apply(hundred);
BENCHMARK(BM_ScrollUnspelt)->Apply(hundred);
BENCHMARK(BM_ScrollSpelt)->Apply(hundred);
BENCHMARK(BM_CheckSmallPage)->Apply(checkCases);
BENCHMARK(BM_Reference100ms)->Apply(checkCases);

} // namespace

int main(int argc, char** argv) {
    auto pair = [](const std::string& measured, const std::string& reference,
                   const std::string& tail, double limit) {
        return Ratio{measured + tail, reference + tail, limit};
    };
    std::vector<Ratio> ratios = {
        pair("BM_MoveDuringCheck", "BM_MoveNoCheck", "/iterations:100/repeats:15", 1.2),
        pair("BM_KeyDuringCheck", "BM_KeyNoCheckRunning", "/iterations:100/repeats:15", 1.2),
        pair("BM_ScrollSpelt", "BM_ScrollUnspelt", "/iterations:100/repeats:15", 1.2),
        pair("BM_CheckSmallPage", "BM_Reference100ms", "/iterations:5/repeats:9", 1.0),
    };
    for (const char* at : {"0", "1", "2"})
        ratios.push_back(pair("BM_KeyChecked", "BM_KeyUnchecked",
                              std::string("/page:0/at:") + at + "/iterations:100/repeats:15", 1.1));
    for (const char* at : {"0", "1"})
        ratios.push_back(pair("BM_LineKeyChecked", "BM_LineKeyUnchecked",
                              std::string("/page:1/at:") + at + "/iterations:3/repeats:7", 1.1));
    setIniFilePathForTesting(tmp().filePath(QStringLiteral("kedo.INI")));
    return runInterleaved(argc, argv, ratios, [] { setups().clear(); });
}

// What the help while HTML is typed costs, and how fast it answers. A key typed with
// completion, the closing of tags and paired tags all on, against the same window with all of
// them off (colours, line numbers and checking off on both sides, so that nothing else shares
// the key), at the start, middle and end of a 20 MB page of 50-character lines and at the start
// and middle of a minified page of one 1 MB line. And on the 20 MB page, each within a display
// frame: the list shown after "<x" typed at its end, "</" typed and closed with Enter there,
// and Search > Matching Tag from places all over it, and from the start tag of an element
// whose end lies beyond the farthest look. Keys go the way of real ones through QTest, and the
// page is drawn after each. For information, a key typed into a tag's name with the help on
// and off.
#include "BenchMain.h"
#include "CompletionList.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"
#include "support/Typing.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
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

enum Page { Lines, OneLine, Enclosed };

// The page's file, written when first asked for; empty when it could not be written. The page
// of lines ends in a line that closes whatever value or tag its mark-up left open (the page
// maker cuts tags at line ends), so that its end is text.
QString pagePath(Page page) {
    static std::map<Page, QString> paths;
    QString& path = paths[page];
    if (path.isEmpty()) {
        QByteArray bytes;
        if (page == Lines) {
            bytes = makePageOfMegabytes(20) + "\"'>\r\n";
        } else if (page == Enclosed) {
            // One element around all of it: its end tag lies beyond the farthest look.
            bytes = "<DIV>\r\n" + makePageOfMegabytes(20) + "\"'>\r\n</DIV>\r\n";
        } else {
            bytes = makePage(1000 * 1000 + 2, 1);
            bytes.chop(2);
        }
        const QString file = tmp().filePath(page == Lines     ? QStringLiteral("lines.htm")
                                            : page == OneLine ? QStringLiteral("oneline.htm")
                                                              : QStringLiteral("enclosed.htm"));
        if (writeFile(file, bytes))
            path = file;
    }
    return path;
}

// The choices of a frame whose pages get every help while HTML is typed, or none; neither
// colours nor line numbers nor checking as one types.
PageDisplay choices(bool help) {
    PageDisplay d;
    d.colourMarkup = false;
    d.lineNumbers = false;
    // The page's checking is bench_check's to measure: off on both sides.
    d.checkAsYouType = false;
    d.complete = d.closeTags = d.markPairs = d.renamePairs = help;
    return d;
}

// One page open, kept for the whole run; both sides type into the same window, its choices
// set before each run, so that nothing but the choices tells them apart (two frames side by
// side differ by more: the one made last is the program's frame).
struct Setup {
    std::unique_ptr<TMDIMain> frame;
    TMDIEdit* doc = nullptr;
    QPlainTextEdit* edit = nullptr;
    int typed[3] = {};
};

std::map<Page, std::unique_ptr<Setup>>& setups() {
    static std::map<Page, std::unique_ptr<Setup>> all;
    return all;
}

Setup* setup(bool help, Page page) {
    std::unique_ptr<Setup>& s = setups()[page];
    if (!s) {
        s = std::make_unique<Setup>();
        const QString path = pagePath(page);
        if (path.isEmpty())
            return nullptr;
        s->frame = std::make_unique<TMDIMain>();
        s->frame->changeDisplay(choices(help));
        s->edit = showPage(*s->frame, path, &s->doc);
    }
    if (!s->edit)
        return nullptr;
    if (s->frame->display() != choices(help)) {
        s->frame->changeDisplay(choices(help));
        QApplication::processEvents();
    }
    return s.get();
}

void typeKeys(benchmark::State& state, bool help) {
    const Page page = Page(state.range(0));
    const Where where = Where(state.range(1));
    Setup* s = setup(help, page);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    bench::typeKeysAt(state, s->edit, where, page == OneLine, s->typed[where]);
}

// A key typed into a tag's name: in each line from the middle of the page down, right after
// the first letter of its first tag, where the list opens and the pair is looked for.
void typeIntoNames(benchmark::State& state, bool help) {
    Setup* s = setup(help, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    QTextDocument* doc = s->edit->document();
    static int typed = 0;
    int missing = 0;
    bench::typeKeys(state, s->edit, typed, [&](int key) {
        QTextBlock b = doc->findBlockByNumber(doc->blockCount() / 2 + key);
        const QString line = b.text();
        int at = 0;
        while (at + 1 < line.size() && !(line[at] == u'<' && line[at + 1].isLetter()))
            ++at;
        missing += at + 1 >= line.size();
        QTextCursor c(b);
        c.setPosition(b.position() + std::min(at + 2, int(line.size())));
        return c;
    });
    if (missing > state.iterations() / 2)
        state.SkipWithError("most lines held no tag");
}

void BM_NameKeyHelpOff(benchmark::State& state) {
    typeIntoNames(state, false);
}
void BM_NameKeyHelpOn(benchmark::State& state) {
    typeIntoNames(state, true);
}

void BM_KeyHelpOff(benchmark::State& state) {
    typeKeys(state, false);
}
void BM_KeyHelpOn(benchmark::State& state) {
    typeKeys(state, true);
}

void key(QPlainTextEdit* edit, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(edit, k, mods);
    QApplication::processEvents();
}

// Takes away what the page grew by since it was length characters long, at its end.
void cutBackTo(Memo& page, int length) {
    page.setSelection(length, page.length() - length);
    page.replaceSelection(QString());
    QApplication::processEvents();
}

// "<x" typed at the page's end: the time of the "x", to the list shown beside it.
void BM_ListAfterLessThanX(benchmark::State& state) {
    Setup* s = setup(true, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    Memo& page = s->doc->page();
    auto* list = s->doc->findChild<CompletionList*>(QStringLiteral("CompletionList"));
    const int length = page.length();
    for (auto _ : state) {
        state.PauseTiming();
        page.setCaret(length);
        key(s->edit, Qt::Key_Less);
        state.ResumeTiming();
        key(s->edit, Qt::Key_X);
        state.PauseTiming();
        const bool shown = list && list->isVisible() && !list->labels().isEmpty();
        key(s->edit, Qt::Key_Escape);
        cutBackTo(page, length);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("no list after \"<x\"");
            return;
        }
    }
}

// "</" typed at the page's end and closed by Enter: the three keys, to the end tag written.
void BM_EndTagClosed(benchmark::State& state) {
    Setup* s = setup(true, Lines);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    Memo& page = s->doc->page();
    const int length = page.length();
    for (auto _ : state) {
        state.PauseTiming();
        page.setCaret(length);
        QApplication::processEvents();
        state.ResumeTiming();
        key(s->edit, Qt::Key_Less);
        key(s->edit, Qt::Key_Slash);
        key(s->edit, Qt::Key_Return);
        state.PauseTiming();
        const QString written = page.slice(length, page.length() - length);
        cutBackTo(page, length);
        state.ResumeTiming();
        if (!written.startsWith(QLatin1String("</")) || !written.endsWith(QLatin1Char('>')) ||
            written.size() < 4) {
            state.SkipWithError("\"</\" was not closed");
            return;
        }
    }
}

// Search > Matching Tag from places all over the page, taken in a fixed order that jumps about it:
// in tags, in text, near and far from the partner.
void BM_MatchingTag(benchmark::State& state) {
    const Page which = Page(state.range(0));
    Setup* s = setup(true, which);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    Memo& page = s->doc->page();
    const int length = page.length();
    // The menu item, as its key Ctrl+M runs it (an offscreen window is never active, and a
    // shortcut works only in the active one).
    QAction* matching = nullptr;
    for (QMenu* menu : s->doc->menus())
        if (auto* a = menu->findChild<QAction*>(QStringLiteral("mSearchMatchingTag")))
            matching = a;
    if (!matching) {
        state.SkipWithError("no Matching Tag item");
        return;
    }
    quint32 seed = 12345;
    int moved = 0, tried = 0;
    for (auto _ : state) {
        state.PauseTiming();
        seed = seed * 1664525u + 1013904223u;
        // On the page held in one element, from the name of its start tag every time.
        const int at = which == Enclosed ? 2 : int(seed % quint32(length));
        page.setCaret(at);
        QApplication::processEvents();
        const int before = page.selStart();
        state.ResumeTiming();
        matching->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        moved += page.selStart() != before;
        ++tried;
        state.ResumeTiming();
    }
    state.counters["moved"] = double(moved) / std::max(1, tried);
    if (moved == 0 && which != Enclosed)
        state.SkipWithError("Matching Tag moved the caret from none of the places");
}

void keyCases(benchmark::internal::Benchmark* b) {
    bench::keyCases(b, Lines);
}

void lineKeyCases(benchmark::internal::Benchmark* b) {
    bench::lineKeyCases(b, OneLine);
}

void answerCases(benchmark::internal::Benchmark* b) {
    b->Iterations(20)->Repetitions(9)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

BENCHMARK(BM_KeyHelpOff)->Apply(keyCases)->Name("BM_KeyHelpOff");
BENCHMARK(BM_KeyHelpOn)->Apply(keyCases)->Name("BM_KeyHelpOn");
BENCHMARK(BM_KeyHelpOff)->Apply(lineKeyCases)->Name("BM_LineKeyHelpOff");
BENCHMARK(BM_KeyHelpOn)->Apply(lineKeyCases)->Name("BM_LineKeyHelpOn");
BENCHMARK(BM_NameKeyHelpOff)
    ->Iterations(100)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond)
    ->Apply(reportAggregates);
BENCHMARK(BM_NameKeyHelpOn)
    ->Iterations(100)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond)
    ->Apply(reportAggregates);
BENCHMARK(BM_ListAfterLessThanX)->Apply(answerCases);
BENCHMARK(BM_EndTagClosed)->Apply(answerCases);
BENCHMARK(BM_MatchingTag)->Apply(answerCases)->ArgNames({"page"})->Arg(Lines)->Arg(Enclosed);

} // namespace

int main(int argc, char** argv) {
    std::vector<Ratio> ratios;
    for (const char* at : {"0", "1", "2"})
        ratios.push_back(
            {std::string("BM_KeyHelpOn/page:0/at:") + at + "/iterations:100/repeats:15",
             std::string("BM_KeyHelpOff/page:0/at:") + at + "/iterations:100/repeats:15", 1.2});
    for (const char* at : {"0", "1"})
        ratios.push_back(
            {std::string("BM_LineKeyHelpOn/page:1/at:") + at + "/iterations:3/repeats:7",
             std::string("BM_LineKeyHelpOff/page:1/at:") + at + "/iterations:3/repeats:7", 1.2});
    // For information: a key typed into a tag's name, where every help has work to do.
    ratios.push_back({"BM_NameKeyHelpOn/iterations:100/repeats:15",
                      "BM_NameKeyHelpOff/iterations:100/repeats:15", 0});
    // A display frame each.
    const std::vector<Budget> budgets = {
        {"BM_ListAfterLessThanX/iterations:20/repeats:9", 16},
        {"BM_EndTagClosed/iterations:20/repeats:9", 16},
        {"BM_MatchingTag/page:0/iterations:20/repeats:9", 16},
        // The farthest look ahead, to no end tag.
        {"BM_MatchingTag/page:2/iterations:20/repeats:9", 16},
    };
    setIniFilePathForTesting(tmp().filePath(QStringLiteral("kedo.INI")));
    return runInterleaved(
        argc, argv, ratios, [] { setups().clear(); }, budgets);
}

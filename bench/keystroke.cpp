// One typed character at the start, in the middle and at the end of a page of 5, 20 or 50 MB
// (lines of 50 characters): the document window against a bare QPlainTextEdit, in the same
// run. The bare control is set up as the editor sets up its page (no wrapping, the same font
// and scroll bars, the same size on screen), so that the difference is what the editor does
// per key. Each key goes the way of a real one through QTest (shortcut override, event
// filters, the control's own handling), and the window is drawn after it.
#include "BenchMain.h"
#include "Main.h"
#include "support/PageMaker.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <map>
#include <memory>
#include <utility>

namespace {

const QSize kPageSize(900, 600);

const QByteArray& pageBytes(int megabytes) {
    static std::map<int, QByteArray> pages;
    QByteArray& p = pages[megabytes];
    if (p.isEmpty()) {
        const int bytes = megabytes * 1000 * 1000;
        p = makePage(bytes, bytes / 50);
    }
    return p;
}

// Counts the drawings of the page, to be sure that both sides draw after every key.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// One side with one page open. All six are kept for the whole run, so that the repetitions
// of both sides can run in random order and a slow spell of the machine falls on both alike
// (together about two gigabytes).
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<TMDIMain> frame;
    std::unique_ptr<QPlainTextEdit> bare;
    QPlainTextEdit* edit = nullptr;
    PaintCounter painted;
    int typed[3] = {}; // keys typed so far at each place
};

std::map<std::pair<bool, int>, std::unique_ptr<Setup>>& setups() {
    static std::map<std::pair<bool, int>, std::unique_ptr<Setup>> all;
    return all;
}

Setup* open(bool editor, int megabytes) {
    std::unique_ptr<Setup>& s = setups()[{editor, megabytes}];
    if (s)
        return s->edit ? s.get() : nullptr;
    s = std::make_unique<Setup>();
    if (editor) {
        const QString path = s->dir.filePath(QStringLiteral("page.htm"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(pageBytes(megabytes)) < 0)
            return nullptr;
        f.close();
        s->frame = std::make_unique<TMDIMain>();
        s->frame->resize(kPageSize + QSize(400, 400));
        s->frame->openPath(path);
        s->frame->show();
        QApplication::processEvents();
        auto* edit = s->frame->findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
        auto* window =
            edit ? qobject_cast<QMdiSubWindow*>(edit->parentWidget()->parentWidget()) : nullptr;
        if (!window)
            return nullptr;
        window->resize(window->size() + kPageSize - edit->size());
        s->edit = edit;
    } else {
        s->bare = std::make_unique<QPlainTextEdit>();
        QPlainTextEdit* edit = s->bare.get();
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        edit->setFont(font);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setPlainText(QString::fromLatin1(pageBytes(megabytes)));
        edit->resize(kPageSize);
        edit->show();
        s->edit = edit;
    }
    QApplication::processEvents();
    if (s->edit->size() != kPageSize) {
        s->edit = nullptr;
        return nullptr;
    }
    s->edit->viewport()->installEventFilter(&s->painted);
    return s.get();
}

enum Where { Start, Middle, End };

// Each key is typed at the start of a line of its own, so that no line grows out of the
// window and every key costs the same drawing: the lines from the first one down, from the
// middle one down, or from the last one up.
int lineFor(Where where, const QTextDocument* doc, int key) {
    switch (where) {
    case Start:
        return key;
    case Middle:
        return doc->blockCount() / 2 + key;
    case End:
        break;
    }
    return doc->blockCount() - 1 - key;
}

void typeKeys(benchmark::State& state, bool editor) {
    const int megabytes = int(state.range(0));
    const Where where = Where(state.range(1));
    Setup* s = open(editor, megabytes);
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
        const QTextBlock line = doc->findBlockByNumber(lineFor(where, doc, typed++));
        edit->setTextCursor(QTextCursor(line));
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(edit, Qt::Key_X);
        QApplication::processEvents();
    }
    if (doc->characterCount() != length + typed - typedBefore ||
        doc->findBlockByNumber(lineFor(where, doc, typed - 1)).text().front() != QLatin1Char('x'))
        state.SkipWithError("not every key reached the page where it was typed");
    else if (s->painted.paints - paintsBefore < typed - typedBefore)
        state.SkipWithError("the page was not drawn after every key");
}

void BM_KeyBare(benchmark::State& state) {
    typeKeys(state, false);
}
void BM_KeyEditor(benchmark::State& state) {
    typeKeys(state, true);
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"MB", "at"});
    for (const int megabytes : {5, 20, 50})
        for (const int where : {Start, Middle, End})
            b->Args({megabytes, where});
    b->Iterations(200)->Repetitions(15)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

BENCHMARK(BM_KeyBare)->Apply(cases);
BENCHMARK(BM_KeyEditor)->Apply(cases);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    std::vector<bench::Ratio> ratios;
    for (const char* mb : {"5", "20", "50"}) {
        for (const char* at : {"0", "1", "2"}) {
            auto name = [&](const char* benchmark) {
                return std::string(benchmark) + "/MB:" + mb + "/at:" + at +
                       "/iterations:200/repeats:15";
            };
            ratios.push_back({name("BM_KeyEditor"), name("BM_KeyBare"), 1.2});
        }
    }
    bench::useOffscreen();
    QApplication app(count, args.data());
    const int result = bench::report(count, args.data(), ratios);
    setups().clear(); // while the application is still there
    return result;
}

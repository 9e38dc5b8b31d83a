// One typed character at the start, in the middle and at the end of a page of 5, 20 or 50 MB
// (lines of 50 characters): the document window against a bare QPlainTextEdit, in the same
// run. The bare control is set up as the editor sets up its page (no wrapping, the same font
// and scroll bars, the same size on screen), so that the difference is what the editor does
// per key. Each key goes the way of a real one through QTest (shortcut override, event
// filters, the control's own handling), and the window is drawn after it. The editor's page is
// shown plain, without coloured mark-up or line numbers: what those add is measured against
// the page without them, by bench_colour and bench_gutter.
#include "BenchMain.h"
#include "MDIMain.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"
#include "support/Typing.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <map>
#include <memory>
#include <utility>

namespace {

using namespace bench;

const QByteArray& pageBytes(int megabytes) {
    static std::map<int, QByteArray> pages;
    QByteArray& p = pages[megabytes];
    if (p.isEmpty())
        p = makePageOfMegabytes(megabytes);
    return p;
}

// One side with one page open. All six are kept for the whole run, so that the repetitions
// of both sides can run in random order and a slow spell of the machine falls on both alike
// (together about two gigabytes).
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<TMDIMain> frame;
    std::unique_ptr<QPlainTextEdit> bare;
    QPlainTextEdit* edit = nullptr;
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
        if (!writeFile(path, pageBytes(megabytes)))
            return nullptr;
        s->frame = std::make_unique<TMDIMain>();
        PageDisplay plain;
        plain.colourMarkup = false;
        plain.lineNumbers = false;
        s->frame->changeDisplay(plain);
        s->edit = showPage(*s->frame, path);
        if (!s->edit)
            return nullptr;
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
        QApplication::processEvents();
        if (edit->size() != kPageSize)
            return nullptr;
        s->edit = edit;
    }
    return s.get();
}

void typeKeys(benchmark::State& state, bool editor) {
    const int megabytes = int(state.range(0));
    const Where where = Where(state.range(1));
    Setup* s = open(editor, megabytes);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    bench::typeKeysAt(state, s->edit, where, false, s->typed[where]);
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
    return bench::runInterleaved(argc, argv, ratios, [] { setups().clear(); });
}

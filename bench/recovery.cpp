// One typed character in a page of 20 MB (lines of 50 characters), with recovery copies on (and
// the session's end watched, as in the program) against the same editor with them off, in the
// same run. Two ways of typing with them on:
//   Typing   keys come faster than the pause that starts a copy (the idle delay as shipped);
//   Copying  every key comes while a copy of the page, begun at a pause before the keys, is being
//            read, so the key pays for what a copy in progress costs it: the edit carried into
//            the copy, and a slice of reading that may stand before the key's drawing.
// Each key goes the way of a real one through QTest, and is timed until the page has drawn it:
// what runs after that, when the event loop has nothing else to do (a copy's slice of reading,
// a few microseconds), is not part of the key's wait. After each run the side with copies writes
// what it still owes at once, outside the timing, so that nothing of it spills into another run.
#include "Recovery.h"
#include "BenchMain.h"
#include "FramePages.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "RecoveryStore.h"
#include "SessionEnd.h"
#include "support/PageMaker.h"
#include "support/PageWindow.h"
#include "support/Typing.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace {

using namespace bench;

constexpr int kMegabytes = 20;

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<TMDIMain> frame;
    std::unique_ptr<FramePages> pages;
    std::unique_ptr<RecoveryStore> store;
    std::unique_ptr<RecoveryCopies> copies;
    std::unique_ptr<SessionEnd> sessionEnd;
    QPlainTextEdit* edit = nullptr;
    TMDIEdit* doc = nullptr;
    int typed[3] = {};
};

std::unique_ptr<Setup>& setupFor(bool recovery) {
    static std::unique_ptr<Setup> sides[2];
    return sides[recovery ? 1 : 0];
}

Setup* open(bool recovery) {
    std::unique_ptr<Setup>& s = setupFor(recovery);
    if (s)
        return s->edit ? s.get() : nullptr;
    s = std::make_unique<Setup>();
    static const QByteArray page = makePageOfMegabytes(kMegabytes);
    const QString path = s->dir.filePath(QStringLiteral("page.htm"));
    if (!writeFile(path, page))
        return nullptr;
    s->frame = std::make_unique<TMDIMain>();
    if (recovery) {
        s->store = std::make_unique<RecoveryStore>(s->dir.filePath(QStringLiteral("recovery")));
        if (!s->store->open())
            return nullptr;
        s->pages = std::make_unique<FramePages>(*s->frame);
        s->copies = std::make_unique<RecoveryCopies>(*s->pages, *s->store);
        // As the program has it: it watches every event for the session's quit.
        s->sessionEnd = std::make_unique<SessionEnd>(*s->frame, s->copies.get());
    }
    QPlainTextEdit* edit = showPage(*s->frame, path, &s->doc);
    if (!edit)
        return nullptr;
    s->edit = edit;
    return s.get();
}

// The time from a key until the page has drawn it. The page asks to be drawn with an event of
// low priority; an event of lower priority still, posted after the key, stops the clock once
// that drawing is done, before anything that runs when the event loop is idle.
class DrawnClock : public QObject {
public:
    explicit DrawnClock(QWidget* viewport) : m_viewport(viewport) {
        viewport->installEventFilter(this);
    }
    void start() {
        m_painted = m_paintedBeforeStop = false;
        m_ns = -1;
        m_clock.start();
    }
    void stopOnceDrawn() {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
    }
    bool paintedBeforeStop() const { return m_paintedBeforeStop; }
    double seconds() const { return double(m_ns) / 1e9; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_viewport && e->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        m_ns = m_clock.nsecsElapsed();
        m_paintedBeforeStop = m_painted;
        return true;
    }

private:
    QWidget* m_viewport;
    QElapsedTimer m_clock;
    qint64 m_ns = -1;
    bool m_painted = false;
    bool m_paintedBeforeStop = false;
};

enum Side { Off, Typing, Copying };

void typeKeys(benchmark::State& state, Side side) {
    const Where where = Where(state.range(0));
    Setup* s = open(side != Off);
    if (!s) {
        state.SkipWithError("the page could not be set up");
        return;
    }
    QPlainTextEdit* edit = s->edit;
    QTextDocument* doc = edit->document();
    const int length = doc->characterCount();
    int& typed = s->typed[where];
    const int typedBefore = typed;
    if (side == Copying) {
        // A key and a pause before the timed keys begin the copy that they come during; a copy
        // of this page takes longer to read than the keys take to type.
        s->copies->setIdleDelay(0);
        edit->setTextCursor(QTextCursor(doc->findBlockByNumber(lineFor(where, doc, typed++))));
        QTest::keyClick(edit, Qt::Key_X);
        for (int i = 0; i < 100 && !s->copies->copying(&s->doc->page()); ++i)
            QApplication::processEvents();
        s->copies->setIdleDelay(RecoveryCopies::kIdleDelayMs);
    }
    DrawnClock drawn(edit->viewport());
    // The loop's clock: the time until the page has drawn the key, and what came with the key.
    struct {
        benchmark::State& state;
        Setup& s;
        DrawnClock& drawn;
        int duringACopy = 0; // keys that came while a copy was being read
        int drawnFirst = 0;  // keys whose page was drawn before the clock stopped
        void beforePlace() {}
        void beforeKey() {
            if (s.copies && s.copies->copying(&s.doc->page()))
                ++duringACopy;
            drawn.start();
        }
        void keyTyped() { drawn.stopOnceDrawn(); }
        void keyHandled() {
            drawnFirst += drawn.paintedBeforeStop();
            state.SetIterationTime(drawn.seconds());
        }
    } clock{state, *s, drawn};
    const int keys = bench::typeKeys(
        state, edit, typed,
        [&](int key) { return QTextCursor(doc->findBlockByNumber(lineFor(where, doc, key))); },
        clock);
    if (s->copies)
        s->copies->writeAllNow();
    if (side == Copying && clock.duringACopy != keys)
        state.SkipWithError("a key came while no copy was being read");
    else if (clock.drawnFirst != keys)
        state.SkipWithError("the clock stopped before the page was drawn");
    else if (side == Typing && clock.duringACopy != 0)
        state.SkipWithError("a copy was being read while keys came faster than the pause");
    else if (!everyKeyArrived(doc, where, length, typedBefore, typed))
        state.SkipWithError("not every key reached the page where it was typed");
}

void BM_KeyRecoveryOff(benchmark::State& state) {
    typeKeys(state, Off);
}
void BM_KeyRecoveryTyping(benchmark::State& state) {
    typeKeys(state, Typing);
}
void BM_KeyRecoveryCopying(benchmark::State& state) {
    typeKeys(state, Copying);
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"at"});
    for (const int where : {Start, Middle, End})
        b->Args({where});
    b->UseManualTime()->Iterations(200)->Repetitions(31)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

BENCHMARK(BM_KeyRecoveryOff)->Apply(cases);
BENCHMARK(BM_KeyRecoveryTyping)->Apply(cases);
BENCHMARK(BM_KeyRecoveryCopying)->Apply(cases);

} // namespace

int main(int argc, char** argv) {
    std::vector<bench::Ratio> ratios;
    for (const char* at : {"0", "1", "2"}) {
        auto name = [&](const char* benchmark) {
            return std::string(benchmark) + "/at:" + at + "/iterations:200/repeats:31/manual_time";
        };
        ratios.push_back({name("BM_KeyRecoveryTyping"), name("BM_KeyRecoveryOff"), 1.1});
        ratios.push_back({name("BM_KeyRecoveryCopying"), name("BM_KeyRecoveryOff"), 1.1});
    }
    return bench::runInterleaved(argc, argv, ratios, [] {
        setupFor(false).reset();
        setupFor(true).reset();
    });
}

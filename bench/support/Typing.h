// The typing loop of the benchmarks: an "x" an iteration, typed through QTest the way of a real
// key (shortcut override, event filters, the control's own handling) at the place given for
// that key, and the page drawn after it, before the next key comes.
#pragma once

#include "PageWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <benchmark/benchmark.h>

namespace bench {

// How the loop times a key: with the benchmark's own clock, from the key until its events are
// handled, its drawing among them; the caret's move to the key's place, and what that draws,
// are not timed. pauseMs waits before each key, as between the keys of a person typing.
// A clock of another kind has the same four steps.
struct KeyClock {
    benchmark::State& state;
    int pauseMs = 0;
    void beforePlace() { state.PauseTiming(); }
    void beforeKey() {
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
        state.ResumeTiming();
    }
    void keyTyped() {}
    void keyHandled() {}
};

// Types a key an iteration into edit, the caret put at placeFor(n) for the n-th key typed there
// (typed counts them, and goes on from one run to the next, so that no two keys meet at one
// place). Returns how many keys this run typed; fails the run when the page was not drawn
// after every one of them.
template <typename PlaceFor, typename Clock>
int typeKeys(benchmark::State& state, QPlainTextEdit* edit, int& typed, PlaceFor placeFor,
             Clock& clock) {
    PaintCounter painted;
    edit->viewport()->installEventFilter(&painted);
    const int before = typed;
    for (auto _ : state) {
        clock.beforePlace();
        edit->setTextCursor(placeFor(typed++));
        QApplication::processEvents();
        clock.beforeKey();
        QTest::keyClick(edit, Qt::Key_X);
        clock.keyTyped();
        QApplication::processEvents();
        clock.keyHandled();
    }
    edit->viewport()->removeEventFilter(&painted);
    const int keys = typed - before;
    if (painted.paints < keys)
        state.SkipWithError("the page was not drawn after every key");
    return keys;
}

template <typename PlaceFor>
int typeKeys(benchmark::State& state, QPlainTextEdit* edit, int& typed, PlaceFor placeFor) {
    KeyClock clock{state};
    return typeKeys(state, edit, typed, placeFor, clock);
}

// Types a key an iteration at placeFor(where, …, oneLine, n) for the n-th key typed there
// (typed counts them across runs), and fails the run when a key did not reach the page there.
template <typename Clock>
void typeKeysAt(benchmark::State& state, QPlainTextEdit* edit, Where where, bool oneLine,
                int& typed, Clock& clock) {
    QTextDocument* doc = edit->document();
    const int length = doc->characterCount();
    const int typedBefore = typed;
    typeKeys(
        state, edit, typed, [&](int key) { return placeFor(where, doc, oneLine, key); }, clock);
    const bool arrived = !oneLine ? everyKeyArrived(doc, where, length, typedBefore, typed)
                                  : doc->characterCount() == length + typed - typedBefore;
    if (!arrived)
        state.SkipWithError("not every key reached the page where it was typed");
}
inline void typeKeysAt(benchmark::State& state, QPlainTextEdit* edit, Where where, bool oneLine,
                       int& typed) {
    KeyClock clock{state};
    typeKeysAt(state, edit, where, oneLine, typed, clock);
}

} // namespace bench

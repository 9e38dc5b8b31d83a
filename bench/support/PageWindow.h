// The window the typing benchmarks type in: a page opened in the frame and shown with its text
// control at one size on screen, the lines each key is typed at, and a count of drawings that
// shows the page was drawn after every key.
#pragma once

#include "BenchMain.h"
#include "MDIMain.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace bench {

// The page's size on screen, in the editor and in any bare control it is compared with.
inline const QSize kPageSize(900, 600);

// Opens path in frame and shows it, the page's text control kPageSize on screen. The control,
// or nullptr when it could not be shown so; doc, when given, gets the document window.
inline QPlainTextEdit* showPage(TMDIMain& frame, const QString& path, TMDIEdit** doc = nullptr) {
    frame.resize(kPageSize + QSize(400, 400));
    TMDIEdit* opened = frame.openPath(path);
    if (doc)
        *doc = opened;
    frame.show();
    QApplication::processEvents();
    auto* edit = frame.findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
    auto* window =
        edit ? qobject_cast<QMdiSubWindow*>(edit->parentWidget()->parentWidget()) : nullptr;
    if (!window)
        return nullptr;
    window->resize(window->size() + kPageSize - edit->size());
    QApplication::processEvents();
    return edit->size() == kPageSize ? edit : nullptr;
}

enum Where { Start, Middle, End };

// The cases of a key typed into a page of many lines (page) at its start, middle and end, and
// into a page of one line at its start and middle, each with as many keys as its medians need.
inline void keyCases(benchmark::internal::Benchmark* b, int page) {
    b->ArgNames({"page", "at"});
    for (const int where : {Start, Middle, End})
        b->Args({page, where});
    b->Iterations(100)->Repetitions(15)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}
inline void lineKeyCases(benchmark::internal::Benchmark* b, int page) {
    b->ArgNames({"page", "at"});
    for (const int where : {Start, Middle})
        b->Args({page, where});
    b->Iterations(3)->Repetitions(7)->Unit(benchmark::kMillisecond);
    reportAggregates(b);
}

// Each key is typed at the start of a line of its own, so that no line grows out of the
// window and every key costs the same drawing: the lines from the first one down, from the
// middle one down, or from the last one up.
inline int lineFor(Where where, const QTextDocument* doc, int key) {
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

// Whether the keys typed, each an "x" at lineFor(where, doc, key) for key from typedBefore up to
// typed, all reached the page: it has grown by one character a key, and the last line typed at
// begins with the last key.
inline bool everyKeyArrived(const QTextDocument* doc, Where where, int lengthBefore,
                            int typedBefore, int typed) {
    return doc->characterCount() == lengthBefore + typed - typedBefore &&
           doc->findBlockByNumber(lineFor(where, doc, typed - 1)).text().front() ==
               QLatin1Char('x');
}

// Where the key-th key goes: the start of a line of its own (lineFor) in a page of lines; the
// start or the middle of a page of one line.
inline QTextCursor placeFor(Where where, QTextDocument* doc, bool oneLine, int key) {
    if (!oneLine)
        return QTextCursor(doc->findBlockByNumber(lineFor(where, doc, key)));
    QTextCursor c(doc);
    c.setPosition(where == Start ? 0 : doc->characterCount() / 2);
    return c;
}

// Counts the drawings of the widget it watches.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace bench

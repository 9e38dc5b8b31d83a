// Keys typed right after a modal dialog closed, kept for what its command opens.
//
// A dialog's exec() returns only once its event loop has dispatched every event that had
// arrived by then. Keys a quick typist sends as soon as the dialog is gone (the window manager
// has already given the keyboard back to the window below) went there before the command that
// asked the dialog could act on the answer: open the page and give it the keyboard. They were
// lost. While a TypeAhead lives around exec(), the keys that come after the dialog has
// finished are held, and once the program is back in its event loop (the command done) they go
// in their order to the window that has the keyboard then.
//
// The window the dialog stood over is given the keyboard back as the dialog ends, unless it has
// it already. The window manager does so on its own, but not always: when a question over the
// dialog (Save As asking to replace a file) and the dialog close at once, openbox can lose track
// and leave the keyboard with none of the program's windows.
#pragma once

#include <QPointer>

class QDialog;
class QWidget;
class HeldKeys;

class TypeAhead {
public:
    explicit TypeAhead(QDialog& dialog);
    ~TypeAhead();
    TypeAhead(const TypeAhead&) = delete;
    TypeAhead& operator=(const TypeAhead&) = delete;

private:
    HeldKeys* m_held;
    QPointer<QWidget> m_owner; // the window the dialog stands over
};

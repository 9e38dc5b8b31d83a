// Keys typed right after a modal dialog closed, kept for what its command opens.
//
// A dialog's exec() returns only once its event loop has dispatched every event that had
// arrived by then. Keys a quick typist sends as soon as the dialog is gone (the window manager
// has already given the keyboard back to the window below) went there before the command that
// asked the dialog could act on the answer: open the page and give it the keyboard. They were
// lost. While a TypeAhead lives around exec(), the keys that come after the dialog has
// finished are held, and once the program is back in its event loop (the command done) they go
// in their order to the window that has the keyboard then.
#pragma once

class QDialog;
class HeldKeys;

class TypeAhead {
public:
    explicit TypeAhead(QDialog& dialog);
    ~TypeAhead();
    TypeAhead(const TypeAhead&) = delete;
    TypeAhead& operator=(const TypeAhead&) = delete;

private:
    HeldKeys* m_held;
};

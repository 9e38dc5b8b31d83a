// A frame with one open page, and the scripted prompts that answer the questions and fill the
// dialogs its commands show.
#pragma once

#include "FindDialogs.h"
#include "FormChildren.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "ScriptedPrompts.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// What a command may change of a page.
struct PageState {
    QString text;
    int selStart;
    int selLength;
    bool modified;
    bool canUndo;
    bool operator==(const PageState& o) const {
        return text == o.text && selStart == o.selStart && selLength == o.selLength &&
               modified == o.modified && canUndo == o.canUndo;
    }
};

inline std::ostream& operator<<(std::ostream& os, const PageState& s) {
    return os << '"' << s.text.toStdString() << "\" sel " << s.selStart << '+' << s.selLength
              << (s.modified ? " modified" : "") << (s.canUndo ? " undoable" : "");
}

// The document window's menu item with that object name.
inline QAction* item(const TMDIEdit& doc, const char* name) {
    for (QMenu* m : doc.menus())
        if (auto* a = m->findChild<QAction*>(QString::fromLatin1(name)))
            return a;
    ADD_FAILURE() << "the document has no menu item " << name;
    throw std::runtime_error(name);
}

// Whether the page has an edit to take back, as the document's Edit > Undo finds it.
inline bool canUndo(const TMDIEdit& doc) {
    return child<QPlainTextEdit>(doc, "EditMemo")->document()->isUndoAvailable();
}

class PageTest : public ::testing::Test {
protected:
    PageTest() {
        doc = new TMDIEdit;
        doc->setWindowTitle(QStringLiteral("page.htm"));
        frame.addDocument(doc);
    }

    // The page as though freshly loaded: text (line breaks as CR LF), unchanged, no undo
    // history, the given selection.
    void setPage(const QString& text, int selStart = 0, int selLength = 0) {
        memo().setText(text);
        memo().setModified(false);
        memo().setSelection(selStart, selLength);
    }
    Memo& memo() const { return doc->page(); }
    QString page() const { return memo().text(); }
    int selStart() const { return memo().selStart(); }
    int selLength() const { return memo().selLength(); }
    TFindDialog* findDialog() const { return child<TFindDialog>(*doc, "FindDialog"); }
    TReplaceDialog* replaceDialog() const { return child<TReplaceDialog>(*doc, "ReplaceDialog"); }
    PageState state() const {
        return {memo().text(), memo().selStart(), memo().selLength(), memo().modified(),
                canUndo(*doc)};
    }
    // The document's Edit > Undo.
    void undo() const { item(*doc, "mEditUndo")->trigger(); }

    // Queues fill for the next dialog shown; fill presses OK or Cancel itself.
    template <class Dlg> void onDialog(std::function<void(Dlg&)> fill) {
        prompts.dialogs.push_back([fill](QDialog& d) {
            auto* dlg = qobject_cast<Dlg*>(&d);
            if (!dlg) {
                ADD_FAILURE() << "another dialog: " << d.metaObject()->className();
                return int(QDialog::Rejected);
            }
            fill(*dlg);
            return ScriptedPrompts::result(d);
        });
    }

    ScriptedPrompts prompts;
    TMDIMain frame;
    TMDIEdit* doc = nullptr;
};

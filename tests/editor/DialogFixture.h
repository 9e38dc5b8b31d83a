// A frame with one open page, and the scripted prompts that fill the dialogs its commands show.
#pragma once

#include "Child.h"
#include "Main.h"
#include "Memo.h"
#include "ScriptedPrompts.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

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

struct DialogFixture : ::testing::Test {
    ScriptedPrompts prompts;
    TMDIMain frame;
    TMDIEdit* doc = nullptr;

    // Opens a page holding text (line breaks as CR LF) with the given selection, unchanged.
    TMDIEdit* page(const QString& text, int selStart = 0, int selLength = 0) {
        doc = new TMDIEdit(&frame);
        doc->setWindowTitle(QStringLiteral("page.htm"));
        doc->memo->setText(text);
        doc->memo->setModified(false);
        doc->memo->setSelection(selStart, selLength);
        frame.addDocument(doc);
        return doc;
    }

    PageState state() const {
        return {doc->memo->text(), doc->memo->selStart(), doc->memo->selLength(),
                doc->memo->modified(), doc->memo->canUndo()};
    }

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
};

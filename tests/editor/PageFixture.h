// A frame with one document window, for tests that drive the editing commands.
#pragma once

#include "Child.h"
#include "Main.h"
#include "Memo.h"
#include "ScriptedPrompts.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new TMDIEdit(&frame);
        frame.addDocument(doc);
    }

    // A freshly loaded page: unchanged, no undo history, the given selection.
    void setPage(const QString& text, int selStart = 0, int selLength = 0) {
        doc->memo->setText(text);
        doc->memo->setModified(false);
        doc->memo->setSelection(selStart, selLength);
    }
    QString page() const { return doc->memo->text(); }
    int selStart() const { return doc->memo->selStart(); }
    int selLength() const { return doc->memo->selLength(); }

    ScriptedPrompts prompts;
    TMDIMain frame;
    TMDIEdit* doc = nullptr;
};

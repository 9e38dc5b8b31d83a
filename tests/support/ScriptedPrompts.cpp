/*
 * Answers prompts from queues that a test fills beforehand. A record goes into asked before the
 * queue is looked at, so an unexpected prompt is recorded too. An empty queue adds a test failure
 * and gives a declining answer, so the caller carries on instead of waiting for a user. Open and
 * save dialogs share the files queue, which must therefore be filled in the order they appear.
 */
#include "ScriptedPrompts.h"

#include <QApplication>
#include <gtest/gtest.h>

// Needs a non-empty queue, which both callers check first. The name is copied out before
// pop_front() destroys the entry. An entry of nullopt is a scripted cancel and is used up like a
// name.
std::optional<QString> ScriptedPrompts::takeFile() {
    const bool chosen = files.front().has_value();
    const QString name = chosen ? *files.front() : QString();
    files.pop_front();
    if (!chosen)
        return std::nullopt;
    return name;
}

ScriptedPrompts::ScriptedPrompts() {
    Prompts::install(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    Prompts::install(nullptr);
}

QStringList ScriptedPrompts::messages() const {
    QStringList out;
    for (const Asked& a : asked)
        if (a.kind == Asked::Message || a.kind == Asked::Error)
            out << a.text;
    return out;
}

void ScriptedPrompts::message(const QString& text) {
    asked.push_back({Asked::Message, text, executableFileName()});
}

Answer ScriptedPrompts::confirm(const QString& text, bool withCancel) {
    Asked a{Asked::Confirm, text, QStringLiteral("Confirm")};
    a.withCancel = withCancel;
    asked.push_back(a);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // Cancel is returned only if the question offered it.
        return withCancel ? Answer::Cancel : Answer::No;
    }
    const Answer r = answers.front();
    answers.pop_front();
    return r;
}

int ScriptedPrompts::ask(const QString& text, const QStringList& buttons, int cancelIndex) {
    Asked a{Asked::Question, text, QStringLiteral("Confirm")};
    a.buttons = buttons;
    asked.push_back(a);
    if (choices.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return cancelIndex;
    }
    // The index is returned as queued, without a check against buttons.
    const int r = choices.front();
    choices.pop_front();
    return r;
}

void ScriptedPrompts::error(const QString& text, const QString& caption) {
    asked.push_back({Asked::Error, text, caption});
}

std::optional<QString> ScriptedPrompts::openFile(const FileDialogSpec& spec) {
    Asked a{Asked::OpenFile, spec.title, spec.title};
    a.file = spec;
    asked.push_back(a);
    if (files.empty()) {
        ADD_FAILURE() << "unexpected file-open dialog";
        return std::nullopt;
    }
    return takeFile();
}

std::optional<QString> ScriptedPrompts::saveFile(const FileDialogSpec& spec) {
    Asked a{Asked::SaveFile, spec.title, spec.title};
    a.file = spec;
    asked.push_back(a);
    if (files.empty()) {
        ADD_FAILURE() << "unexpected file-save dialog";
        return std::nullopt;
    }
    return takeFile();
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor& initial) {
    Asked a{Asked::Color, QString(), QString()};
    a.color = initial;
    asked.push_back(a);
    if (colors.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    // A queued nullopt passes through as a cancelled dialog, with no test failure.
    auto r = colors.front();
    colors.pop_front();
    return r;
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont&) {
    asked.push_back({Asked::Font, QString(), QString()});
    if (fonts.empty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return std::nullopt;
    }
    auto r = fonts.front();
    fonts.pop_front();
    return r;
}

int ScriptedPrompts::runModal(QDialog& dialog) {
    asked.push_back({Asked::Dialog, QString::fromLatin1(dialog.metaObject()->className()),
                     dialog.windowTitle()});
    if (dialogs.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a handler that leads to another runModal() gets the
    // next entry, not itself.
    auto handler = std::move(dialogs.front());
    dialogs.pop_front();
    // show() does not reset the result as exec() would. A handler that returns result(dialog)
    // without closing the dialog thus reports Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::processEvents();
    // The handler's return value is the answer, even where dialog.result() differs.
    const int r = handler(dialog);
    dialog.hide();
    return r;
}

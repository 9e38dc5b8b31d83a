// A Prompts that answers from queues and records every question, for tests. Installed for the
// lifetime of the object. An unexpected question (empty queue) fails the running test.
#pragma once

#include "Prompts.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <vector>

struct Asked {
    enum Kind { Message, Confirm, Question, Error, OpenFile, SaveFile, Color, Font, Dialog };
    Asked(Kind k, QString t, QString c) : kind(k), text(std::move(t)), caption(std::move(c)) {}
    Kind kind;
    QString text;    // message text, dialog class name
    QString caption; // caption of error boxes, window title of dialogs
    bool withCancel = false;
    QStringList buttons; // of a question
    FileDialogSpec file;
    QColor color;
};

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    std::deque<Answer> answers;
    std::deque<int> choices; // button indexes, for questions asked with ask()
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QFont>> fonts;
    // Each fills the shown dialog (QTest, setText, click) and returns its result; the helper
    // result() below returns what the dialog itself ended with.
    std::deque<std::function<int(QDialog&)>> dialogs;

    std::vector<Asked> asked;

    // The texts of every message and error shown, in order.
    QStringList messages() const;

    // Runs handler on the dialog, then answers what the dialog was closed with.
    static int result(QDialog& d) { return d.result(); }

    void message(const QString& text) override;
    Answer confirm(const QString& text, bool withCancel) override;
    int ask(const QString& text, const QStringList& buttons, int cancelIndex) override;
    void error(const QString& text, const QString& caption) override;
    std::optional<QString> openFile(const FileDialogSpec& spec) override;
    std::optional<QString> saveFile(const FileDialogSpec& spec) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    int runModal(QDialog& dialog) override;

private:
    std::optional<QString> takeFile();
};

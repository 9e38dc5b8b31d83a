// Every question the programs ask a person goes through here: message boxes, confirmations,
// file, colour and font dialogs, and modal dialogs of our own. Tests install a scripted
// implementation that answers from a queue and records what was asked.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;

enum class Answer { Ok, Yes, No, Cancel };

struct FileDialogSpec {
    QString title;      // empty: the platform's own title
    QString filter;     // pairs as the form designs give them: "HTML (*.htm)|*.htm|All (*.*)|*.*"
    QString defaultExt; // added to a typed name that has no extension, without the dot
    QString fileName;   // preset name (may be a full path), selected: typing replaces it
    QString folder;     // where the dialog starts unless fileName names a folder of its own
    bool pathMustExist = false;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    bool executablesOnly = false; // the first filter entry lists programs (executable files)
    // Each entry shows its name as given and lists the names its patterns match in any letter
    // case ("HTML Files (*.htm)|*.htm;*.html" also lists PAGE.HTM and index.html).
    bool anyLetterCase = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // The implementation in force: the real one unless a test installed its own.
    static Prompts& get();
    // Installs p (not owned); nullptr restores the real one.
    static void install(Prompts* p);

    // The plain message box: caption the executable's file name, one button "&OK", no icon.
    virtual void message(const QString& text) = 0;
    // The confirmation box: caption "Confirm", question icon, "&Yes" and "&No", and "&Cancel"
    // when withCancel is set.
    virtual Answer confirm(const QString& text, bool withCancel) = 0;
    // A question with buttons of its own (captions with their "&" keys), under the caption
    // "Confirm" with a question icon: returns the index of the button chosen, cancelIndex when
    // the box is closed or Escape is pressed. The first button is the default.
    virtual int ask(const QString& text, const QStringList& buttons, int cancelIndex) = 0;
    // An error box with a stop icon and an OK button; text is shown as given.
    virtual void error(const QString& text, const QString& caption) = 0;
    virtual std::optional<QString> openFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> saveFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // Shows a dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    virtual int runModal(QDialog& dialog) = 0;
};

// The application title ("Kedo", "Kedo Setup"): the caption of the error box. Kept apart from
// Qt's display name, which some window systems would append to every window caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The file name of the running executable: the caption of plain message boxes.
QString executableFileName();

// Turns "Name (*.a *.b)|*.a;*.b|All (*.*)|*.*" into Qt's filter list.
QStringList qtFilters(const QString& designFilter);

#include "ProgramStarter.h"

#include "Dlgpref.h"
#include "IniFile.h"
#include "Prompts.h"
#include "Winrun.h"

#include <QDialog>
#include <QScopeGuard>

namespace {

struct Declared {
    QString Preferences::*program;
    const char* undeclared; // what is said when it has no path yet
};

const Declared& declared(ProgramStarter::Program program) {
    static const Declared kPrograms[] = {
        {&Preferences::TestEngine, "Must declare path to Browser from Preferences!"},
        {&Preferences::GraphicEngine, "Must declare a path to Graphics Editor from Preferences!"},
        {&Preferences::ViewerEngine, "Must declare a path to Graphics Viewer from Preferences!"},
    };
    return kPrograms[int(program)];
}

} // namespace

ProgramStarter::ProgramStarter(QObject* owner, std::function<void(const Preferences&)> inForce)
    : m_inForce(std::move(inForce)), m_run(new TWinRun(owner)) {
    m_run->setObjectName(QStringLiteral("WinRun"));
}

void ProgramStarter::setPreferences(const Preferences& values) {
    m_preferences = values;
    m_inForce(values);
}

void ProgramStarter::run(Program program, const QString& parameter, const QString& pageFile) {
    const Declared& d = declared(program);
    const QString& path = m_preferences.*d.program;
    if (path.isEmpty()) {
        Prompts::get().message(QString::fromLatin1(d.undeclared));
        return;
    }
    m_run->SetParameters(parameter);
    m_run->SetRunProgram(path);
    // Where a picture name selected in the page leads.
    m_run->setWorkingDirectoryOf(pageFile);
    m_run->Launch();
}

void ProgramStarter::editPreferences(QWidget* owner) {
    IniFile ini(IniFilePath());
    TPrefDlg dlg(owner);
    dlg.setPreferences(Preferences::fromSettings(ini));
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    // Each value is applied only once it is written: a failed write stops there, and what was
    // written before it stays in force.
    Preferences inForce = m_preferences;
    const auto apply = qScopeGuard([&] { setPreferences(inForce); });
    dlg.preferences().toSettings(ini, inForce);
}

// ProgramStarter: the three outside programs the editor starts (the browser, the graphics
// editor, the graphics viewer), as the preferences in force declare them, and the Preferences
// dialog that declares them. The frame owns one; whoever shows the preferences' hints is told
// of every change.
#pragma once

#include "Preferences.h"

#include <QString>
#include <functional>

class QObject;
class QWidget;
class TWinRun;

class ProgramStarter {
public:
    enum class Program { Browser, GraphicsEditor, Viewer };

    // Starts the programs through one TWinRun, named "WinRun", that owner keeps. inForce is
    // called with the preferences each time they are put in force.
    ProgramStarter(QObject* owner, std::function<void(const Preferences&)> inForce);

    const Preferences& preferences() const { return m_preferences; }
    void setPreferences(const Preferences& values);

    // Starts program with parameter as its one argument, in the folder of pageFile (the active
    // page's file; none for a page never saved). A program not declared yet is reported, one
    // that fails to start is not.
    void run(Program program, const QString& parameter, const QString& pageFile);

    // The Preferences dialog, owned by owner: it shows what the INI file holds now, which may
    // differ from what is in force, and each value the user chose is put in force once it is
    // written.
    void editPreferences(QWidget* owner);

private:
    Preferences m_preferences;
    std::function<void(const Preferences&)> m_inForce;
    TWinRun* m_run;
};

// Preferences: the editor's six preferences as one value: the paths of the browser, the graphics
// editor and the graphics viewer, and the hints of their tool buttons. They live in the section
// "PREFERENCES" of the INI file, and this unit is the one place that reads and writes them.
#pragma once

#include <QString>

class IniFile;

struct Preferences {
    QString TestEngine;
    QString TestHint;
    QString GraphicEngine;
    QString GraphicHint;
    QString ViewerEngine;
    QString ViewerHint;

    // The six keys; a missing file, section or key reads as empty.
    static Preferences fromSettings(const IniFile& ini);

    // Writes the six keys in their order, each one even when it did not change. A value is put
    // into inForce as soon as its key is written, so when a key cannot be written (EIniFileError
    // "Unable to write to <path>") the keys before it are written and in force, and it and the
    // keys after it are neither.
    void toSettings(IniFile& ini, Preferences& inForce) const;

    bool operator==(const Preferences& other) const;
    bool operator!=(const Preferences& other) const { return !(*this == other); }
};

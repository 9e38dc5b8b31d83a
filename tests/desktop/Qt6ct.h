// The colour scheme a user sets on the desktop: Debian's qt6ct platform theme with one of its
// colour schemes, light or dark, chosen before a program starts or changed while it runs.
#pragma once

#include "Desktop.h"

#include <ostream>

struct Scheme {
    const char* name;
    const char* file; // a colour scheme of qt6ct's
    bool dark;
};

inline void PrintTo(const Scheme& s, std::ostream* os) {
    *os << s.name;
}

extern const Scheme kLightScheme;
extern const Scheme kDarkScheme;

// Makes qt6ct in the session's home show s. Written aside and renamed into place, as qt6ct's
// own settings window does: the running programs' qt6ct sees its folder change and reads the
// file again.
void chooseScheme(Desktop::Session& session, const Scheme& s);

// What a program's environment needs to take its palette from qt6ct.
QProcessEnvironment qt6ctTheme();

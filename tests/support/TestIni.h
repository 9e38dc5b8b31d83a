// The kedo.INI of the running test program: a file in a temporary folder of the process's own,
// never one beside the test program, since the frame writes into it (Recent Pages) whenever a
// page opens. A test that points the editor at a file of its own goes back to this one.
#pragma once

#include <QString>

QString processIniFile();

// Starting other programs. A program is started detached with its argument list handed over as
// it stands, never through a command interpreter, so no text the user selected is ever read as
// a command. A document is opened with the application the desktop associates with it.
#pragma once

#include <QString>

namespace Shell {

// Starts file with argument as its one argument (no argument when argument is empty), in
// workingDirectory when that is not empty. A file name without a folder is looked up on the
// search path. When file is no program (not executable, or a folder) it is opened with the
// desktop's application for it; argument and workingDirectory then play no part. Answers
// whether the program or the application was started.
bool open(const QString& file, const QString& argument, const QString& workingDirectory);

} // namespace Shell

/*
 * Keeps a program, a parameter text and a start folder as plain settings that may be set in any
 * order, and passes all three to Shell::open, whose answer Launch returns unchanged.
 */
#include "Winrun.h"

#include "Shell.h"

#include <QFileInfo>

void TWinRun::SetWorkingDirectory(const QString& value) {
    m_workingDirectory = value;
    const bool trailing = value.endsWith(QLatin1Char('/'))
#ifdef Q_OS_WIN
                          || value.endsWith(QLatin1Char('\\'))
#endif
        ;
    if (trailing)
        m_workingDirectory.chop(1);
}

void TWinRun::setWorkingDirectoryOf(const QString& file) {
    m_workingDirectory = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

bool TWinRun::Launch() {
    if (m_runProgram.isEmpty())
        return false;
    return Shell::open(m_runProgram, m_parameters, m_workingDirectory);
}

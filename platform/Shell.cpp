#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Shell {

bool open(const QString& file, const QString& argument, const QString& workingDirectory) {
    if (file.isEmpty())
        return false;
    QString program = file;
    if (!file.contains(QLatin1Char('/')) && !QFileInfo::exists(file)) {
        const QString found = QStandardPaths::findExecutable(file);
        if (!found.isEmpty())
            program = found;
    }
    const QFileInfo info(program);
    if (!info.exists())
        return false;
    if (info.isFile() && info.isExecutable()) {
        QStringList arguments;
        if (!argument.isEmpty())
            arguments << argument;
        return QProcess::startDetached(info.absoluteFilePath(), arguments, workingDirectory);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace Shell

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
    // The freedesktop opener, when there is one, with the path as its one argument (an absolute
    // path, so it never reads as an option); elsewhere the desktop services of Qt.
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return QProcess::startDetached(opener, {info.absoluteFilePath()});
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace Shell

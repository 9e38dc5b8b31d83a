/*
 * Splits paths by their text alone, looks names up on disk, and turns command-line arguments into
 * absolute paths. fileNamePart and folderPart cut at the same separator, so folder and name joined
 * give the path back.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Paths {

namespace {
int lastSeparator(const QString& path) {
#ifdef Q_OS_WIN
    return qMax(path.lastIndexOf(QLatin1Char('/')),
                qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char(':'))));
#else
    return path.lastIndexOf(QLatin1Char('/'));
#endif
}
} // namespace

QString fileNamePart(const QString& path) {
    // With no separator the index is -1, so the cut falls at 0 and the whole text is the name.
    return path.mid(lastSeparator(path) + 1);
}

QString folderPart(const QString& path) {
    return path.left(lastSeparator(path) + 1);
}

QString executablePath() {
    return QCoreApplication::applicationFilePath();
}

QString executableFolder() {
    return folderPart(executablePath());
}

QString findInFolder(const QString& folder, const QString& name) {
    // An empty folder searches the current one. The result is plain joining, so a folder that
    // isn't empty must end with a separator.
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (dir.exists(name))
        return folder + name;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + e;
    // Nothing matched: the name comes back as asked for, and need not exist.
    return folder + name;
}

QStringList filesFromArguments(const QStringList& arguments, const QString& workingFolder) {
    QStringList files;
    for (const QString& arg : arguments) {
        if (arg.isEmpty())
            continue;
        QString path = arg;
        if (arg.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(arg);
            const QString host = url.host();
            if (url.isValid() && (host.isEmpty() || host == QLatin1String("localhost")))
                path = url.path(QUrl::FullyDecoded);
            else
                path = url.toLocalFile(); // another machine's: opening it reports it missing
            if (path.isEmpty())
                continue;
        }
        // An absolute path ignores workingFolder; docs/../a.txt in /home/u becomes /home/u/a.txt.
        files << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
    }
    return files;
}

} // namespace Paths

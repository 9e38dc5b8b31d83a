// Path rules of the host: the file-name part of a path, the running program's folder, finding
// a file whose fixed name is spelt in another letter case than it has on disk, and the files
// a command line names.
#pragma once

#include <QString>
#include <QStringList>

namespace Paths {

// What follows the last separator ('/'; on Windows also '\' and ':'); the whole text when it
// has none.
QString fileNamePart(const QString& path);
// The text up to and including the last separator; empty when there is none.
QString folderPart(const QString& path);
// The running executable's full path and its folder with a trailing separator.
QString executablePath();
QString executableFolder();
// folder + name, using the entry of folder whose name equals name without regard to case when
// no entry has the exact name (a case-sensitive file system would otherwise miss it).
QString findInFolder(const QString& folder, const QString& name);
// The files that arguments name, as absolute paths: a path relative to workingFolder, or a
// file: URL of this machine (as a desktop's launcher passes them), percent-escapes decoded.
// Empty arguments name nothing.
QStringList filesFromArguments(const QStringList& arguments, const QString& workingFolder);

} // namespace Paths

// Path rules of the host: the file-name part of a path, the running program's folder, and
// finding a file whose fixed name is spelt in another letter case than it has on disk.
#pragma once

#include <QString>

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

} // namespace Paths

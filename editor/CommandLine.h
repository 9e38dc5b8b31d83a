// CommandLine: what the editor is asked at its start. Files to open (names or file: URLs),
// or --help and --version, which are answered on the terminal without a window. An argument
// that starts with "-" and is none of these is refused, as other programs refuse it; "--"
// makes every argument after it a file name, "-" included.
#pragma once

#include <QString>
#include <QStringList>

namespace CommandLine {

struct Request {
    enum What { Open, Help, Version, Refused };
    What what = Open;
    QStringList files; // absolute, for Open
    QString refused;   // the argument refused
};

Request read(const QStringList& arguments, const QString& workingFolder);
// What --help prints, naming the program as program.
QString usage(const QString& program);

} // namespace CommandLine

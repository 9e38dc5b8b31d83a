/*
 * Sorts the start arguments into one Request in a single pass from left to right. The first option
 * that settles the answer ends the pass, so later arguments go unread and names gathered before it
 * are dropped: "a.html --help" gives Help with files left empty. Only a pass that reaches the end
 * hands its names to Paths, together with the working folder.
 */
#include "CommandLine.h"

#include "Paths.h"

namespace CommandLine {

Request read(const QStringList& arguments, const QString& workingFolder) {
    Request request;
    QStringList names;
    bool options = true;
    for (const QString& arg : arguments) {
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            request.what = Request::Help;
            return request;
        } else if (options && arg == QLatin1String("--version")) {
            request.what = Request::Version;
            return request;
        } else if (options && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            request.what = Request::Refused;
            request.refused = arg;
            return request;
        } else {
            // A lone "-" lands here, being too short for the option test, and so does whatever
            // follows "--", even "--help".
            names << arg;
        }
    }
    request.files = Paths::filesFromArguments(names, workingFolder);
    return request;
}

QString usage(const QString& program) {
    return QStringLiteral("Usage: %1 [FILE...]\n"
                          "Opens each FILE (a name or a file: URL) in the editor, in the copy\n"
                          "already running if there is one.\n"
                          "\n"
                          "  -h, --help     show this help and end\n"
                          "      --version  show the version and end\n"
                          "  --             take every argument after it as a file name\n")
        .arg(program);
}

} // namespace CommandLine

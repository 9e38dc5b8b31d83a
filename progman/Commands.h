// The command language of the program manager's executes: one or more bracketed commands,
// "[Name(param, param, ...)]", a parameter either bare text or between double quotes with a
// doubled quote standing for one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct DdeCommand {
    QString name;
    QStringList args;
};

// Nothing when the text is not a well-formed list of commands; then none of them may run.
// A bare parameter is trimmed and may not contain a quote, a bracket or a parenthesis.
std::optional<std::vector<DdeCommand>> ParseCommands(const QString& text);

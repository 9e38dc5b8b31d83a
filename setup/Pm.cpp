/*
 * Builds the program manager's bracketed command strings and sends them over the one DDE
 * conversation that the constructor opens. The free functions only build or split text and need no
 * link; the TProgMan methods pass their results to Conversation or read its reply. CreateGroup and
 * AddItem turn a command that could not be handed over into an EProgManError, while GetGroups
 * turns a missing reply into an empty list.
 */
#include "Pm.h"

#include "ProgmanNames.h"

namespace {
const QString kService = QStringLiteral("PROGMAN");
} // namespace

QString QuoteDdeParam(const QString& param) {
    static const QString special = QStringLiteral(",()[]\"");
    // White space at either end is dropped from a parameter without quotes.
    bool quote = !param.isEmpty() && (param.front().isSpace() || param.back().isSpace());
    for (QChar c : param)
        quote = quote || special.contains(c);
    if (!quote)
        return param;
    QString inner = param;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b,c is sent as "a""b,c".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString CreateGroupCommand(const QString& name) {
    return QStringLiteral("[CreateGroup(%1)]").arg(QuoteDdeParam(name));
}

QString ShowGroupCommand(const QString& name) {
    return QStringLiteral("[ShowGroup(%1,1)]").arg(QuoteDdeParam(name));
}

QString AddItemCommand(const QString& commandLine, const QString& name) {
    // The name already stands between quotes: only its own quotes need doubling.
    QString quotedName = name;
    quotedName.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString cmd = QuoteDdeParam(commandLine);
    // Joined with + because chained arg() calls could take a "%2" inside the command line for a
    // place marker.
    return QStringLiteral("[AddItem(") + cmd + QStringLiteral(", \"") + quotedName +
           QStringLiteral("\", ") + cmd + QStringLiteral(")]");
}

QStringList SplitGroupList(const QString& reply) {
    QString text = reply;
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    const int eof = text.indexOf(QChar(26));
    if (eof >= 0)
        text.truncate(eof);
    QStringList names;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end; without the skip its LF would add an empty name. A
            // blank line between two names does give an empty one.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            names << line;
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a line end is still a name.
    if (!line.isEmpty())
        names << line;
    return names;
}

TProgMan::TProgMan(QObject* owner) : QObject(owner) {
    Conversation = new TDdeClientConv(this);
    // A throw here means ~TProgMan never runs, so CloseLink is not called for a link that did not
    // open.
    if (!Conversation->SetLink(kService, kService))
        throw EProgManError(QStringLiteral("Failed to establish DDE Link"));
}

TProgMan::~TProgMan() {
    if (Conversation)
        Conversation->CloseLink();
}

QStringList TProgMan::GetGroups() {
    const std::optional<QString> reply = Conversation->RequestData(QStringLiteral("Progman"));
    return reply ? SplitGroupList(*reply) : QStringList();
}

bool TProgMan::ExecuteCommand(const QString& command) {
    return Conversation->ExecuteMacro(command, false);
}

void TProgMan::CreateGroup(const QString& name) {
    // The program manager would refuse the name without a word, and every item after it would
    // be lost: refused here, where the installer can say so.
    if (!ProgmanNames::isKeptGroupName(name) || !ExecuteCommand(CreateGroupCommand(name)))
        throw EProgManError(QStringLiteral("Could not create grpup. Group name: ") + name);
    // Creation has already been handed over by now, so this error does not mean that the group is
    // absent.
    if (!ExecuteCommand(ShowGroupCommand(name)))
        throw EProgManError(QStringLiteral("Could not show group. Group name; ") + name);
}

void TProgMan::AddItem(const QString& commandLine, const QString& name) {
    if (!Conversation->ExecuteMacro(AddItemCommand(commandLine, name), false))
        throw EProgManError(QStringLiteral("Could not add item. Item name: ") + name);
}

/*
 * Carries out parsed commands on the store and remembers, for each conversation, the group its new
 * items go to. CreateGroup and ShowGroup set that entry in m_current and AddItem reads it, so one
 * of them must have succeeded first, in this execute or an earlier one. Commands done before a
 * failing one are not undone.
 */
#include "Server.h"

#include "Commands.h"

#include <QFileInfo>

bool TProgmanServer::Execute(const QString& conversation, const QString& text) {
    const auto commands = ParseCommands(text);
    if (!commands)
        return false;
    for (const DdeCommand& c : *commands) {
        const QString name = c.name.toLower();
        const QStringList& a = c.args;
        if (name == QLatin1String("creategroup")) {
            if (a.isEmpty() || a.size() > 2 || !m_store.createGroup(a.at(0))) {
                m_current.remove(conversation);
                return false;
            }
            // The stored spelling is kept: a request for "GAMES" when "Games" exists makes "Games"
            // current.
            m_current.insert(conversation, m_store.groupName(a.at(0)));
        } else if (name == QLatin1String("showgroup") && a.size() == 2) {
            // Unlike a failed CreateGroup, a failed ShowGroup leaves the conversation's earlier
            // group current.
            if (!m_store.hasGroup(a.at(0)))
                return false;
            m_current.insert(conversation, m_store.groupName(a.at(0)));
        } else if (name == QLatin1String("additem") && !a.isEmpty()) {
            const QString current = m_current.value(conversation);
            if (current.isEmpty())
                return false;
            // A missing or empty name is taken from the file, without folder and last suffix:
            // "/opt/chess.sh" gives "chess".
            const QString itemName = a.size() > 1 && !a.at(1).isEmpty()
                                         ? a.at(1)
                                         : QFileInfo(a.at(0)).completeBaseName();
            const QString icon = a.size() > 2 ? a.at(2) : QString();
            if (!m_store.addItem(current, a.at(0), itemName, icon))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<QString> TProgmanServer::Request(const QString& item) const {
    if (item.compare(QLatin1String("Progman"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString out;
    for (const QString& g : m_store.groups())
        out += g + QStringLiteral("\r\n");
    return out;
}

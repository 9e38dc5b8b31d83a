// The program manager's commands, carried out on its store: CreateGroup(name) creates the
// group or keeps an existing one and makes it current, ShowGroup(name, how) makes an existing
// group current, AddItem(command line[, name[, icon path]]) adds an item to the current
// group. The request "Progman" answers the group names, each followed by CR LF.
//
// The current group belongs to one conversation: a client's items never land in a group that
// another client chose, and a CreateGroup that fails leaves its conversation with no current
// group, so the AddItems meant for that group land nowhere rather than in an earlier one.
#pragma once

#include "Store.h"

#include <QHash>
#include <QString>
#include <optional>

class TProgmanServer {
public:
    explicit TProgmanServer(DesktopMenuStore& store) : m_store(store) {}

    // Carries out the commands of one execute of the conversation, in order, stopping at the
    // first that fails. False when the text is not a list of commands (then none runs) or a
    // command failed.
    bool Execute(const QString& conversation, const QString& text);
    std::optional<QString> Request(const QString& item) const;
    // The conversation's current group; empty when it has none.
    QString CurrentGroup(const QString& conversation) const {
        return m_current.value(conversation);
    }
    // The conversation has ended; what belonged to it is forgotten.
    void EndConversation(const QString& conversation) { m_current.remove(conversation); }

private:
    DesktopMenuStore& m_store;
    QHash<QString, QString> m_current;
};

// The program manager's commands, carried out on its store: CreateGroup(name) creates the
// group or keeps an existing one and makes it current, ShowGroup(name, how) makes an existing
// group current, AddItem(command line[, name[, icon path]]) adds an item to the current
// group. The request "Progman" answers the group names, each followed by CR LF.
#pragma once

#include "Store.h"

#include <QString>
#include <optional>

class TProgmanServer {
public:
    explicit TProgmanServer(DesktopMenuStore& store) : m_store(store) {}

    // Carries out the commands of one execute, in order, stopping at the first that fails.
    // False when the text is not a list of commands (then none runs) or a command failed.
    bool Execute(const QString& text);
    std::optional<QString> Request(const QString& item) const;
    QString CurrentGroup() const { return m_current; }

private:
    DesktopMenuStore& m_store;
    QString m_current;
};

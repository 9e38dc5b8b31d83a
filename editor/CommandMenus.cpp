/*
 * Turns entries of the command table into Qt menus in two steps. build passes over the Recent
 * Pages row, and placeRecentPages later finds its place by counting rows, so it needs the same
 * table entry and a menu whose actions have not been moved since.
 */
#include "CommandMenus.h"

#include "Errors.h"

#include <QAction>
#include <QMenu>

namespace CommandMenus {

using CommandTable::Kind;

QMenu* build(const CommandTable::Menu& menu, QWidget* parent, QObject* context, const Run& run) {
    auto* m = new QMenu(QString::fromLatin1(menu.title), parent);
    if (menu.name)
        m->setObjectName(QString::fromLatin1(menu.name));
    for (std::size_t i = 0; i < menu.count; ++i) {
        const CommandTable::Item& row = menu.items[i];
        if (row.kind == Kind::Separator)
            m->addSeparator();
        if (row.kind != Kind::Item)
            continue;
        QAction* a = m->addAction(QString::fromLatin1(row.caption));
        a->setObjectName(QString::fromLatin1(row.name));
        const QList<QKeySequence> keys = shortcuts(row);
        if (!keys.isEmpty())
            a->setShortcuts(keys);
        // The connection keeps its own copies of run and command, because the caller's run may be
        // gone when the item is clicked.
        const CommandTable::Command command = row.command;
        QObject::connect(a, &QAction::triggered, context,
                         Errors::guarded([run, command] { run(command); }));
    }
    return m;
}

void placeRecentPages(QMenu* built, const CommandTable::Menu& menu, QMenu* recent) {
    // Every other row made one action.
    int at = 0;
    for (std::size_t i = 0; i < menu.count; ++i) {
        if (menu.items[i].kind != Kind::RecentPages) {
            ++at;
            continue;
        }
        // In the document's File menu New and Open make at 2, so recent goes in before action 2,
        // Save.
        const QList<QAction*> actions = built->actions();
        if (at < actions.size())
            built->insertMenu(actions.at(at), recent);
        else
            built->addMenu(recent);
        return;
    }
}

QList<QKeySequence> shortcuts(const CommandTable::Item& item) {
    if (item.kind != Kind::Item || !item.shortcut)
        return {};
    // "Ctrl+Y; Ctrl+Shift+Z" gives two keys, and portable text reads the same on every platform.
    return QKeySequence::listFromString(QString::fromLatin1(item.shortcut),
                                        QKeySequence::PortableText);
}

} // namespace CommandMenus

// The menus of the command table (CommandTable.h) as Qt menus: every item named, captioned and
// keyed as its row says, running its command through the error guard.
#pragma once

#include "CommandTable.h"

#include <QKeySequence>
#include <QList>
#include <functional>

class QMenu;
class QObject;
class QWidget;

namespace CommandMenus {

using Run = std::function<void(CommandTable::Command)>;

// The menu of one entry of the table, a child of parent (with none the caller deletes it). Each
// item runs run(its command) while context lives. Its Recent Pages row is left to
// placeRecentPages.
QMenu* build(const CommandTable::Menu& menu, QWidget* parent, QObject* context, const Run& run);

// Puts recent into a menu built from menu where its Recent Pages row stands; nothing when it
// has none.
void placeRecentPages(QMenu* built, const CommandTable::Menu& menu, QMenu* recent);

// The keys of a row: none for separators and items without a shortcut.
QList<QKeySequence> shortcuts(const CommandTable::Item& item);

} // namespace CommandMenus

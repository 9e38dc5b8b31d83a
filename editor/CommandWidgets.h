// The command table (CommandTable.h) as Qt's menus and tool buttons: every item and button
// named, captioned and keyed as its row says, and placed where it says, running its command
// through the error guard.
#pragma once

#include "CommandTable.h"

#include <QKeySequence>
#include <QList>
#include <functional>

class QFont;
class QMenu;
class QObject;
class QWidget;

namespace CommandWidgets {

using Run = std::function<void(CommandTable::Command)>;

// The menu of one entry of the table, a child of parent (with none the caller deletes it). Each
// item runs run(its command) while context lives. Its Recent Pages row is left to
// placeRecentPages.
QMenu* build(const CommandTable::Menu& menu, QWidget* parent, QObject* context, const Run& run);

// The document window's menus, whose items' keys work while window has the focus, and only
// there; the caller deletes them.
QList<QMenu*> buildDocumentMenus(QWidget* window, const Run& run);

// The tool bar's buttons in bar, each showing its picture, and the tool column's in column,
// each showing its caption in font. Each runs run(its command) while context lives.
void buildToolBar(QWidget* bar, QObject* context, const Run& run);
void buildToolColumn(QWidget* column, const QFont& font, QObject* context, const Run& run);

// Puts recent into a menu built from menu where its Recent Pages row stands; nothing when it
// has none.
void placeRecentPages(QMenu* built, const CommandTable::Menu& menu, QMenu* recent);

// Whether key belongs to an item of the document window's menus even while the page's text
// control has the keyboard: every key of those menus but the keys of Undo, Cut and Paste,
// which the control does itself just as the items would. (The control takes Redo's keys for
// its own redo; through the item they do the same, as one command.)
bool isDocumentMenuKey(const QKeySequence& key);

// The keys of a row: none for separators and items without a shortcut.
QList<QKeySequence> shortcuts(const CommandTable::Item& item);

} // namespace CommandWidgets

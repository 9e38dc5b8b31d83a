/*
 * Turns rows of the command table into live Qt menus and buttons. Each action or button keeps a
 * copy of its row's command and hands it to the caller's run through Errors::guarded when it is
 * triggered or clicked. The order of the rows counts for more than looks: placeRecentPages finds
 * its spot by counting them, and the tool bar picks its pictures by position. Actions and
 * isDocumentMenuKey both read a row's keys through shortcuts, so they agree on them.
 */
#include "CommandWidgets.h"

#include "Errors.h"
#include "ToolIcons.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace CommandWidgets {

using CommandTable::Kind;

namespace {

// A speed button of the tool bar or the tool column, as its row says, at place.
QToolButton* speedButton(QWidget* parent, const CommandTable::Button& row, const QRect& place,
                         QObject* context, const Run& run) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(row.name));
    b->setGeometry(place);
    b->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, so a page being edited keeps it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QString::fromLatin1(row.hint));
    const CommandTable::Command command = row.command;
    // The connection ends with context, and the lambda holds run and the command by value, so it
    // never refers back to the arguments.
    QObject::connect(b, &QToolButton::clicked, context,
                     Errors::guarded([run, command] { run(command); }));
    return b;
}

} // namespace

QMenu* build(const CommandTable::Menu& menu, QWidget* parent, QObject* context, const Run& run) {
    auto* m = new QMenu(QString::fromLatin1(menu.title), parent);
    if (menu.name)
        m->setObjectName(QString::fromLatin1(menu.name));
    for (std::size_t i = 0; i < menu.count; ++i) {
        const CommandTable::Item& row = menu.items[i];
        if (row.kind == Kind::Separator)
            m->addSeparator();
        // A separator has been added by now and needs no more; a Recent Pages row gets no action
        // at all, which placeRecentPages relies on when it counts.
        if (row.kind != Kind::Item && row.kind != Kind::Check)
            continue;
        QAction* a = m->addAction(QString::fromLatin1(row.caption));
        a->setObjectName(QString::fromLatin1(row.name));
        a->setCheckable(row.kind == Kind::Check);
        const QList<QKeySequence> keys = shortcuts(row);
        if (!keys.isEmpty())
            a->setShortcuts(keys);
        const CommandTable::Command command = row.command;
        QObject::connect(a, &QAction::triggered, context,
                         Errors::guarded([run, command] { run(command); }));
    }
    return m;
}

QList<QMenu*> buildDocumentMenus(QWidget* window, const Run& run) {
    QList<QMenu*> menus;
    for (const CommandTable::Menu& m : CommandTable::kDocumentMenus) {
        QMenu* menu = build(m, nullptr, window, run);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            // As actions of the window too, the items answer to their keys without their menu
            // being open. The narrower shortcut context keeps two documents in one frame from both
            // claiming a key, which Qt would treat as ambiguous.
            window->addAction(a);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        menus << menu;
    }
    return menus;
}

bool isDocumentMenuKey(const QKeySequence& key) {
    using CommandTable::Command;
    // Built at the first call and kept; rows without keys add nothing, since shortcuts gives an
    // empty list for them.
    static const QList<QKeySequence> keys = [] {
        QList<QKeySequence> all;
        for (const CommandTable::Menu& menu : CommandTable::kDocumentMenus)
            for (std::size_t i = 0; i < menu.count; ++i) {
                const Command c = menu.items[i].command;
                if (c != Command::EditUndo && c != Command::EditCut && c != Command::EditPaste)
                    all << shortcuts(menu.items[i]);
            }
        return all;
    }();
    return keys.contains(key);
}

void buildToolBar(QWidget* bar, QObject* context, const Run& run) {
    using namespace CommandTable;
    // The pictures are drawn in the order of the buttons.
    static_assert(std::size(kToolBar) == std::size_t(ToolIcon::Exit) + 1);
    int i = 0;
    for (const Button& row : kToolBar) {
        QToolButton* b = speedButton(
            bar, row, QRect(row.offset, kToolBarButtonTop, kToolBarButtonSize, kToolBarButtonSize),
            context, run);
        // i steps with the rows, so the first button takes picture 0 and the last one
        // ToolIcon::Exit.
        b->setIcon(toolIcon(ToolIcon(i++)));
        b->setIconSize(QSize(16, 16));
    }
}

void buildToolColumn(QWidget* column, const QFont& font, QObject* context, const Run& run) {
    using namespace CommandTable;
    for (const Button& row : kToolColumn) {
        QToolButton* b = speedButton(column, row,
                                     QRect(kToolColumnButtonLeft, row.offset + kToolColumnButtonTop,
                                           kToolColumnButtonWidth, kToolColumnButtonHeight),
                                     context, run);
        b->setText(QString::fromLatin1(row.caption));
        b->setFont(font);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void placeRecentPages(QMenu* built, const CommandTable::Menu& menu, QMenu* recent) {
    // Every other row made one action.
    int at = 0;
    // With the rows item, separator, Recent Pages, item, at is 2 on reaching the third row; built
    // holds three actions, and recent goes in before the one at index 2, the last item. When no
    // action follows, it is appended.
    for (std::size_t i = 0; i < menu.count; ++i) {
        if (menu.items[i].kind != Kind::RecentPages) {
            ++at;
            continue;
        }
        const QList<QAction*> actions = built->actions();
        if (at < actions.size())
            built->insertMenu(actions.at(at), recent);
        else
            built->addMenu(recent);
        return;
    }
}

QList<QKeySequence> shortcuts(const CommandTable::Item& item) {
    if (!item.shortcut)
        return {};
    // One string may hold several keys, and the portable form reads the same on every platform and
    // in every language.
    return QKeySequence::listFromString(QString::fromLatin1(item.shortcut),
                                        QKeySequence::PortableText);
}

} // namespace CommandWidgets

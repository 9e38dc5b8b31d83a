/*
 * Keeps a RecentPages list and the menu's items in step: a change goes to the list first, then all
 * items are rebuilt from it. Choosing an item only emits its full path and leaves the list as it
 * is.
 */
#include "RecentPagesMenu.h"

#include <QAction>

RecentPagesMenu::RecentPagesMenu(QWidget* parent) : QMenu(QStringLiteral("Recent Pages"), parent) {
    setObjectName(QStringLiteral("mFileRecent"));
    showPages();
}

void RecentPagesMenu::setPages(const QStringList& pages) {
    m_recent = RecentPages(pages);
    showPages();
}

bool RecentPagesMenu::add(const QString& path) {
    if (!m_recent.add(path))
        return false;
    showPages();
    return true;
}

bool RecentPagesMenu::remove(const QString& path) {
    if (!m_recent.remove(path))
        return false;
    showPages();
    return true;
}

void RecentPagesMenu::showPages() {
    // The item chosen may be the one that goes: the old items go once it has run.
    for (QAction* a : actions()) {
        removeAction(a);
        a->deleteLater();
    }
    int n = 0;
    for (const QString& path : m_recent.pages()) {
        // Shortened before the ampersands are doubled, since a cut could split a pair and leave a
        // stray mnemonic.
        QString shown =
            fontMetrics().elidedText(path, Qt::ElideMiddle, 60 * fontMetrics().averageCharWidth());
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // A tab in an action's text would start the shortcut column.
        shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
        QAction* a = addAction(QStringLiteral("&%1 %2").arg(++n).arg(shown));
        a->setData(path);
        a->setStatusTip(path);
        connect(a, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    menuAction()->setEnabled(!m_recent.pages().isEmpty());
}

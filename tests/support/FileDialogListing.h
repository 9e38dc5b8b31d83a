// What Qt's own file dialog lists, for tests of the real Prompts offscreen.
#pragma once

#include <QAbstractProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStringList>
#include <QTest>

// The names the dialog lists in folder, once it has read the folder (empty after a timeout).
inline QStringList listed(QFileDialog* dlg, const QString& folder, int atLeast) {
    auto* files = dlg->findChild<QFileSystemModel*>();
    QAbstractProxyModel* proxy = dlg->proxyModel();
    QStringList names;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        names.clear();
        if (files && proxy) {
            const QModelIndex root = proxy->mapFromSource(files->index(folder));
            for (int i = 0; i < proxy->rowCount(root); ++i)
                names << proxy->index(i, 0, root).data().toString();
        }
        if (names.size() >= atLeast)
            break;
        QTest::qWait(20);
    }
    names.sort();
    return names;
}

// The file dialog being shown, if any.
inline QFileDialog* shownFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

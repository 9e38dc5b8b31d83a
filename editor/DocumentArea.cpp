/*
 * Keeps the document windows as sub-windows of a QMdiArea, each holding one TMDIEdit as its
 * widget. A document is first put in by addWindow, then shown by showNew, which asks
 * newWindowPlace for the next step of the cascade. Lookups go from the sub-window to its widget by
 * a checked cast, and back again through the document's parent.
 */
#include "DocumentArea.h"

#include "MDIEdit.h"
#include "WindowPlace.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>

DocumentArea::DocumentArea(QWidget* parent) : QMdiArea(parent) {
    setObjectName(QStringLiteral("ClientArea"));
}

TMDIEdit* DocumentArea::activeDocument() const {
    if (QMdiSubWindow* w = currentSubWindow())
        return qobject_cast<TMDIEdit*>(w->widget());
    // The history lists the windows in the order of their activation, so the last entry is the
    // most recent one.
    const QList<QMdiSubWindow*> list = subWindowList(QMdiArea::ActivationHistoryOrder);
    return list.isEmpty() ? nullptr : qobject_cast<TMDIEdit*>(list.last()->widget());
}

QList<TMDIEdit*> DocumentArea::documents() const {
    QList<TMDIEdit*> docs;
    for (QMdiSubWindow* w : subWindowList(QMdiArea::CreationOrder))
        if (auto* doc = qobject_cast<TMDIEdit*>(w->widget()))
            docs << doc;
    return docs;
}

QMdiSubWindow* DocumentArea::addWindow(TMDIEdit* doc) {
    QMdiSubWindow* w = addSubWindow(doc);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The window's own menu closes it with Ctrl+W as well: the key belongs to Close of the
    // document's File menu, and a key of two items would do nothing.
    if (QMenu* system = w->systemMenu()) {
        for (QAction* a : system->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            // Only the one key is taken away; any other key of the action stays, and actions
            // without it are not touched.
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                a->setShortcuts(keys);
        }
    }
    return w;
}

void DocumentArea::showNew(QMdiSubWindow* w) {
    // Placed before it is shown, so it does not appear elsewhere first; w must already be in the
    // area, as newWindowPlace counts it.
    w->setGeometry(newWindowPlace(w));
    w->show();
    setActiveSubWindow(w);
}

void DocumentArea::activate(TMDIEdit* doc) {
    setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
}

QRect DocumentArea::newWindowPlace(QMdiSubWindow* w) {
    // The cascade continues from the last new window while any window is open (w is one).
    if (subWindowList().size() <= 1)
        m_lastNewPlace.reset();
    QStyleOptionTitleBar title;
    title.initFrom(w);
    title.titleBarFlags = w->windowFlags();
    const int step = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, w);
    const QRect place =
        NewWindowPlace(viewport()->size(), m_lastNewPlace, qMax(step, 1), w->minimumSizeHint());
    // Remembering the place moves the cascade on, so this is to be called once for each new
    // window.
    m_lastNewPlace = place.topLeft();
    return place;
}

void DocumentArea::tile(bool vertical) {
    const QList<QMdiSubWindow*> list = subWindowList(QMdiArea::CreationOrder);
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : list)
        if (!w->isMinimized()) {
            // A maximised window is first brought back to its normal state, so that it can take
            // the tile's geometry.
            w->showNormal();
            shown << w;
        }
    if (shown.isEmpty())
        return;
    const QRect r = viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        if (vertical) {
            // Each edge is computed from the whole width, so rounding leaves no gap: 1000 pixels
            // for three windows give edges at 0, 333, 666 and 1000, the last window being one
            // pixel wider.
            const int x0 = r.width() * i / n, x1 = r.width() * (i + 1) / n;
            shown[i]->setGeometry(x0, 0, x1 - x0, r.height());
        } else {
            const int y0 = r.height() * i / n, y1 = r.height() * (i + 1) / n;
            shown[i]->setGeometry(0, y0, r.width(), y1 - y0);
        }
    }
}

void DocumentArea::listIn(QMenu* menu, qsizetype keep) {
    const QList<QAction*> actions = menu->actions();
    // Deleting an action also takes it out of the menu; the loop runs over a copy of the list, and
    // the separator of the last listing goes with the rest.
    for (qsizetype i = keep; i < actions.size(); ++i)
        delete actions.at(i);
    const QList<TMDIEdit*> docs = documents();
    if (docs.isEmpty())
        return;
    menu->addSeparator();
    int n = 0;
    for (TMDIEdit* doc : docs) {
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(doc->caption()));
        a->setCheckable(true);
        a->setChecked(doc == activeDocument());
        // The document may be closed while its item is still in the menu; the pointer is then null
        // and the item does nothing.
        const QPointer<QMdiSubWindow> w = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
        connect(a, &QAction::triggered, this, [this, w] {
            if (w)
                setActiveSubWindow(w);
        });
    }
}

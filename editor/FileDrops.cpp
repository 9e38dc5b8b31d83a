/*
 * Watches a widget's drag events through an event filter and emits dropped with the files once Qt
 * is back in the event loop.
 */
#include "FileDrops.h"

#include "PageEdit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWidget>

FileDrops::FileDrops(QWidget* target) : QObject(target) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = PageEdit::droppedFiles(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            // Returning true keeps the event from the target's own handling.
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop)
            QMetaObject::invokeMethod(
                this, [this, files] { emit dropped(files); }, Qt::QueuedConnection);
        return true;
    }
    case QEvent::DragMove: {
        // The files need no second look here: moves follow only an accepted enter.
        auto* move = static_cast<QDragMoveEvent*>(event);
        move->setDropAction(Qt::CopyAction);
        move->accept();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

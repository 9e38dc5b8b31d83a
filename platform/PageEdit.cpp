#include "PageEdit.h"
#include "LineGutter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

PageEdit::PageEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool PageEdit::hasPlainText(const QMimeData* source) {
    if (!source)
        return false;
    const QStringList formats = source->formats();
    for (const QString& f : formats)
        if (f == QLatin1String("text/plain") || f.startsWith(QLatin1String("text/plain;")))
            return true;
    return false;
}

QString PageEdit::plainText(const QMimeData* source) {
    // QMimeData::text() would also turn a file list into text; a page takes only real text.
    return hasPlainText(source) ? source->text() : QString();
}

bool PageEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Asked on every move of a drag: the formats are enough, the data is fetched on the drop.
    return hasPlainText(source);
}

void PageEdit::insertFromMimeData(const QMimeData* source) {
    const QString text = plainText(source);
    // Nothing to paste leaves the selection as it is.
    if (text.isEmpty())
        return;
    insertPlainText(text);
    ensureCursorVisible();
}

QStringList PageEdit::droppedFiles(const QMimeData* source) {
    QStringList paths;
    if (!source || !source->hasUrls())
        return paths;
    const QList<QUrl> urls = source->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

void PageEdit::dragEnterEvent(QDragEnterEvent* event) {
    m_dragOpens = !droppedFiles(event->mimeData()).isEmpty();
    if (!m_dragOpens) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    // A copy, never a move: a file manager would delete a file it believes moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PageEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_dragOpens) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PageEdit::dragLeaveEvent(QDragLeaveEvent* event) {
    m_dragOpens = false;
    QPlainTextEdit::dragLeaveEvent(event);
}

void PageEdit::dropEvent(QDropEvent* event) {
    m_dragOpens = false;
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(files);
}

void PageEdit::setLineNumbers(bool shown) {
    if (shown == lineNumbers())
        return;
    if (shown) {
        m_gutter = new LineGutter(this);
        return;
    }
    // Gone with its connections: a page without numbers pays nothing for them.
    delete m_gutter;
    m_gutter = nullptr;
    setViewportMargins(0, 0, 0, 0);
}

#include "PageEdit.h"

#include <QMimeData>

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

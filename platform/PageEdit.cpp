#include "PageEdit.h"
#include "LineColouring.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>

PageEdit::PageEdit(QWidget* parent) : QPlainTextEdit(parent) {}

PageEdit::~PageEdit() = default;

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
    m_lineNumbers = shown;
}

void PageEdit::setLineColours(const LineColours* colours) {
    if (!m_colouring)
        m_colouring = std::make_unique<LineColouring>(this, [this](const QTextBlock& block) {
            return blockBoundingGeometry(block).translated(contentOffset()).top();
        });
    m_colouring->setColours(colours);
}

void PageEdit::paintEvent(QPaintEvent* event) {
    if (m_colouring && m_colouring->colours()) {
        // The lines that show and one on either side, counted without laying any out: a line
        // coloured before its first layout is laid out once.
        const int shown = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
        const QTextBlock first = firstVisibleBlock();
        const QTextBlock above = first.previous();
        m_colouring->colourLines(above.isValid() ? above : first, shown + 2);
    }
    QPlainTextEdit::paintEvent(event);
}

void PageEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && m_colouring)
        m_colouring->paletteChanged();
    QPlainTextEdit::changeEvent(event);
}

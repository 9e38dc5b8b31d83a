#include "DocumentSnapshot.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Pieces grow to about this size before a new one is begun.
constexpr qsizetype kPieceTarget = 1 << 14;
// An edit that adds more than this to the part already copied begins the copy again, at the
// cost of slices to come, rather than reading that much at once.
constexpr int kLargestCarried = 1 << 18;

int docLength(const QTextDocument* doc) {
    return doc->characterCount() - 1;
}

} // namespace

DocumentSnapshot::DocumentSnapshot(QTextDocument* doc, QObject* parent)
    : QObject(parent), m_doc(doc) {
    // A timer of no interval runs when the event loop has nothing else to do: keys and drawing
    // come first.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
    connect(doc, &QTextDocument::contentsChange, this, &DocumentSnapshot::changed);
}

void DocumentSnapshot::start() {
    m_pieces.clear();
    m_read = 0;
    m_running = true;
    m_timer.start();
}

void DocumentSnapshot::cancel() {
    m_timer.stop();
    m_running = false;
    m_pieces.clear();
    m_read = 0;
}

QString DocumentSnapshot::read(int from, int to) const {
    if (to <= from)
        return QString();
    // Within one line of ordinary length (a key typed) the line's own text is the cheapest way.
    const QTextBlock block = m_doc->findBlock(from);
    if (to < block.position() + block.length() && block.length() <= 4 * m_pieceChars)
        return block.text().mid(from - block.position(), to - from);
    QTextCursor c(m_doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c.selectedText();
}

QStringList DocumentSnapshot::takeNow(const QTextDocument* doc) {
    return {doc->toRawText()};
}

bool DocumentSnapshot::step() {
    if (!m_running)
        return false;
    QElapsedTimer clock;
    clock.start();
    const int length = docLength(m_doc);
    // Line by line where lines are short: a cursor costs more than a line's own text.
    QTextBlock block = m_doc->findBlock(int(m_read));
    while (m_read < length) {
        const int offset = int(m_read) - block.position();
        const int rest = block.length() - 1 - offset; // up to the line's break
        if (rest <= m_pieceChars) {
            append(offset == 0 ? block.text() : block.text().mid(offset));
            m_read += rest;
            block = block.next();
            if (block.isValid()) {
                append(QString(QChar::ParagraphSeparator));
                ++m_read;
            }
        } else {
            int to = int(m_read) + m_pieceChars;
            // A surrogate pair is never cut in two.
            if (m_doc->characterAt(to - 1).isHighSurrogate())
                ++to;
            append(read(int(m_read), to));
            m_read = to;
        }
        if (clock.nsecsElapsed() >= qint64(m_sliceUs) * 1000)
            break;
    }
    if (m_read < length)
        return true;
    finish();
    return false;
}

void DocumentSnapshot::finish() {
    m_timer.stop();
    m_running = false;
    qsizetype total = 0;
    for (const QString& p : m_pieces)
        total += p.size();
    if (total != docLength(m_doc)) {
        // An edit was not carried as it should have been: nothing wrong is handed on.
        start();
        return;
    }
    QStringList pieces;
    pieces.swap(m_pieces);
    m_read = 0;
    emit finished(pieces);
}

void DocumentSnapshot::changed(int position, int removed, int added) {
    if (!m_running || position >= m_read)
        return; // all of it in the part still to be read
    if (added > kLargestCarried) {
        start();
        return;
    }
    // Qt may name a wider stretch than the edit touched (the whole text for a new one, one
    // character more at either end): the stretch is taken out and read again, which holds for
    // any stretch around the edit. Of the old text, what lay beyond the part read was never read.
    const qsizetype oldEnd = qsizetype(position) + removed;
    const int newEnd = qMin(docLength(m_doc), position + added);
    if (m_read <= oldEnd) {
        replace(position, m_read - position, read(position, newEnd));
        m_read = newEnd;
    } else {
        replace(position, removed, read(position, newEnd));
        m_read += (newEnd - position) - removed;
    }
}

void DocumentSnapshot::append(const QString& text) {
    if (text.isEmpty())
        return;
    if (m_pieces.isEmpty() || m_pieces.constLast().size() >= kPieceTarget) {
        QString piece;
        piece.reserve(kPieceTarget + m_pieceChars);
        piece += text;
        m_pieces << piece;
    } else {
        m_pieces.last() += text;
    }
}

void DocumentSnapshot::replace(qsizetype at, qsizetype removed, const QString& added) {
    // The piece that holds position at.
    qsizetype start = 0;
    int i = 0;
    while (i < m_pieces.size() && start + m_pieces.at(i).size() <= at) {
        start += m_pieces.at(i).size();
        ++i;
    }
    if (i == m_pieces.size()) {
        append(added); // at the end of what was read
        return;
    }
    const qsizetype offset = at - start;
    // What is taken out may reach into the pieces after it.
    qsizetype left = removed;
    for (int j = i; left > 0 && j < m_pieces.size(); ++j) {
        const qsizetype from = j == i ? offset : 0;
        const qsizetype take = qMin(left, m_pieces.at(j).size() - from);
        m_pieces[j].remove(from, take);
        left -= take;
    }
    m_pieces[i].insert(offset, added);
    m_pieces.removeIf([](const QString& p) { return p.isEmpty(); });
}

#include "Memo.h"

#include <QIODevice>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

Memo::Memo(QPlainTextEdit* edit) : QObject(edit), m_edit(edit) {
    connect(doc(), &QTextDocument::contentsChange, this, [this] {
        m_cacheValid = false;
        m_cache.clear();
    });
}

QTextDocument* Memo::doc() const {
    return m_edit->document();
}

QString Memo::toDocText(QString pageText) {
    // One pass, in place: the text only shrinks (QString::replace is far slower on large pages).
    const qsizetype n = pageText.size();
    if (pageText.indexOf(QLatin1Char('\r')) < 0)
        return pageText;
    QChar* d = pageText.data();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const QChar c = d[r];
        if (c == QLatin1Char('\r')) {
            d[w++] = QLatin1Char('\n');
            if (r + 1 < n && d[r + 1] == QLatin1Char('\n'))
                ++r;
        } else {
            d[w++] = c;
        }
    }
    pageText.truncate(w);
    return pageText;
}

QString Memo::toPageText(QString docText) {
    // Raw document text keeps every character as stored (toPlainText would turn a no-break
    // space into a blank); blocks are separated by U+2029.
    const qsizetype breaks = docText.count(QChar::ParagraphSeparator);
    if (breaks == 0)
        return docText;
    QString out(docText.size() + breaks, Qt::Uninitialized);
    QChar* o = out.data();
    for (const QChar c : std::as_const(docText)) {
        if (c == QChar::ParagraphSeparator) {
            *o++ = QLatin1Char('\r');
            *o++ = QLatin1Char('\n');
        } else {
            *o++ = c;
        }
    }
    return out;
}

bool Memo::writeText(QIODevice& out, bool preferLatin1, bool* latin1) const {
    // Encoded and written in small chunks straight from the document's text, so a large page
    // is never held a second time as one block of bytes.
    const bool cached = m_cacheValid; // the cache already holds CR LF line breaks
    const QString raw = cached ? m_cache : doc()->toRawText();
    const char16_t* p = reinterpret_cast<const char16_t*>(raw.constData());
    const char16_t* const end = p + raw.size();
    bool fits = preferLatin1;
    for (const char16_t* q = p; fits && q != end; ++q)
        if (*q > 0xff && !(*q == QChar::ParagraphSeparator && !cached))
            fits = false;
    if (latin1)
        *latin1 = fits;

    constexpr qsizetype kChunk = 1 << 16;
    QByteArray buf;
    while (p != end) {
        const char16_t* const stop = p + qMin<qsizetype>(kChunk, end - p);
        if (fits) {
            buf.resize(2 * kChunk);
            char* o = buf.data();
            for (; p != stop; ++p) {
                if (*p == QChar::ParagraphSeparator && !cached) {
                    *o++ = '\r';
                    *o++ = '\n';
                } else {
                    *o++ = char(*p);
                }
            }
            buf.truncate(o - buf.constData());
        } else {
            // Keep a surrogate pair together across the chunk boundary.
            const char16_t* cut = stop;
            if (cut != end && QChar::isHighSurrogate(cut[-1]))
                ++cut;
            QString piece = QString(reinterpret_cast<const QChar*>(p), cut - p);
            if (!cached)
                piece = toPageText(std::move(piece));
            buf = piece.toUtf8();
            p = cut;
        }
        if (out.write(buf) != buf.size())
            return false;
    }
    return true;
}

QString Memo::text() const {
    if (!m_cacheValid) {
        m_cache = toPageText(doc()->toRawText());
        m_cacheValid = true;
    }
    return m_cache;
}

int Memo::length() const {
    return doc()->characterCount() - 1 + doc()->blockCount() - 1;
}

void Memo::setText(const QString& text) {
    m_edit->setPlainText(toDocText(text));
    m_cacheValid = false;
    m_cache.clear();
}

int Memo::toPagePos(int docPos) const {
    const QTextBlock b = doc()->findBlock(docPos);
    return docPos + (b.isValid() ? b.blockNumber() : doc()->blockCount() - 1);
}

int Memo::toDocPos(int pagePos) const {
    if (pagePos <= 0)
        return 0;
    // The last block whose page start is at or before pagePos.
    int lo = 0, hi = doc()->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const QTextBlock b = doc()->findBlockByNumber(mid);
        if (b.position() + mid <= pagePos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = doc()->findBlockByNumber(lo);
    const int inLine = pagePos - (b.position() + lo);
    return b.position() + qMin(inLine, b.length() - 1);
}

int Memo::selStart() const {
    return toPagePos(m_edit->textCursor().selectionStart());
}

int Memo::selLength() const {
    const QTextCursor c = m_edit->textCursor();
    return toPagePos(c.selectionEnd()) - toPagePos(c.selectionStart());
}

void Memo::setSelection(int start, int length) {
    const int total = this->length();
    start = qBound(0, start, total);
    const int end = qBound(start, start + qMax(0, length), total);
    QTextCursor c(doc());
    c.setPosition(toDocPos(start));
    if (end != start)
        c.setPosition(toDocPos(end), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
}

QString Memo::selectedText() const {
    const QTextCursor c = m_edit->textCursor();
    if (!c.hasSelection())
        return QString();
    return toPageText(c.selectedText());
}

void Memo::replaceSelection(const QString& text) {
    QTextCursor c = m_edit->textCursor();
    c.insertText(toDocText(text));
    m_edit->setTextCursor(c);
}

bool Memo::modified() const {
    return doc()->isModified();
}

void Memo::setModified(bool modified) {
    doc()->setModified(modified);
}

void Memo::undo() {
    m_edit->undo();
}

bool Memo::canUndo() const {
    return doc()->isUndoAvailable();
}

int Memo::lineCount() const {
    return doc()->blockCount();
}

QString Memo::line(int n) const {
    const QTextBlock b = doc()->findBlockByNumber(n);
    return b.isValid() ? b.text() : QString();
}

int Memo::lineOfPos(int pos) const {
    return doc()->findBlock(toDocPos(pos)).blockNumber();
}

int Memo::lineStart(int n) const {
    const QTextBlock b = doc()->findBlockByNumber(n);
    if (!b.isValid())
        return length();
    return b.position() + n;
}

void Memo::scrollToCaret() {
    m_edit->ensureCursorVisible();
}

Memo::EditGroup::EditGroup(Memo& memo) : m_memo(memo) {
    if (m_memo.m_groupDepth++ == 0)
        QTextCursor(m_memo.doc()).beginEditBlock();
}

Memo::EditGroup::~EditGroup() {
    if (--m_memo.m_groupDepth == 0)
        QTextCursor(m_memo.doc()).endEditBlock();
}

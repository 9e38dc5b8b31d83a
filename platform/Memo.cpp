#include "Memo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

Memo::Memo(QPlainTextEdit* edit) : QObject(edit), m_edit(edit) {
    connect(doc(), &QTextDocument::contentsChange, this, &Memo::follow);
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

void Memo::follow(int position, int removed, int added) {
    // The page text, once made, follows every change of the document, so reading the page for
    // a search or a save never has to copy the whole document again.
    if (!m_cacheValid || m_settingText)
        return;
    const int docChars = doc()->characterCount() - 1;
    if (position < 0 || position > docChars) {
        m_cacheValid = false;
        m_cache.clear();
        return;
    }
    // The text before position is unchanged, so its line breaks are those of the new document.
    const qsizetype pagePos = position + doc()->findBlock(position).blockNumber();
    // Qt counts the document's closing separator in a change that reaches the end; it is no
    // character of the page, so both counts stop at the end of the text.
    qsizetype end = pagePos;
    const qsizetype size = m_cache.size();
    const QChar* c = m_cache.constData();
    for (int i = 0; i < removed && end < size; ++i)
        end += (c[end] == QLatin1Char('\r') && end + 1 < size && c[end + 1] == QLatin1Char('\n'))
                   ? 2
                   : 1;
    const int addedEnd = qMin(position + added, docChars);
    QString inserted;
    if (addedEnd > position) {
        QTextCursor cur(doc());
        cur.setPosition(position);
        cur.setPosition(addedEnd, QTextCursor::KeepAnchor);
        inserted = toPageText(cur.selectedText());
    }
    if (pagePos > size) {
        m_cacheValid = false;
        m_cache.clear();
        return;
    }
    m_cache.replace(pagePos, end - pagePos, inserted);
}

QString Memo::uncachedText() const {
    return toPageText(doc()->toRawText());
}

void Memo::setText(const QString& text) {
    QString docText = toDocText(text);
    m_settingText = true;
    m_edit->setPlainText(docText);
    m_settingText = false;
    // The page text is kept from the start: the text itself when its breaks were all CR LF
    // (shared, no copy), else the document's text with CR LF breaks.
    // Characters that Qt turns into line breaks of its own make the text and the document
    // differ; then the page is read back from the document.
    bool onlyCrLf = !text.contains(QChar::ParagraphSeparator) && !text.contains(QChar(0xfdd0)) &&
                    !text.contains(QChar(0xfdd1));
    if (!onlyCrLf) {
        m_cache = uncachedText();
        m_cacheValid = true;
        return;
    }
    const QChar* t = text.constData();
    for (qsizetype i = 0, n = text.size(); onlyCrLf && i < n; ++i) {
        if (t[i] == QLatin1Char('\r'))
            onlyCrLf = i + 1 < n && t[i + 1] == QLatin1Char('\n');
        else if (t[i] == QLatin1Char('\n'))
            onlyCrLf = i > 0 && t[i - 1] == QLatin1Char('\r');
    }
    if (onlyCrLf) {
        m_cache = text;
    } else {
        docText.replace(QLatin1Char('\n'), QChar::ParagraphSeparator); // same length: in place
        m_cache = toPageText(std::move(docText));
    }
    m_cacheValid = true;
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

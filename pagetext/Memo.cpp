#include "Memo.h"

#include "DocumentSnapshot.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#if KEDO_QT_TEXT_PRIVATE
#include <QtGlobal>
#include <cstring>
#include <private/qtextdocument_p.h>
#endif

Memo::Memo(QPlainTextEdit* edit) : QObject(edit), m_edit(edit) {
    // Every change of the document, typed, pasted, undone or made here, ends the kept page.
    connect(doc(), &QTextDocument::contentsChange, this, [this](int position) {
        dropText();
        emit changed(toPagePos(position));
    });
    connect(doc(), &QTextDocument::modificationChanged, this, &Memo::modifiedChanged);
    connect(edit, &QPlainTextEdit::cursorPositionChanged, this, &Memo::caretMoved);
    connect(edit, &QPlainTextEdit::selectionChanged, this, &Memo::caretMoved);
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

namespace {

// QString::count looks at one character at a time; a large page is read here at the speed
// of memory.
qsizetype countBlockSeparators(QStringView text) {
    const char16_t* const d = text.utf16();
    const qsizetype n = text.size();
    qsizetype count = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i separator = _mm_set1_epi16(short(QChar::ParagraphSeparator));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, separator)));
        if (hits != 0)
            count += __builtin_popcount(hits) / 2;
    }
#endif
    for (; i < n; ++i)
        count += d[i] == QChar::ParagraphSeparator;
    return count;
}

#if KEDO_QT_TEXT_PRIVATE

// Qt keeps a document's characters in one buffer, and its text as fragments of that buffer in
// order: read there, a large page is saved without the copy toRawText makes, whose fresh
// memory costs more than writing the file. Qt's private layout is only relied on in the Qt
// version it was compiled against, and once it has read a small edited document exactly as
// toRawText does.
void readFragments(const QTextDocument* doc, const std::function<void(QStringView)>& take) {
    const QTextDocumentPrivate* d = QTextDocumentPrivate::get(doc);
    const QString buffer = d->buffer(); // shared, not copied
    const QChar* const chars = buffer.constData();
    // The document ends in a block separator that is no part of its text.
    qsizetype left = qsizetype(d->length()) - 1;
    for (auto it = d->begin(); it != d->end() && left > 0; ++it) {
        const QTextFragmentData* f = *it;
        const qsizetype n = qMin(qsizetype(f->size_array[0]), left);
        take(QStringView(chars + f->stringPosition, n));
        left -= n;
    }
}

bool fragmentsReadable() {
    static const bool readable = [] {
        if (std::strcmp(qVersion(), QT_VERSION_STR) != 0)
            return false;
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("first\nsecond\r\nthird"));
        c.setPosition(3);
        c.insertText(QStringLiteral("[inserted\nline]"));
        c.setPosition(8);
        c.setPosition(12, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\nlast"));
        QString read;
        readFragments(&doc, [&](QStringView piece) { read += piece; });
        return read == doc.toRawText();
    }();
    return readable;
}

#endif

} // namespace

QString Memo::toPageText(QString docText) {
    // Raw document text keeps every character as stored (toPlainText would turn a no-break
    // space into a blank); blocks are separated by U+2029.
    const qsizetype breaks = countBlockSeparators(docText);
    if (breaks == 0)
        return docText;
    // Grown to its exact new size (a large block grows where it lies, without a second copy)
    // and filled from the back: d[0, r) is still to be moved and ends at w, so nothing is
    // overwritten before it is read. Once w meets r, the text before is in place already.
    const qsizetype n = docText.size();
    docText.reserve(n + breaks);
    docText.resize(n + breaks);
    char16_t* const d = reinterpret_cast<char16_t*>(docText.data());
    qsizetype r = n;
    qsizetype w = n + breaks;
    while (w != r) {
#ifdef __SSE2__
        // Eight characters at a time while none of them is a break: most of a page.
        const __m128i separator = _mm_set1_epi16(short(QChar::ParagraphSeparator));
        while (r >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + r - 8));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, separator)) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w - 8), v);
            r -= 8;
            w -= 8;
        }
#endif
        const char16_t c = d[--r];
        if (c == QChar::ParagraphSeparator) {
            d[--w] = u'\n';
            d[--w] = u'\r';
        } else {
            d[--w] = c;
        }
    }
    return docText;
}

QStringList Memo::toPageText(QStringList pieces) {
    for (QString& piece : pieces)
        piece = toPageText(std::move(piece));
    return pieces;
}

QString Memo::text() const {
    if (!m_textValid) {
        m_text = toPageText(doc()->toRawText());
        m_textValid = true;
    }
    return m_text;
}

void Memo::readPieces(const std::function<void(QStringView)>& take) const {
#if KEDO_QT_TEXT_PRIVATE
    if (!m_textValid && fragmentsReadable()) {
        readFragments(doc(), take);
        return;
    }
#endif
    take(text());
}

void Memo::readStore(const std::function<void(QStringView)>& take) const {
#if KEDO_QT_TEXT_PRIVATE
    if (!m_textValid && fragmentsReadable()) {
        take(QTextDocumentPrivate::get(doc())->buffer());
        return;
    }
#endif
    take(text());
}

QString Memo::slice(int start, int count) const {
    const int total = length();
    const int end = qBound(0, start + qMax(0, count), total);
    start = qBound(0, start, end);
    if (m_textValid)
        return m_text.sliced(start, end - start);
    if (end == start)
        return QString();
    const int from = toDocPos(start);
    const int to = toDocPos(end);
    // Read line by line: a cursor put on a line would lay it out, a megabyte of it on a
    // minified page, for every look at a few characters near a key.
    QString text;
    text.reserve(end - start + 2);
    QTextBlock b = doc()->findBlock(from);
    // Each block's position from the one before: asking a block for it searches the document.
    for (int position = b.position(); b.isValid() && position <= to;
         position += b.length(), b = b.next()) {
        const QString line = b.text();
        const int a = std::max(from, position) - position;
        const int e = std::min(to, position + int(line.size())) - position;
        if (e > a)
            text += QStringView(line).sliced(a, e - a);
        const int lineBreak = position + int(line.size());
        if (lineBreak >= from && lineBreak < to)
            text += QLatin1String("\r\n");
    }
    // A page position between a break's CR and LF stands on the break in the document.
    if (toPagePos(from) < start)
        text.remove(0, 1);
    if (toPagePos(to) < end)
        text += QLatin1Char('\r');
    return text;
}

QString Memo::head(int chars) const {
    // No page character takes less than one of the document.
    QTextCursor head(doc());
    head.setPosition(qBound(0, chars, doc()->characterCount() - 1), QTextCursor::KeepAnchor);
    return toPageText(head.selectedText());
}

DocumentSnapshot* Memo::newSnapshot(QObject* parent) const {
    return new DocumentSnapshot(doc(), parent);
}

QStringList Memo::piecesNow() const {
    return DocumentSnapshot::takeNow(doc());
}

void Memo::dropText() {
    m_textValid = false;
    m_text = QString();
}

int Memo::length() const {
    return doc()->characterCount() - 1 + doc()->blockCount() - 1;
}

void Memo::setText(const QString& text) {
    dropText();
    // Qt's own insertion takes CR LF, a lone CR and a lone LF each as one line break, so the
    // text goes in as it stands, without a converted copy beside it.
    m_edit->setPlainText(text);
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

QTextCursor Memo::cursor() const {
    return m_groupDepth > 0 ? m_groupCursor : m_edit->textCursor();
}

void Memo::setCursor(const QTextCursor& c) {
    if (m_groupDepth > 0)
        m_groupCursor = c;
    else
        m_edit->setTextCursor(c);
}

int Memo::selStart() const {
    return toPagePos(cursor().selectionStart());
}

int Memo::selLength() const {
    const QTextCursor c = cursor();
    if (!c.hasSelection())
        return 0;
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
    setCursor(c);
}

QString Memo::selectedText() const {
    const QTextCursor c = cursor();
    if (!c.hasSelection())
        return QString();
    return toPageText(c.selectedText());
}

void Memo::replaceSelection(const QString& text) {
    QTextCursor c = cursor();
    // The kept page is let go before Qt takes in the new text, not only after: a Replace All
    // of a large page would otherwise hold the old page, the new one and the document at once.
    if (c.hasSelection() || !text.isEmpty())
        dropText();
    // In a block of its own: Qt joins text inserted where the keys were just typed to their
    // undo step, and Undo would take the keys with it. Inside a group it joins the group.
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    setCursor(c);
}

void Memo::replaceRange(int start, int length, const QString& text) {
    const int total = this->length();
    start = qBound(0, start, total);
    const int end = qBound(start, start + qMax(0, length), total);
    const int from = toDocPos(start);
    const int to = toDocPos(end);
    // Read now: a cursor kept across the edit would follow it.
    const QTextCursor caret = cursor();
    const int anchorBefore = caret.anchor();
    const int positionBefore = caret.position();
    dropText();
    // An undo puts the caret back where the edit block began: where the caret stands.
    QTextCursor c(doc());
    c.setPosition(positionBefore);
    c.beginEditBlock();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.insertText(text);
    const int delta = c.position() - to;
    c.endEditBlock();
    // Qt moves a cursor at the place of an insertion past it; the caret stays before it here.
    auto kept = [&](int p) { return p <= from ? p : p >= to ? p + delta : from; };
    const int anchor = kept(anchorBefore);
    const int position = kept(positionBefore);
    const QTextCursor now = cursor();
    if (now.anchor() != anchor || now.position() != position) {
        QTextCursor moved(doc());
        moved.setPosition(anchor);
        moved.setPosition(position, QTextCursor::KeepAnchor);
        setCursor(moved);
    }
}

bool Memo::modified() const {
    return doc()->isModified();
}

void Memo::setModified(bool modified) {
    doc()->setModified(modified);
}

int Memo::revision() const {
    return doc()->revision();
}

int Memo::caretLine() const {
    return cursor().blockNumber();
}

int Memo::caretColumn() const {
    return cursor().positionInBlock();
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
    if (m_groupDepth > 0)
        m_scrollAfterGroup = true;
    else
        m_edit->ensureCursorVisible();
}

Memo::KeptView::KeptView(Memo& memo)
    : m_memo(memo), m_h(memo.m_edit->horizontalScrollBar()->value()),
      m_v(memo.m_edit->verticalScrollBar()->value()) {}

Memo::KeptView::~KeptView() {
    m_memo.m_edit->horizontalScrollBar()->setValue(m_h);
    m_memo.m_edit->verticalScrollBar()->setValue(m_v);
}

Memo::EditGroup::EditGroup(Memo& memo) : m_memo(memo) {
    if (m_memo.m_groupDepth++ > 0)
        return;
    m_memo.m_groupCursor = m_memo.m_edit->textCursor();
    m_memo.m_scrollAfterGroup = false;
    // An undo of the group puts the caret back where the group began: where it stands.
    QTextCursor c(m_memo.doc());
    c.setPosition(m_memo.m_groupCursor.position());
    c.beginEditBlock();
}

Memo::EditGroup::~EditGroup() {
    if (--m_memo.m_groupDepth > 0)
        return;
    // Qt's text control finds the caret's place in the lines as they were laid out before the
    // group: set inside it, the caret can name a line the group has changed.
    QTextCursor(m_memo.doc()).endEditBlock();
    m_memo.m_edit->setTextCursor(m_memo.m_groupCursor);
    m_memo.m_groupCursor = QTextCursor();
    if (m_memo.m_scrollAfterGroup)
        m_memo.m_edit->ensureCursorVisible();
}

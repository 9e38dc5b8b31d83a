/*
 * Helps with mark-up as it is typed: completion, end tags, joint renaming of a tag pair, marks on
 * both tags, and commands that jump, select or convert. A key goes through keyBefore, which uses
 * it up (true) or lets the page type it; keyAfter then works on the changed text. Between the two
 * m_inKey is true, so that caret, text and scroll signals caused by the key do not count as
 * outside changes. m_completion belongs to the shown list and is emptied with it. In m_dismissed
 * and m_quoteFromEnd, -1 means none.
 */
#include "MarkupAssist.h"

#include "CompletionList.h"
#include "HtmlElements.h"
#include "MarkupStructure.h"
#include "Memo.h"
#include "ReferenceConversion.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

namespace {

using Place = MarkupStructure::Place;

// The page as the HTML room reads it: stretches of it from the text control, never the whole.
class MemoSource : public PageSource {
public:
    // Keeps only a reference, so the memo must outlive the source. Each read asks the memo afresh,
    // and no copy needs renewing after an edit.
    explicit MemoSource(const Memo& memo) : m_memo(memo) {}
    int length() const override { return m_memo.length(); }
    QString read(int start, int count) const override { return m_memo.slice(start, count); }

private:
    const Memo& m_memo;
};

// The same rule as the completion's, so the quick looks and the list agree on where a name ends.
bool isNameChar(QChar c) {
    return MarkupCompletion::continues(Completion::ElementName, c);
}

bool isBlank(QChar c) {
    return HtmlTokenizer::isBlank(c.unicode());
}

// The text a key types: printable characters, with neither Ctrl nor Alt nor Meta held.
QString typedText(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString t = e->text();
    // Enter, Tab, Backspace and Delete carry control characters as their text. They count as
    // typing nothing here, so callers must tell them by key code.
    for (const QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    return t;
}

// Whether text, the characters before a place, ends inside a start tag: its "<" and a letter
// come after the last ">".
bool inStartTag(const QString& text) {
    // A look at characters, not a parse: "<a hr" passes, "<b>x" fails because the ">" comes later,
    // "</b" fails because no letter follows the "<".
    const qsizetype lt = text.lastIndexOf(u'<');
    return lt >= 0 && lt > text.lastIndexOf(u'>') && lt + 1 < text.size() &&
           HtmlTokenizer::isLetter(text[lt + 1].unicode());
}

bool plain(const QKeyEvent* e) {
    // The keypad flag is masked out, so the keypad's Enter works like the main one. Shift does
    // count: Shift+Tab or Shift+Up is not plain and never steers the list.
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// How far back the quick looks read before a key's place, in its line: they only ask whether a
// tag or a reference begins just before it.
constexpr int kQuickLook = 256;

} // namespace

MarkupAssist::MarkupAssist(PageEdit* page, Memo* memo)
    : QObject(page), m_page(page), m_memo(memo), m_source(std::make_unique<MemoSource>(*memo)),
      m_list(new CompletionList(page)) {
    // The page outlives its helper's hook: the helper goes with the page, as its child.
    page->setKeyHook(this);
    page->installEventFilter(this);
    // Single shot with no delay: the many signals of one edit only restart the timer, and the pair
    // is looked up once, when control is back in the event loop.
    m_marks.setSingleShot(true);
    m_marks.setInterval(0);
    connect(&m_marks, &QTimer::timeout, this, &MarkupAssist::updateMarks);
    // Whatever moves the caret or changes the text but a key of the list's closes the list:
    // a click, a dialog's insertion, a replace, an undo from the menu.
    auto outsideChange = [this] {
        // A typed letter also moves the caret and changes the text. Without this test the list
        // would close at every key that should narrow it.
        if (!m_inKey) {
            closeList();
            m_dismissed = -1;
            m_quoteFromEnd = -1;
        }
        if (m_choices.markPairs)
            m_marks.start();
    };
    connect(memo, &Memo::caretMoved, this, outsideChange);
    connect(memo, &Memo::changed, this, outsideChange);
    auto scrolled = [this] {
        // Typing may scroll the page itself; only scrolling from elsewhere closes the list.
        if (!m_inKey)
            closeList();
    };
    connect(page->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(page->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(m_list, &CompletionList::chosen, this, &MarkupAssist::choose);
}

MarkupAssist::~MarkupAssist() = default;

// Takes effect at once: a list that is no longer wanted closes, and marks appear or vanish without
// waiting for the next key.
void MarkupAssist::setChoices(const Choices& choices) {
    m_choices = choices;
    if (!choices.complete)
        closeList();
    if (choices.markPairs)
        m_marks.start();
    else
        m_page->setTagMarks({});
}

bool MarkupAssist::listShown() const {
    return m_list->isVisible();
}

QStringList MarkupAssist::listEntries() const {
    return m_list->labels();
}

bool MarkupAssist::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_page) {
        switch (event->type()) {
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::Hide:
            closeList();
            break;
        default:
            break;
        }
    }
    // The events are only watched, not held back; the page still gets them.
    return QObject::eventFilter(watched, event);
}

// The order matters: the open list has first call on its keys, then Ctrl+Space, then the quote to
// type over, and renaming comes last. A key that passes them all sets m_inKey, and keyAfter clears
// it.
bool MarkupAssist::keyBefore(QKeyEvent* event) {
    // Modifiers leave early because they type no text: further down, Shift alone would close the
    // list, end a dismissal and let go of the quote, which on many keyboards itself needs Shift.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        // A modifier pressed on its way to a key: nothing yet.
        m_inKey = true;
        return false;
    default:
        break;
    }
    const bool listOpen = listShown();
    if (listOpen && plain(event)) {
        switch (event->key()) {
        case Qt::Key_Up:
            m_list->moveCurrent(-1);
            return true;
        case Qt::Key_Down:
            m_list->moveCurrent(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            choose(m_list->currentRow());
            return true;
        case Qt::Key_Escape:
            // Closed for the rest of this name: the keys that go on with it do not bring it back.
            m_dismissed = m_completion.replaceStart;
            // Only after m_dismissed is set: closeList empties m_completion, and the name's start
            // would be lost.
            closeList();
            return true;
        default:
            break;
        }
    }
    if (m_choices.complete && event->key() == Qt::Key_Space &&
        (event->modifiers() & Qt::ControlModifier)) {
        openList();
        return true;
    }
    const QString typed = typedText(event);
    // Backspace and the arrows type no character either, so they too end a dismissal, and the list
    // may come back at the same place.
    if (typed.size() != 1 || !MarkupCompletion::continues(Completion::AttributeValue, typed[0]))
        m_dismissed = -1; // the name is over
    if (overtypeQuote(event, typed))
        return true;
    if (listOpen) {
        // The list stays open over a key that continues its kind of name, or over Backspace;
        // keyAfter then fills it anew from the changed text.
        const bool goesOn =
            (typed.size() == 1 && MarkupCompletion::continues(m_completion.kind, typed[0])) ||
            (event->key() == Qt::Key_Backspace && plain(event));
        if (!goesOn)
            closeList();
    }
    // When this returns true, the edit has already been made in both tags, so the page must not
    // type the key as well.
    if (m_choices.renamePairs && renamePair(event))
        return true;
    m_inKey = true;
    return false;
}

void MarkupAssist::keyAfter(QKeyEvent* event) {
    const QString typed = typedText(event);
    // m_inKey is still true, so the end tag written by closeTag is not taken for an outside
    // change. That is why the flag is cleared last.
    if (m_choices.closeTags && typed == QLatin1String(">"))
        closeTag();
    if (m_choices.complete) {
        if (listShown())
            showListHere();
        else if (typed.size() == 1)
            openAfter(typed[0]);
    }
    m_inKey = false;
}

bool MarkupAssist::openList() {
    if (!m_choices.complete)
        return false;
    // The list was asked for outright, so an earlier Escape no longer counts.
    m_dismissed = -1;
    return showListHere();
}

bool MarkupAssist::showListHere() {
    if (m_memo->selLength() > 0) {
        closeList();
        return false;
    }
    m_completion = MarkupCompletion::at(*m_source, m_memo->selStart());
    // The name's start identifies it: after Escape on a name starting at 120, each look that finds
    // 120 again keeps the list closed, while a name starting at 130 opens it.
    if (m_completion.items.empty() || m_completion.replaceStart == m_dismissed) {
        closeList();
        return false;
    }
    // Entries keep the order of m_completion.items, because choose uses the list's row as an index
    // into them.
    std::vector<CompletionList::Entry> entries;
    entries.reserve(m_completion.items.size());
    for (const CompletionItem& i : m_completion.items)
        entries.push_back({i.label, i.detail});
    m_list->showEntries(entries);
    return true;
}

void MarkupAssist::closeList() {
    m_list->hide();
    // With no items left, a late choose finds its row out of range and cannot write to an outdated
    // place.
    m_completion = Completion();
}

void MarkupAssist::choose(int row) {
    if (row < 0 || row >= int(m_completion.items.size())) {
        closeList();
        return;
    }
    // Copies, not references: closeList below empties m_completion, and both are needed after it.
    const Completion c = m_completion;
    const CompletionItem item = c.items[size_t(row)];
    closeList();
    // The old value is put back afterwards, since this runs both from keyBefore and from the
    // list's own signal. Meanwhile the edits below must not pass for outside changes.
    const bool inKey = m_inKey;
    m_inKey = true;
    {
        Memo::EditGroup group(*m_memo);
        m_memo->setSelection(c.replaceStart, c.replaceEnd - c.replaceStart);
        m_memo->replaceSelection(item.insert);
        // item.caret counts from the start of the inserted text: for href="" put at 10 with a
        // caret of 6, the caret lands at 16, between the quotes.
        m_memo->setCaret(c.replaceStart + item.caret);
    }
    m_memo->scrollToCaret();
    m_inKey = inKey;
    if (c.kind == Completion::AttributeName && item.insert.endsWith(QLatin1Char('"'))) {
        // The closing quote written with the attribute is typed over, as long as the caret
        // stays in the value: counted from the page's end, it stays put while the value grows.
        m_quoteFromEnd = m_memo->length() - (c.replaceStart + int(item.insert.size()) - 1);
        // Its values, when they are known, come next.
        if (m_choices.complete)
            showListHere();
    }
}

bool MarkupAssist::overtypeQuote(const QKeyEvent* event, const QString& typed) {
    // A real distance is at least 1, as the quote itself is counted, so a negative value can stand
    // for none.
    if (m_quoteFromEnd < 0)
        return false;
    // For example, a quote at 17 in a page of 100 characters is stored as 83; after three letters
    // typed in the value, the length is 103 and the quote is found at 20.
    const int quote = m_memo->length() - m_quoteFromEnd;
    const int caret = m_memo->selStart();
    if (m_memo->selLength() > 0 || caret > quote) {
        m_quoteFromEnd = -1;
        return false;
    }
    // The character is read again, so that only a quote still standing there is stepped over.
    // Nothing is inserted; the caret just moves past it.
    if (typed == QLatin1String("\"") && caret == quote &&
        m_memo->slice(quote, 1) == QLatin1String("\"")) {
        m_quoteFromEnd = -1;
        closeList();
        m_memo->setCaret(quote + 1);
        return true;
    }
    // Typing in the value, or going back in it, keeps the quote to type over; any other key
    // lets it go.
    const bool inValue = (typed.size() == 1 && typed != QLatin1String("\"")) ||
                         (plain(event) && event->key() == Qt::Key_Backspace && caret > 0);
    if (!inValue)
        m_quoteFromEnd = -1;
    return false;
}

// Decides cheaply, from the caret's line, whether the character just typed is worth a full look. A
// yes only leads to showListHere, which may still find nothing to offer.
void MarkupAssist::openAfter(QChar c) {
    if (m_memo->selLength() > 0)
        return;
    // The character is already in the text, so it is the last one here, at n - 1.
    const QString before = lineBeforeCaret();
    const int n = int(before.size());
    bool look = false;
    if (isNameChar(c)) {
        // Walks back to the name's start and judges by what precedes it: "<di" gives "<", "</di"
        // gives "/" after "<", "&am" gives "&", and "<a hr" gives a blank inside a start tag.
        int k = n;
        while (k > 0 && isNameChar(before[k - 1]))
            --k;
        if (k > 0) {
            const QChar b = before[k - 1];
            look = b == u'<' || b == u'&' || (b == u'/' && k > 1 && before[k - 2] == u'<') ||
                   (isBlank(b) && inStartTag(before)); // an attribute's name begun
        }
    } else if (c == u'/') {
        look = n >= 2 && before[n - 2] == u'<';
    } else if (isBlank(c) || c == u'=') {
        look = inStartTag(before);
    } else if (c == u'"' || c == u'\'') {
        // Starts before the quote and skips blanks: in <a href = " the quote is at 10, k goes from
        // 10 to 9, and the "=" at 8 opens the list.
        int k = n - 1;
        while (k > 0 && isBlank(before[k - 1]))
            --k;
        look = k > 0 && before[k - 1] == u'=';
    }
    if (look)
        showListHere();
}

void MarkupAssist::closeTag() {
    const int pos = m_memo->selStart();
    if (m_memo->selLength() > 0 || pos == 0)
        return;
    // One back from the caret, to look from before the ">" just typed and so still inside the tag.
    const Place place = MarkupStructure::placeAt(*m_source, pos - 1);
    if (place.kind != Place::StartTag)
        return;
    const HtmlToken& t = place.token;
    // Token positions count from the window's start: with a base of 500 and an end of 24, the
    // caret must be at 524. A ">" typed within a quoted value does not end the tag there, and
    // nothing is added.
    if (!t.closed || t.selfClosing || place.window.base + t.end != pos)
        return;
    const QString name = t.name(place.window.view()).toString();
    const HtmlElements::Element* known = HtmlElements::find(name);
    if (name.isEmpty() || (known && known->isVoid()))
        return;
    // Its end tag right after it, or further on (the start tag typed again), is left alone.
    const QString endTag = QStringLiteral("</") + name;
    // One character more than the end tag's name, to see whether the name stops there: after <b>,
    // "</b>" counts as its end tag, but "</bo" from </body> does not.
    const QString after = m_memo->slice(pos, int(endTag.size()) + 1);
    if (after.startsWith(endTag, Qt::CaseInsensitive) &&
        (after.size() == endTag.size() || isBlank(after.back()) || after.back() == u'>' ||
         after.back() == u'/'))
        return;
    const std::optional<MarkupStructure::Pair> pair =
        MarkupStructure::pairOf(*m_source, place.window.onPage(t));
    if (!pair || pair->end)
        return; // it opens nothing here, or something ends it already
    m_memo->replaceRange(pos, 0, endTag + QLatin1Char('>'));
}

QString MarkupAssist::lineBeforeCaret() const {
    const int column = m_memo->caretColumn();
    // At column 300 this gives the 256 characters from 44 on; at column 10, the 10 from the line's
    // start.
    return m_memo->line(m_memo->caretLine())
        .mid(std::max(0, column - kQuickLook), std::min(column, kQuickLook));
}

// A cheap test that spares most keys and caret moves a parse. It sees only what stands before the
// caret, so callers still check the tag that tagAt returns.
bool MarkupAssist::maybeInTagName() const {
    const QString before = lineBeforeCaret();
    int k = int(before.size());
    while (k > 0 && isNameChar(before[k - 1]))
        --k;
    if (k == 0)
        return false;
    const QChar b = before[k - 1];
    return b == u'<' || (b == u'/' && k > 1 && before[k - 2] == u'<');
}

// Makes the key's edit in both tags of a pair and returns true. On false nothing has been changed,
// and the key is the page's to handle.
bool MarkupAssist::renamePair(QKeyEvent* event) {
    if (m_memo->selLength() > 0 || m_page->overwriteMode())
        return false;
    enum { Insert, Back, Forward } op;
    const QString typed = typedText(event);
    if (typed.size() == 1 && isNameChar(typed[0]))
        op = Insert;
    else if (plain(event) && event->key() == Qt::Key_Backspace)
        op = Back;
    else if (plain(event) && event->key() == Qt::Key_Delete)
        op = Forward;
    else
        return false;
    const int caret = m_memo->selStart();
    if (!maybeInTagName())
        return false;
    const std::optional<HtmlToken> tag = MarkupStructure::tagAt(*m_source, caret);
    if (!tag)
        return false;
    const int length = tag->nameEnd - tag->nameStart;
    // The name's characters typed at its start could begin a new tag before an old word: a
    // name is renamed where it goes on or is cut, and never emptied.
    int at = 0;
    switch (op) {
    case Insert:
        // The caret must be behind at least one character of the name; its very end is allowed, so
        // <di can grow to <div.
        if (caret <= tag->nameStart || caret > tag->nameEnd)
            return false;
        at = caret - tag->nameStart;
        break;
    case Back:
        if (caret <= tag->nameStart || caret > tag->nameEnd || length < 2)
            return false;
        at = caret - 1 - tag->nameStart;
        break;
    case Forward:
        if (caret < tag->nameStart || caret >= tag->nameEnd || length < 2)
            return false;
        at = caret - tag->nameStart;
        break;
    }
    // Looked up before the edit: once one name has changed, the two tags would no longer match.
    const std::optional<MarkupStructure::Pair> pair = MarkupStructure::pairOf(*m_source, *tag);
    if (!pair || !pair->end)
        return false;
    const HtmlToken partner = tag->kind == HtmlToken::StartTag ? *pair->end : pair->start;
    // The same offset is edited in both names, which is only right while they are equal apart from
    // case.
    if (partner.nameEnd - partner.nameStart != length ||
        m_memo->slice(partner.nameStart, length)
                .compare(m_memo->slice(tag->nameStart, length), Qt::CaseInsensitive) != 0)
        return false;
    const int own = tag->nameStart + at;
    const int other = partner.nameStart + at;
    const QString text = op == Insert ? typed : QString();
    const int removed = op == Insert ? 0 : 1;
    const bool listOpen = listShown();
    m_inKey = true;
    {
        Memo::EditGroup group(*m_memo);
        // The later place first, so that the earlier one stays where it is.
        m_memo->replaceRange(std::max(own, other), removed, text);
        m_memo->replaceRange(std::min(own, other), removed, text);
        const int step = op == Insert ? 1 : -1;
        int newCaret = op == Insert ? caret + 1 : op == Back ? caret - 1 : caret;
        // An edit in the earlier tag shifts the caret once more. In <div>x</div>, Backspace at 11
        // removes 10 and then 3; the caret goes to 10, then to 9, right behind the "di" of the end
        // tag.
        if (other < own)
            newCaret += step;
        m_memo->setCaret(newCaret);
    }
    m_memo->scrollToCaret();
    m_inKey = false;
    // The key ends here, so an open list is brought up to date now, with the new name.
    if (listOpen && m_choices.complete)
        showListHere();
    return true;
}

void MarkupAssist::updateMarks() {
    std::vector<std::pair<int, int>> marks;
    const int pos = m_memo->selStart();
    if (m_choices.markPairs && m_memo->selLength() == 0 && maybeInTagName()) {
        const std::optional<HtmlToken> tag = MarkupStructure::tagAt(*m_source, pos);
        // The exact check after the quick one; a caret at either edge of the name counts as in it.
        if (tag && tag->nameStart <= pos && pos <= tag->nameEnd) {
            const std::optional<MarkupStructure::Pair> pair =
                MarkupStructure::pairOf(*m_source, *tag);
            if (pair && pair->end) {
                // Marks run from the "<" to the end of the name, without attributes, and are
                // converted from text positions to document positions.
                for (const HtmlToken& t : {pair->start, *pair->end})
                    marks.emplace_back(m_memo->toDocPos(t.start), m_memo->toDocPos(t.nameEnd));
            }
        }
    }
    // Set even when empty, which removes the marks of the pair the caret has left.
    m_page->setTagMarks(std::move(marks));
}

bool MarkupAssist::goToMatchingTag() {
    const int pos = m_memo->selStart();
    int target = -1;
    if (const std::optional<HtmlToken> tag = MarkupStructure::tagAt(*m_source, pos)) {
        const std::optional<MarkupStructure::Pair> pair = MarkupStructure::pairOf(*m_source, *tag);
        if (!pair)
            return false;
        const std::optional<HtmlToken> partner =
            tag->kind == HtmlToken::StartTag ? pair->end : std::optional<HtmlToken>(pair->start);
        if (!partner)
            return false;
        // Keeps the caret's place within the name: in <div>x</div>, 3 is two into the name and
        // leads to 10. From elsewhere in the tag it goes to the start of the other name.
        const int inName =
            pos >= tag->nameStart && pos <= tag->nameEnd
                ? std::min(pos - tag->nameStart, partner->nameEnd - partner->nameStart)
                : 0;
        target = partner->nameStart + inName;
    } else if (const std::optional<MarkupStructure::Pair> e =
                   MarkupStructure::elementAt(*m_source, pos)) {
        target = e->start.nameStart;
    } else {
        return false;
    }
    m_memo->setCaret(target);
    m_memo->scrollToCaret();
    return true;
}

bool MarkupAssist::selectElement() {
    const int pos = m_memo->selStart();
    int start = -1;
    int end = -1;
    if (const std::optional<HtmlToken> tag = MarkupStructure::tagAt(*m_source, pos)) {
        if (const std::optional<MarkupStructure::Pair> pair =
                MarkupStructure::pairOf(*m_source, *tag)) {
            start = pair->start.start;
            // The element's own end, because pair->end may be empty when no end tag is written.
            end = pair->elementEnd;
        } else if (tag->kind == HtmlToken::StartTag) {
            // A void element is its tag.
            start = tag->start;
            end = tag->end;
        }
    } else if (const std::optional<MarkupStructure::Pair> e =
                   MarkupStructure::elementAt(*m_source, pos)) {
        start = e->start.start;
        end = e->elementEnd;
    }
    // Also reached with -1 for an end tag that belongs to no pair; the selection then stays as it
    // was.
    if (start < 0 || end < start)
        return false;
    m_memo->setSelection(start, end - start);
    m_memo->scrollToCaret();
    return true;
}

// Works on the selection if there is one, otherwise on the whole page. It returns false, with the
// text untouched, when there was nothing to convert.
bool MarkupAssist::convert(QString (*selection)(QStringView), ConvertedPage (*page)(QStringView)) {
    closeList();
    if (m_memo->selLength() > 0) {
        const QString selected = m_memo->selectedText();
        const QString written = selection(selected);
        if (written == selected)
            return false;
        // Read before the replacement, which changes the selection; the converted text is then
        // selected again at its new length.
        const int start = m_memo->selStart();
        Memo::EditGroup group(*m_memo);
        m_memo->replaceSelection(written);
        m_memo->setSelection(start, int(written.size()));
        return true;
    }
    const ConvertedPage c = page(m_memo->text());
    if (c.count == 0)
        return false;
    // A position in the old text; c.map turns it into the matching one after the replacement,
    // whose length may differ.
    const int caret = m_memo->selStart();
    {
        Memo::EditGroup group(*m_memo);
        m_memo->setSelection(c.start, c.end - c.start);
        m_memo->replaceSelection(c.text);
        m_memo->setCaret(c.map(caret));
    }
    m_memo->scrollToCaret();
    return true;
}

bool MarkupAssist::charactersToReferences() {
    return convert(&ReferenceConversion::toReferences, &ReferenceConversion::pageToReferences);
}

bool MarkupAssist::referencesToCharacters() {
    return convert(&ReferenceConversion::toCharacters, &ReferenceConversion::pageToCharacters);
}

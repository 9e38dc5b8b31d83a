/*
 * Works out what can be completed at one position of a page, starting from the kind of markup the
 * position stands in. MarkupCompletion::at fetches that place from MarkupStructure, and
 * Builder::build chooses the method that fits it. The methods that fill the list first set the
 * range to replace and the prefix, since the prefix then decides which names pass and, except for
 * references, their letter case. Builder counts in positions of the place's window and adds the
 * window's base when it stores the range. MarkupCompletion::continues keeps no state and judges a
 * single typed character.
 */
#include "MarkupCompletion.h"

#include "CharacterReferences.h"
#include "HtmlElements.h"
#include "MarkupStructure.h"

#include <algorithm>

namespace {

using Place = MarkupStructure::Place;

// ASCII only: an accented letter, a blank, "/" or "<" ends a name, which is what lets a search
// backwards from the position stop at the "/" of "</".
bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'-' || u == u'_' || u == u':' || u == u'.';
}

// Digits count because reference names can hold them, as frac12 does; "#" and ";" do not, so the
// search for a name stops at them.
bool isAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool hasLetters(QStringView s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetter(); });
}

// Asks for no small letter rather than for capitals, so "H1" passes. A text without letters passes
// both this test and allLower, which is why inCase asks hasLetters first.
bool allUpper(QStringView s) {
    return std::none_of(s.begin(), s.end(), [](QChar c) { return c.isLower(); });
}

bool allLower(QStringView s) {
    return std::none_of(s.begin(), s.end(), [](QChar c) { return c.isUpper(); });
}

// name written in the case of typed: all capitals, all small letters, or as typed with the
// rest in small letters; with no letters typed, in the case of model (a tag's name as the
// page writes it), or as the table has it.
QString inCase(const QString& name, QStringView typed, QStringView model) {
    // For the name "div", a typed "D" gives "DIV", "d" gives "div" and "Di" gives "Div". The mixed
    // case keeps the typed characters and cuts as many off name, so name must begin with typed,
    // letter case aside.
    if (hasLetters(typed)) {
        if (allUpper(typed))
            return name.toUpper();
        if (allLower(typed))
            return name.toLower();
        return typed.toString() + name.mid(typed.size()).toLower();
    }
    if (hasLetters(model) && allUpper(model))
        return name.toUpper();
    return name;
}

// An empty prefix matches every name, so the full list shows before the first letter is typed.
bool startsWith(const QString& name, QStringView prefix) {
    return name.startsWith(prefix, Qt::CaseInsensitive);
}

// The end of the run of characters from i on that ok takes.
template <typename Ok> int runEnd(QStringView text, int i, Ok ok) {
    // The bound is tested before the character is read, so a run that reaches the end of text
    // stops there; with nothing to take, i comes back unchanged.
    while (i < text.size() && ok(text[i]))
        ++i;
    return i;
}

// The start of the run of characters before i that ok takes, looking no further back than from.
template <typename Ok> int runStart(QStringView text, int i, int from, Ok ok) {
    while (i > from && ok(text[i - 1]))
        --i;
    return i;
}

// Collects one Completion for one place. It holds references to the page and the place, and text
// is a view of the place's window, so both must outlive it.
struct Builder {
    const PageSource& page;
    const Place& place;
    QStringView text;
    int pos; // in the window
    Completion c;

    Builder(const PageSource& p, const Place& pl)
        : page(p), place(pl), text(pl.window.view()), pos(pl.pos) {}

    // start must not lie after pos, or the prefix would get a negative length. With a window base
    // of 1000, start 5, pos 7 and end 8, the page's 1005 to 1008 is replaced and the prefix is the
    // two characters before the position.
    void range(Completion::Kind kind, int start, int end) {
        c.kind = kind;
        c.replaceStart = place.window.base + start;
        c.replaceEnd = place.window.base + end;
        c.prefix = text.sliced(start, pos - start).toString();
    }

    void add(const QString& label, const QString& insert, int caret, const QString& detail = {}) {
        c.items.push_back({label, detail, insert, caret});
    }

    void elementNames(int nameStart, int nameEnd) {
        range(Completion::ElementName, nameStart, nameEnd);
        for (const HtmlElements::Element& e : HtmlElements::startingWith(c.prefix)) {
            const QString name = inCase(QString::fromLatin1(e.name), c.prefix, {});
            add(name, name, int(name.size()));
        }
    }

    // After "</" at lt (window position), the name from nameStart to nameEnd; only, when
    // given, the element whose raw text this is.
    void endTagNames(int lt, int nameStart, int nameEnd, const QString& only = {}) {
        int end = nameEnd;
        if (end < text.size() && text[end] == u'>')
            ++end; // written again with the name
        range(Completion::EndTagName, nameStart, end);
        std::vector<QString> seen;
        // Takes a name as the page or the table writes it and drops it if the prefix does not fit
        // or the same name came before in another case. An open DIV is offered as "DIV" while
        // nothing is typed, but as "div" after "d".
        auto offer = [&](const QString& written) {
            const QString key = written.toLower();
            if (!startsWith(written, c.prefix) ||
                std::find(seen.begin(), seen.end(), key) != seen.end())
                return;
            seen.push_back(key);
            const QString name = hasLetters(c.prefix) ? inCase(key, c.prefix, {}) : written;
            add(name, name + QLatin1Char('>'), int(name.size()) + 1);
        };
        if (!only.isEmpty()) {
            offer(only);
            return;
        }
        // Asks for the elements open at the "<", before the end tag being typed, so that this tag
        // does not count as closing one of them. They are walked from the back and offered ahead
        // of the table's names; seen keeps the table from repeating them.
        const MarkupStructure::Open open = MarkupStructure::openAt(page, place.window.base + lt);
        for (auto it = open.elements.rbegin(); it != open.elements.rend(); ++it)
            offer(it->name);
        for (const HtmlElements::Element& e : HtmlElements::startingWith(c.prefix))
            offer(QString::fromLatin1(e.name));
    }

    void references(int nameStart) {
        // The rest of the name after the position, and a ";" behind it, are replaced too, so
        // choosing an entry in the middle of a reference leaves no remnant.
        int end = runEnd(text, pos, isAlphanumeric);
        if (end < text.size() && text[end] == u';')
            ++end;
        c.kind = Completion::Reference;
        c.replaceStart = place.window.base + nameStart;
        c.replaceEnd = place.window.base + end;
        c.prefix = text.sliced(nameStart, pos - nameStart).toString();
        for (const CharacterReferences::Reference& r :
             CharacterReferences::startingWith(c.prefix)) {
            if (r.legacy())
                continue;
            // Written exactly as the table has it, without inCase: letter case tells references
            // apart, as in &Aacute; and &aacute;.
            const QString name = QString::fromLatin1(r.name);
            add(name, name, int(name.size()), r.characters());
        }
    }

    // A reference's name before pos, after an "&" no further back than from.
    bool referenceAt(int from) {
        // The "&" itself must lie at from or later; when the run reaches from, there is no
        // character left to look at. A numeric reference such as &#169 gets no list, because "#"
        // stands before its digits.
        const int k = runStart(text, pos, from, isAlphanumeric);
        if (k == from || text[k - 1] != u'&')
            return false;
        references(k);
        return true;
    }

    void inStartTag(const HtmlToken& tag) {
        if (tag.nameStart <= pos && pos <= tag.nameEnd) {
            elementNames(tag.nameStart, tag.nameEnd);
            return;
        }
        const QStringView element = tag.name(text);
        const std::vector<HtmlAttribute> attributes = HtmlTokenizer::attributes(text, tag);
        int current = -1;
        for (int i = 0; i < int(attributes.size()); ++i) {
            const HtmlAttribute& a = attributes[size_t(i)];
            // Both ends count, so a position right behind the last letter still completes the
            // name.
            if (a.nameStart <= pos && pos <= a.nameEnd) {
                current = i;
                break;
            }
            // A quoted value takes positions between its quotes, an unquoted one any position
            // after "=" up to its end, blanks before the value included.
            if (a.equals >= 0 && pos > a.equals &&
                (a.quote ? a.valueStart <= pos && pos <= a.valueEnd : pos <= a.valueEnd)) {
                value(element, a);
                return;
            }
        }
        if (current < 0 && !HtmlTokenizer::isBlank(text[pos - 1].unicode()))
            return; // right after a value's closing quote, or after "/"
        const int start = current >= 0 ? attributes[size_t(current)].nameStart : pos;
        const int end = current >= 0 ? attributes[size_t(current)].nameEnd : pos;
        // If "=" follows already, just the name is replaced. Otherwise class is written as
        // class="" with the caret at 5 + 2 = 7, between the quotes.
        const bool hasValue = current >= 0 && attributes[size_t(current)].equals >= 0;
        range(Completion::AttributeName, start, end);
        // The attribute being edited is left out of this list, or its own name would be missing
        // from the entries.
        std::vector<QString> present;
        for (int i = 0; i < int(attributes.size()); ++i)
            if (i != current)
                present.push_back(attributes[size_t(i)].name(text).toString().toLower());
        for (const QLatin1String& name : HtmlElements::attributesOf(element)) {
            const QString n = name;
            if (!startsWith(n, c.prefix) ||
                std::find(present.begin(), present.end(), n) != present.end())
                continue;
            // The tag's name serves as the model: with nothing typed after "<DIV ", the attributes
            // come in capitals.
            const QString written = inCase(n, c.prefix, element);
            if (hasValue)
                add(written, written, int(written.size()));
            else
                add(written, written + QStringLiteral("=\"\""), int(written.size()) + 2);
        }
    }

    void value(QStringView element, const HtmlAttribute& a) {
        const std::vector<QLatin1String> values = HtmlElements::valuesOf(element, a.name(text));
        if (values.empty())
            return;
        const char16_t quote = a.quote;
        // In the blanks between "=" and the value, the range starts at the position, which leaves
        // the prefix empty instead of giving it a negative length.
        const int start = pos < a.valueStart ? pos : a.valueStart;
        auto inValue = [&](QChar ch) {
            return !HtmlTokenizer::isBlank(ch.unicode()) && ch != u'>' && ch != u'"' && ch != u'\'';
        };
        // Stops at a blank, a quote or ">" even if the value goes on, so a value whose closing
        // quote is missing does not pull the markup after it into the range. An unquoted value is
        // then taken up to its own end.
        int end = std::min(runEnd(text, pos, inValue), a.valueEnd >= pos ? a.valueEnd : pos);
        if (!quote)
            end = std::max(end, std::min(a.valueEnd, int(text.size())));
        range(Completion::AttributeValue, start, end);
        // Each entry brings its closing quote, so one already there joins the range. In dir="l"
        // with the position after the l, choosing ltr replaces l" by ltr" and puts the caret at 4,
        // behind the quote.
        const bool closingFollows = quote && end < text.size() && text[end] == quote;
        for (const QLatin1String& v : values) {
            const QString value = v;
            if (!startsWith(value, c.prefix))
                continue;
            // ol's "a" and "A" differ; values without such a twin follow the case typed.
            const bool twin = std::any_of(values.begin(), values.end(), [&](QLatin1String o) {
                return o != v && QString(o).compare(value, Qt::CaseInsensitive) == 0;
            });
            const QString written = twin ? value : inCase(value, c.prefix, {});
            if (quote)
                add(written, written + QChar(quote), int(written.size()) + 1);
            else
                add(written, QLatin1Char('"') + written + QLatin1Char('"'),
                    int(written.size()) + 2);
        }
        // A closing quote already there is stepped over, not written twice.
        if (closingFollows)
            c.replaceEnd += 1;
    }

    void build() {
        const HtmlToken& t = place.token;
        switch (place.kind) {
        case Place::Text:
            if (pos >= 2 && text[pos - 1] == u'/' && text[pos - 2] == u'<') {
                endTagNames(pos - 2, pos, pos);
            } else if (pos >= 1 && text[pos - 1] == u'<') {
                elementNames(pos, pos);
            } else {
                referenceAt(0);
            }
            return;
        case Place::Declaration:
            // "</" and no letter yet reads as a declaration up to the next ">".
            if (t.start == pos - 2 && text[pos - 1] == u'/')
                endTagNames(pos - 2, pos, pos);
            return;
        case Place::Comment:
            return;
        case Place::RawText: {
            const QString element = t.name(text).toString();
            // Only a "</" that lies wholly inside the raw text counts, followed by a beginning of
            // the element's own name: in a script, "</scr" offers script, while "</d" offers
            // nothing.
            const int k = runStart(text, pos, t.start, isNameChar);
            if (k - 2 >= t.start && text[k - 2] == u'<' && text[k - 1] == u'/' &&
                startsWith(element, text.sliced(k, pos - k))) {
                endTagNames(k - 2, k, runEnd(text, pos, isNameChar), element);
                return;
            }
            // References are read in the content of elements such as textarea and title, but are
            // plain characters in a script or a style.
            const HtmlElements::Element* e = HtmlElements::find(element);
            if (e && e->content() == HtmlElements::Content::EscapableRawText)
                referenceAt(t.start);
            return;
        }
        case Place::StartTag:
            inStartTag(t);
            return;
        case Place::EndTag:
            // Behind the name, in the blanks before ">", nothing is offered.
            if (t.nameStart <= pos && pos <= t.nameEnd)
                endTagNames(t.start, t.nameStart, t.nameEnd);
            return;
        }
    }
};

} // namespace

Completion MarkupCompletion::at(const PageSource& page, int pos) {
    // Kept in a variable of its own because b refers to it until the result is taken.
    const Place place = MarkupStructure::placeAt(page, pos);
    Builder b(page, place);
    b.build();
    // A method may have set the kind and range without finding an entry; a fresh Completion gives
    // the caller kind None and an empty range instead.
    if (b.c.items.empty())
        return Completion();
    // A member of a local object is copied on return unless it is moved explicitly.
    return std::move(b.c);
}

bool MarkupCompletion::continues(Completion::Kind kind, QChar c) {
    switch (kind) {
    case Completion::None:
        return false;
    case Completion::Reference:
        return isAlphanumeric(c);
    case Completion::AttributeValue:
        // Also ends at "<", which the range of a value in Builder::value runs across.
        return !HtmlTokenizer::isBlank(c.unicode()) && c != u'"' && c != u'\'' && c != u'<' &&
               c != u'>';
    default:
        return isNameChar(c);
    }
}

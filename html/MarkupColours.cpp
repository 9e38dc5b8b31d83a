#include "MarkupColours.h"

#include "CharacterReferences.h"
#include "HtmlElements.h"
#include "MarkupPalette.h"
#include "ScriptText.h"

#include <algorithm>
#include <vector>

namespace {

// Where a line starts: the low four bits say in what; the next two, within a script, whether in
// an escape of its text (after "<!--", where "<script>" starts one a browser reads its
// "</script>" in as text); the bits from the eighth on, inside which element whose content is
// no mark-up (set while its start tag is still open, too), as its place in HtmlElements::all()
// plus one.
enum Mode {
    InText,
    InTag,          // between attributes
    AfterAttribute, // an attribute's name and blanks after it: an = may still come
    BeforeValue,    // after the =
    InDouble,       // "a value
    InSingle,       // 'a value
    InComment,
    InBogus, // <?...> <!...> </ ...>: a comment to a browser, up to the next >
    InDeclaration,
    InRaw,
};

// Where a script's text stands at a line's end (ScriptText::State): the line break itself ends
// any "-" or "<" that was under way.

constexpr int kModeMask = 0xf;
constexpr int kScriptShift = 4;
constexpr int kScriptMask = 0x3;
constexpr int kElementShift = 8;
constexpr int NoElement = 0;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}
bool isAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isHex(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The element, as kept in a state, whose content a browser reads as no mark-up, or NoElement.
// Every start tag asks, so only those few are looked through.
int textElement(QStringView name) {
    struct Named {
        QLatin1String name;
        int element;
    };
    static const std::vector<Named> textElements = [] {
        std::vector<Named> found;
        const HtmlElements::Range all = HtmlElements::all();
        for (const HtmlElements::Element& e : all)
            if (e.content() != HtmlElements::Content::Markup)
                found.push_back({e.nameView(), int(&e - all.begin()) + 1});
        return found;
    }();
    for (const Named& n : textElements)
        if (name.size() == n.name.size() && name.compare(n.name, Qt::CaseInsensitive) == 0)
            return n.element;
    return NoElement;
}

const HtmlElements::Element& elementOf(int element) {
    return HtmlElements::all().begin()[element - 1];
}

class Scan {
public:
    Scan(QStringView line, std::vector<LineSpan>* spans)
        : s(line), n(int(line.size())), out(spans), first(spans ? spans->size() : 0) {}

    char16_t at(int i) const { return i < n ? s[i].unicode() : u'\0'; }

    void put(int from, int to, MarkupColours::Kind kind) {
        if (!out || from >= to)
            return;
        // Only this line's spans are joined: those before it belong to other lines.
        if (out->size() > first) {
            LineSpan& last = out->back();
            if (last.colour == kind && last.start + last.length == from) {
                last.length += to - from;
                return;
            }
        }
        out->push_back({from, to - from, kind});
    }

    // The length of the character reference at i (an &), or 0 when the & starts none, as a
    // browser reads one before to: a numeric one even without its ;, a named one from the
    // standard's table, the legacy names without their ; too (&nbsp &copy), though not in a
    // value where a letter, a digit or = follows them ("?a=1&copy=2").
    int referenceAt(int i, int to, bool inValue) const {
        int j = i + 1;
        if (at(j) == u'#') {
            ++j;
            const bool hex = at(j) == u'x' || at(j) == u'X';
            if (hex)
                ++j;
            const int digits = j;
            while (j < to && (hex ? isHex(at(j)) : isDigit(at(j))))
                ++j;
            if (j == digits)
                return 0;
            if (j < to && at(j) == u';')
                ++j;
            return j - i;
        }
        if (j >= to)
            return 0;
        const CharacterReferences::Reference* r =
            CharacterReferences::longestMatch(s.sliced(j, to - j), inValue);
        return r ? 1 + r->length : 0;
    }

    // [from, to) as kind, its character references as such.
    void withReferences(int from, int to, MarkupColours::Kind kind, bool inValue) {
        if (!out)
            return;
        int i = from;
        while (i < to) {
            const int amp = int(s.sliced(i, to - i).indexOf(u'&'));
            if (amp < 0)
                break;
            const int at = i + amp;
            const int length = referenceAt(at, to, inValue);
            if (length == 0) {
                put(i, at + 1, kind);
                i = at + 1;
                continue;
            }
            put(i, at, kind);
            put(at, at + length, MarkupColours::Reference);
            i = at + length;
        }
        put(i, to, kind);
    }

    int find(char16_t c, int from) const {
        const qsizetype k = s.indexOf(c, from);
        return k < 0 ? n : int(k);
    }

    QStringView s;
    int n;
    std::vector<LineSpan>* out;
    size_t first;
};

// Where the end tag of a script's text starts, from from on (sc.n when not in the line), as a
// browser reads it (ScriptText). script is where the line starts in its text, and becomes where
// the next one does.
template <typename EndTagAt>
int scriptEnd(const Scan& sc, int from, int& script, EndTagAt endTagAt) {
    auto state = ScriptText::State(script);
    const int end = ScriptText::endOf(sc.s, from, state, true, endTagAt);
    script = state;
    return end < 0 ? sc.n : end;
}

} // namespace

int MarkupColours::scanLine(int state, QStringView line, std::vector<LineSpan>* spans,
                            bool pageEnd) {
    Scan sc(line, spans);
    int mode = state & kModeMask;
    int script = (state >> kScriptShift) & kScriptMask;
    int element = state >> kElementShift;
    const int n = sc.n;
    int i = 0;
    auto blanks = [&](int from) {
        int j = from;
        while (j < n && isBlank(sc.at(j)))
            ++j;
        return j;
    };
    // A tag's name from i to the first blank, / or >.
    auto nameEnd = [&](int from) {
        int j = from;
        while (j < n && !isBlank(sc.at(j)) && sc.at(j) != u'/' && sc.at(j) != u'>')
            ++j;
        return j;
    };
    while (i < n) {
        switch (mode) {
        case InText: {
            int j = i;
            while (j < n && sc.at(j) != u'<' && sc.at(j) != u'&')
                ++j;
            sc.put(i, j, Text);
            i = j;
            if (i == n)
                break;
            if (sc.at(i) == u'&') {
                const int length = sc.referenceAt(i, n, false);
                sc.put(i, i + std::max(length, 1), length ? Reference : Text);
                i += std::max(length, 1);
                break;
            }
            const char16_t next = sc.at(i + 1);
            if (isAlpha(next)) {
                const int end = nameEnd(i + 1);
                sc.put(i, i + 1, Tag);
                sc.put(i + 1, end, TagName);
                element = textElement(line.sliced(i + 1, end - i - 1));
                script = ScriptText::Data;
                mode = InTag;
                i = end;
            } else if (next == u'/') {
                if (isAlpha(sc.at(i + 2))) {
                    const int end = nameEnd(i + 2);
                    sc.put(i, i + 2, Tag);
                    sc.put(i + 2, end, TagName);
                    mode = InTag;
                    i = end;
                } else if (sc.at(i + 2) == u'>') {
                    // </> : a browser drops it.
                    sc.put(i, i + 3, Tag);
                    i += 3;
                } else if (i + 2 == n && pageEnd) {
                    // The page ends in "</": text to a browser, where a line break after it
                    // would start a comment.
                    sc.put(i, n, Text);
                    mode = InBogus;
                    i = n;
                } else {
                    sc.put(i, i + 2, Comment);
                    mode = InBogus;
                    i += 2;
                }
            } else if (next == u'!') {
                if (line.sliced(i + 2).startsWith(u"--")) {
                    int j = i + 4;
                    // <!--> and <!---> close as soon as they open.
                    if (sc.at(j) == u'>') {
                        sc.put(i, j + 1, Comment);
                        i = j + 1;
                    } else if (sc.at(j) == u'-' && sc.at(j + 1) == u'>') {
                        sc.put(i, j + 2, Comment);
                        i = j + 2;
                    } else {
                        sc.put(i, j, Comment);
                        mode = InComment;
                        i = j;
                    }
                } else if (line.sliced(i + 2).startsWith(u"doctype", Qt::CaseInsensitive)) {
                    sc.put(i, i + 2, Tag);
                    sc.put(i + 2, i + 9, TagName);
                    mode = InDeclaration;
                    i += 9;
                } else {
                    sc.put(i, i + 2, Comment);
                    mode = InBogus;
                    i += 2;
                }
            } else if (next == u'?') {
                sc.put(i, i + 2, Comment);
                mode = InBogus;
                i += 2;
            } else {
                // "a < b", "<3": no tag to a browser.
                sc.put(i, i + 1, Text);
                ++i;
            }
            break;
        }
        case InTag:
        case AfterAttribute: {
            const char16_t c = sc.at(i);
            if (isBlank(c)) {
                const int end = blanks(i);
                sc.put(i, end, Tag);
                i = end;
            } else if (c == u'/') {
                sc.put(i, i + 1, Tag);
                mode = InTag;
                ++i;
            } else if (c == u'>') {
                sc.put(i, i + 1, Tag);
                // A script's content is no mark-up, even after <script/>.
                mode = element == NoElement ? InText : InRaw;
                ++i;
            } else if (c == u'=' && mode == AfterAttribute) {
                sc.put(i, i + 1, Tag);
                mode = BeforeValue;
                ++i;
            } else {
                // An attribute's name; it may start with an =, and holds quotes and < as they come.
                int j = i + 1;
                while (j < n && !isBlank(sc.at(j)) && sc.at(j) != u'/' && sc.at(j) != u'>' &&
                       sc.at(j) != u'=')
                    ++j;
                sc.put(i, j, Attribute);
                mode = AfterAttribute;
                i = j;
            }
            break;
        }
        case BeforeValue: {
            const char16_t c = sc.at(i);
            if (isBlank(c)) {
                const int end = blanks(i);
                sc.put(i, end, Tag);
                i = end;
            } else if (c == u'"' || c == u'\'') {
                sc.put(i, i + 1, Value);
                mode = c == u'"' ? InDouble : InSingle;
                ++i;
            } else if (c == u'>') {
                mode = InTag;
            } else {
                // Unquoted: up to a blank or the tag's end; a < or a quote in it is part of it.
                int j = i;
                while (j < n && !isBlank(sc.at(j)) && sc.at(j) != u'>')
                    ++j;
                sc.withReferences(i, j, Value, true);
                mode = InTag;
                i = j;
            }
            break;
        }
        case InDouble:
        case InSingle: {
            // Everything up to the closing quote, > and < and line breaks included.
            const int close = sc.find(mode == InDouble ? u'"' : u'\'', i);
            sc.withReferences(i, close, Value, true);
            if (close < n) {
                sc.put(close, close + 1, Value);
                mode = InTag;
                i = close + 1;
            } else {
                i = n;
            }
            break;
        }
        case InComment: {
            // -- inside a comment does not end it; --> does, and so does --!>.
            int end = n;
            bool closed = false;
            for (qsizetype k = line.indexOf(u"--", i); k >= 0; k = line.indexOf(u"--", k + 1)) {
                const int after = int(k) + 2;
                if (sc.at(after) == u'>' || (sc.at(after) == u'!' && sc.at(after + 1) == u'>')) {
                    end = after + (sc.at(after) == u'>' ? 1 : 2);
                    closed = true;
                    break;
                }
            }
            sc.put(i, end, Comment);
            if (closed)
                mode = InText;
            i = end;
            break;
        }
        case InBogus:
        case InDeclaration: {
            // Up to the first >, even one inside quotes.
            const int close = sc.find(u'>', i);
            const int end = close < n ? close + 1 : n;
            sc.put(i, end, mode == InBogus ? Comment : Tag);
            if (close < n)
                mode = InText;
            i = end;
            break;
        }
        case InRaw: {
            const HtmlElements::Element& e = elementOf(element);
            const HtmlElements::Content content = e.content();
            if (content == HtmlElements::Content::PlainText) {
                sc.put(i, n, Text);
                i = n;
                break;
            }
            const QLatin1String name = e.nameView();
            // Its end tag: "</", the element's name, and a blank, / or > after it, or the
            // line's end, where the line break is the blank.
            auto endTagAt = [&](int k) {
                if (sc.at(k) != u'<' || sc.at(k + 1) != u'/' ||
                    !line.sliced(k + 2).startsWith(name, Qt::CaseInsensitive))
                    return false;
                const int after = k + 2 + int(name.size());
                return after == n || isBlank(sc.at(after)) || sc.at(after) == u'/' ||
                       sc.at(after) == u'>';
            };
            int endTag = n;
            if (content == HtmlElements::Content::ScriptData) {
                endTag = scriptEnd(sc, i, script, endTagAt);
            } else {
                for (qsizetype k = line.indexOf(u"</", i); k >= 0; k = line.indexOf(u"</", k + 2)) {
                    if (endTagAt(int(k))) {
                        endTag = int(k);
                        break;
                    }
                }
            }
            const int nameStart = endTag + 2;
            const int nameEnd = nameStart + int(name.size());
            // At the page's end no line break follows an end tag cut off there: a browser
            // takes it for text.
            const bool cutOff = pageEnd && endTag < n && nameEnd == n;
            const int textEnd = cutOff ? n : endTag;
            if (content == HtmlElements::Content::EscapableRawText)
                sc.withReferences(i, textEnd, Text, false);
            else
                sc.put(i, textEnd, Text);
            i = textEnd;
            if (endTag < n) {
                if (!cutOff) {
                    sc.put(endTag, nameStart, Tag);
                    sc.put(nameStart, nameEnd, TagName);
                }
                element = NoElement;
                script = ScriptText::Data;
                mode = InTag;
                i = nameEnd;
            }
            break;
        }
        }
    }
    if (mode == InText) {
        element = NoElement;
        script = ScriptText::Data;
    }
    return mode | (script << kScriptShift) | (element << kElementShift);
}

QColor MarkupColours::colour(Kind kind, const QPalette& palette) {
    return MarkupPalette::colour(kind, palette);
}

QList<QColor> MarkupColours::colours(const QPalette& palette) const {
    return MarkupPalette::colours(palette);
}

int MarkupColours::colourLine(int state, QStringView line, std::vector<LineSpan>* spans) const {
    return scanLine(state, line, spans, false);
}

int MarkupColours::colourLastLine(int state, QStringView line, std::vector<LineSpan>* spans) const {
    return scanLine(state, line, spans, true);
}

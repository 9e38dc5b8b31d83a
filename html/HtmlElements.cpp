#include "HtmlElements.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace {

enum : unsigned {
    Void = 1u << 0,
    Obsolete = 1u << 1,
    // Content, in three bits.
    Raw = 1u << 2,
    Escapable = 2u << 2,
    Script = 3u << 2,
    Plain = 4u << 2,
    ContentMask = 7u << 2,
    // The standard's "special" elements: an end tag or an <li> that looks for its element
    // stops at one of these.
    Special = 1u << 5,
    // Ended by the standard's "generate implied end tags": by the end tag of an element
    // around them.
    ImpliedEnd = 1u << 6,
    // Formatting: a browser opens them again after a misnested end tag.
    Formatting = 1u << 7,
    // Bounds the scope in which an end tag finds its element.
    Boundary = 1u << 8,
    // Its start tag ends an open <p>.
    EndsP = 1u << 9,
    Heading = 1u << 10,
};

constexpr unsigned Block = Special | EndsP;

struct Enumerated {
    const char* elements; // blank-separated; empty for every element
    const char* attribute;
    const char* values;
};

#include "HtmlElementTable.inc"

// Names compared as a browser compares them, ASCII letters in either case alike. Called for
// every tag of a stretch the editor reads, many times over: the length first.
bool same(QStringView a, QLatin1String b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = static_cast<unsigned char>(b[i].toLatin1());
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The same for a name given as a C string, read up to its end once.
bool same(QStringView a, const char* b) {
    qsizetype i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size())
            return false;
        char16_t x = a[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (x != static_cast<unsigned char>(b[i]))
            return false;
    }
    return i == a.size();
}

bool same(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The words of a blank-separated list.
std::vector<QLatin1String> words(const char* list) {
    std::vector<QLatin1String> out;
    const char* p = list;
    while (*p) {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        if (p > start)
            out.emplace_back(start, int(p - start));
    }
    return out;
}

bool listHas(const char* list, QStringView word) {
    for (const QLatin1String& w : words(list))
        if (same(word, w))
            return true;
    return false;
}

// Compares a name of the table with a view, the view's letters as lower case.
int compareName(const char* name, QStringView view, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned a = static_cast<unsigned char>(name[i]);
        char16_t b = view[i].unicode();
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + 32);
        if (a == 0 || a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

constexpr const HtmlElements::Element* kBegin = kElements;
constexpr const HtmlElements::Element* kEnd = kElements + sizeof(kElements) / sizeof(kElements[0]);

unsigned flagsOf(QStringView name) {
    const HtmlElements::Element* e = HtmlElements::find(name);
    return e ? e->flags : 0;
}

bool is(QStringView name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (same(name, n))
            return true;
    return false;
}

enum class Scope { Default, ListItem, Button, Table };

bool bounds(QStringView element, Scope scope) {
    switch (scope) {
    case Scope::Table:
        return is(element, {"html", "table", "template"});
    case Scope::ListItem:
        if (is(element, {"ol", "ul"}))
            return true;
        break;
    case Scope::Button:
        if (same(element, QLatin1String("button")))
            return true;
        break;
    case Scope::Default:
        break;
    }
    return flagsOf(element) & Boundary;
}

// Where the innermost element that matches is open within scope, or -1.
template <typename Match>
int inScope(const std::vector<QStringView>& open, Scope scope, Match match) {
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        if (match(open[size_t(i)]))
            return i;
        if (bounds(open[size_t(i)], scope))
            return -1;
    }
    return -1;
}

int named(const std::vector<QStringView>& open, Scope scope, QLatin1String name) {
    return inScope(open, scope, [name](QStringView e) { return same(e, name); });
}

// Ends the element at index and every one inside it.
void endFrom(std::vector<QStringView>& open, int index) {
    if (index >= 0)
        open.resize(size_t(index));
}

// Ends the innermost elements until the innermost is one of stops (or nothing is open).
void endUntil(std::vector<QStringView>& open, std::initializer_list<const char*> stops) {
    while (!open.empty() && !is(open.back(), stops))
        open.pop_back();
}

// The standard's "generate implied end tags": the open elements that end with the one around
// them, innermost first, except, when given, one name.
void endImplied(std::vector<QStringView>& open, QStringView except = {}) {
    while (!open.empty() && (flagsOf(open.back()) & ImpliedEnd) &&
           (except.isNull() || !same(open.back(), except)))
        open.pop_back();
}

// A misnested formatting element's end: it goes, and the elements inside it that are neither
// formatting (opened again by a browser after it) nor inside a special one (which stays open,
// the formatting element moved into it).
void endFormatting(std::vector<QStringView>& open, int index) {
    std::vector<QStringView> kept(open.begin(), open.begin() + index);
    bool inSpecial = false;
    for (size_t i = size_t(index) + 1; i < open.size(); ++i) {
        const unsigned f = flagsOf(open[i]);
        inSpecial = inSpecial || (f & Special);
        if (inSpecial || (f & Formatting))
            kept.push_back(open[i]);
    }
    open.swap(kept);
}

// The innermost element of name not beyond a table's or cell's start, or -1.
int openFormatting(const std::vector<QStringView>& open, QLatin1String name) {
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        const QStringView e = open[size_t(i)];
        if (same(e, name))
            return i;
        if (is(e,
               {"html", "table", "td", "th", "caption", "template", "applet", "marquee", "object"}))
            return -1;
    }
    return -1;
}

bool isOpen(const std::vector<QStringView>& open, QLatin1String name) {
    return std::any_of(open.begin(), open.end(), [name](QStringView e) { return same(e, name); });
}

void closeP(std::vector<QStringView>& open) {
    endFrom(open, named(open, Scope::Button, QLatin1String("p")));
}

} // namespace

bool HtmlElements::Element::isVoid() const {
    return flags & Void;
}

bool HtmlElements::Element::obsolete() const {
    return flags & Obsolete;
}

HtmlElements::Content HtmlElements::Element::content() const {
    switch (flags & ContentMask) {
    case Raw:
        return Content::RawText;
    case Escapable:
        return Content::EscapableRawText;
    case Script:
        return Content::ScriptData;
    case Plain:
        return Content::PlainText;
    default:
        return Content::Markup;
    }
}

std::vector<QLatin1String> HtmlElements::Element::ownAttributes() const {
    return words(attributes);
}

HtmlElements::Range HtmlElements::all() {
    return {kBegin, kEnd};
}

HtmlElements::Range HtmlElements::startingWith(QStringView prefix) {
    const auto below = [&](const Element& e) {
        return compareName(e.name, prefix, prefix.size()) < 0;
    };
    const Element* lo = std::partition_point(kBegin, kEnd, below);
    const Element* hi = std::partition_point(lo, kEnd, [&](const Element& e) {
        return compareName(e.name, prefix, prefix.size()) == 0;
    });
    return {lo, hi};
}

const HtmlElements::Element* HtmlElements::find(QStringView name) {
    // Asked for every tag the editor reads: the elements by their first letter, then the
    // names of that letter compared whole.
    struct Letter {
        const Element* first = kEnd;
        const Element* last = kEnd;
    };
    static const std::array<Letter, 26> kLetters = [] {
        std::array<Letter, 26> letters;
        for (const Element* e = kBegin; e != kEnd; ++e) {
            Letter& l = letters[size_t(e->name[0] - 'a')];
            if (l.first == kEnd)
                l.first = e;
            l.last = e + 1;
        }
        return letters;
    }();
    if (name.isEmpty())
        return nullptr;
    const char16_t first = name[0].unicode() | 0x20;
    if (first < u'a' || first > u'z')
        return nullptr;
    const Letter& l = kLetters[size_t(first - u'a')];
    for (const Element* e = l.first; e != l.last; ++e)
        if (same(name, e->name))
            return e;
    return nullptr;
}

std::vector<QLatin1String> HtmlElements::globalAttributes() {
    return words(kGlobalAttributes);
}

std::vector<QLatin1String> HtmlElements::eventHandlerAttributes() {
    return words(kEventHandlers);
}

std::vector<QLatin1String> HtmlElements::attributesOf(QStringView element) {
    std::vector<QLatin1String> all = globalAttributes();
    const std::vector<QLatin1String> events = eventHandlerAttributes();
    all.insert(all.end(), events.begin(), events.end());
    if (const Element* e = find(element)) {
        const std::vector<QLatin1String> own = e->ownAttributes();
        all.insert(all.end(), own.begin(), own.end());
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::vector<QLatin1String> HtmlElements::valuesOf(QStringView element, QStringView attribute) {
    const Enumerated* forAll = nullptr;
    for (const Enumerated& e : kEnumerated) {
        if (!same(attribute, QLatin1String(e.attribute)))
            continue;
        if (*e.elements == 0) {
            if (!forAll)
                forAll = &e;
        } else if (listHas(e.elements, element)) {
            return words(e.values);
        }
    }
    return forAll ? words(forAll->values) : std::vector<QLatin1String>();
}

void HtmlElements::startTag(std::vector<QStringView>& open, QStringView name, bool selfClosing) {
    const unsigned flags = flagsOf(name);
    // In SVG and MathML a "/>" ends the element it starts.
    if (selfClosing && (is(name, {"svg", "math"}) || isOpen(open, QLatin1String("svg")) ||
                        isOpen(open, QLatin1String("math"))))
        return;

    // Those a browser ignores where they come.
    if (same(name, QLatin1String("html")) && !open.empty())
        return;
    if ((same(name, QLatin1String("body")) || same(name, QLatin1String("head"))) &&
        (isOpen(open, QLatin1String("body")) || isOpen(open, QLatin1String("head"))))
        return;
    if (same(name, QLatin1String("form")) && isOpen(open, QLatin1String("form")) &&
        !isOpen(open, QLatin1String("template")))
        return;

    // The parts of a table end the parts before them; outside a table they are ignored.
    const bool inTable = named(open, Scope::Table, QLatin1String("table")) >= 0;
    if (is(name, {"td", "th", "tr", "tbody", "thead", "tfoot", "caption", "colgroup", "col"})) {
        if (!inTable && !isOpen(open, QLatin1String("template")))
            return;
        if (is(name, {"td", "th"})) {
            const int cell = inScope(open, Scope::Table, [](QStringView e) {
                return is(e, {"td", "th"});
            });
            if (cell >= 0)
                endFrom(open, cell);
            else
                endUntil(open, {"tr", "tbody", "thead", "tfoot", "table", "template", "html"});
        } else if (same(name, QLatin1String("tr"))) {
            endUntil(open, {"tbody", "thead", "tfoot", "table", "template", "html"});
        } else if (same(name, QLatin1String("col"))) {
            endUntil(open, {"colgroup", "table", "template", "html"});
        } else {
            endUntil(open, {"table", "template", "html"});
        }
        if (!(flags & Void))
            open.push_back(name);
        return;
    }
    if (same(name, QLatin1String("table"))) {
        // A table straight inside a table (not in one of its cells) ends it.
        for (int i = int(open.size()) - 1; i >= 0; --i) {
            const QStringView e = open[size_t(i)];
            if (same(e, QLatin1String("table"))) {
                endFrom(open, i);
                break;
            }
            if (is(e, {"td", "th", "caption", "template", "html"}))
                break;
        }
    }

    if (is(name, {"li", "dd", "dt"})) {
        const bool item = same(name, QLatin1String("li"));
        for (int i = int(open.size()) - 1; i >= 0; --i) {
            const QStringView e = open[size_t(i)];
            if (item ? same(e, QLatin1String("li")) : is(e, {"dd", "dt"})) {
                endFrom(open, i);
                break;
            }
            if ((flagsOf(e) & Special) && !is(e, {"address", "div", "p"}))
                break;
        }
    }
    if (flags & EndsP) {
        closeP(open);
        if ((flags & Heading) && !open.empty() && (flagsOf(open.back()) & Heading))
            open.pop_back();
    }

    if (same(name, QLatin1String("option"))) {
        if (!open.empty() && same(open.back(), QLatin1String("option")))
            open.pop_back();
    } else if (same(name, QLatin1String("optgroup"))) {
        if (!open.empty() && same(open.back(), QLatin1String("option")))
            open.pop_back();
        if (!open.empty() && same(open.back(), QLatin1String("optgroup")))
            open.pop_back();
    } else if (same(name, QLatin1String("select"))) {
        // A select inside a select ends it, and opens nothing.
        const int select = named(open, Scope::Default, QLatin1String("select"));
        if (select >= 0) {
            endFrom(open, select);
            return;
        }
    } else if (same(name, QLatin1String("a")) || same(name, QLatin1String("nobr"))) {
        const int before =
            openFormatting(open, QLatin1String(same(name, QLatin1String("a")) ? "a" : "nobr"));
        if (before >= 0)
            endFormatting(open, before);
    } else if (same(name, QLatin1String("button"))) {
        endFrom(open, named(open, Scope::Default, QLatin1String("button")));
    } else if (is(name, {"rb", "rtc", "rp", "rt"})) {
        if (named(open, Scope::Default, QLatin1String("ruby")) >= 0)
            endImplied(open, is(name, {"rp", "rt"}) ? QStringView(u"rtc") : QStringView());
    }

    if (!(flags & Void))
        open.push_back(name);
}

void HtmlElements::endTag(std::vector<QStringView>& open, QStringView name) {
    const unsigned flags = flagsOf(name);
    if (flags & Void)
        return; // </br> and the like open or end nothing that stays
    if (is(name, {"html", "body", "head"}))
        return; // the page's content goes on in the body after them

    if (same(name, QLatin1String("p"))) {
        closeP(open);
        return;
    }
    if (same(name, QLatin1String("li"))) {
        endFrom(open, named(open, Scope::ListItem, QLatin1String("li")));
        return;
    }
    if (flags & Heading) {
        endFrom(open, inScope(open, Scope::Default,
                              [](QStringView e) { return bool(flagsOf(e) & Heading); }));
        return;
    }
    if (is(name, {"td", "th", "tr", "tbody", "thead", "tfoot", "table", "caption", "colgroup"})) {
        for (int i = int(open.size()) - 1; i >= 0; --i) {
            if (same(open[size_t(i)], name)) {
                endFrom(open, i);
                return;
            }
            if (bounds(open[size_t(i)], Scope::Table))
                return;
        }
        return;
    }
    if (same(name, QLatin1String("form"))) {
        const int form = named(open, Scope::Default, QLatin1String("form"));
        if (form < 0)
            return;
        // The form alone ends; what it holds stays open, as in a browser.
        endImplied(open);
        open.erase(open.begin() + form);
        return;
    }
    if (same(name, QLatin1String("option"))) {
        if (!open.empty() && same(open.back(), QLatin1String("option")))
            open.pop_back();
        return;
    }
    if (same(name, QLatin1String("optgroup"))) {
        if (open.size() >= 2 && same(open.back(), QLatin1String("option")) &&
            same(open[open.size() - 2], QLatin1String("optgroup")))
            open.pop_back();
        if (!open.empty() && same(open.back(), QLatin1String("optgroup")))
            open.pop_back();
        return;
    }
    if (flags & Formatting) {
        const int at =
            inScope(open, Scope::Default, [name](QStringView e) { return same(e, name); });
        if (at >= 0)
            endFormatting(open, at);
        return;
    }
    if (flags & (Special | Boundary)) {
        endFrom(open,
                inScope(open, Scope::Default, [name](QStringView e) { return same(e, name); }));
        return;
    }
    // Any other element: the innermost of its name, unless a special element comes first.
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        const QStringView e = open[size_t(i)];
        if (same(e, name)) {
            endFrom(open, i);
            return;
        }
        if (flagsOf(e) & Special)
            return;
    }
}

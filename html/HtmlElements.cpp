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

// Sorted by name; each with its own attributes, the obsolete ones a page of the last century
// wrote among them (they complete, and a checker can say they are obsolete).
const HtmlElements::Element kElements[] = {
    {"a", Formatting,
     "charset coords download href hreflang name ping referrerpolicy rel rev shape target type"},
    {"abbr", 0, ""},
    {"acronym", Obsolete, ""},
    {"address", Block, ""},
    {"applet", Obsolete | Special | Boundary,
     "align alt archive code codebase height hspace name object vspace width"},
    {"area", Void | Special,
     "alt coords download href hreflang nohref ping referrerpolicy rel shape target type"},
    {"article", Block, ""},
    {"aside", Block, ""},
    {"audio", 0, "autoplay controls crossorigin loop muted preload src"},
    {"b", Formatting, ""},
    {"base", Void | Special, "href target"},
    {"basefont", Void | Obsolete | Special, "color face size"},
    {"bdi", 0, ""},
    {"bdo", 0, ""},
    {"bgsound", Void | Obsolete | Special, "balance loop src volume"},
    {"big", Obsolete | Formatting, ""},
    {"blink", Obsolete, ""},
    {"blockquote", Block, "cite"},
    {"body", Special,
     "alink background bgcolor bottommargin leftmargin link marginheight marginwidth "
     "onafterprint onbeforeprint onbeforeunload onhashchange onlanguagechange onmessage "
     "onmessageerror onoffline ononline onpagehide onpagereveal onpageshow onpageswap onpopstate "
     "onrejectionhandled onstorage onunhandledrejection onunload rightmargin text topmargin "
     "vlink"},
    {"br", Void | Special, "clear"},
    {"button", Special,
     "command commandfor disabled form formaction formenctype formmethod formnovalidate "
     "formtarget name popovertarget popovertargetaction type value"},
    {"canvas", 0, "height width"},
    {"caption", Special | Boundary, "align"},
    {"center", Obsolete | Block, ""},
    {"cite", 0, ""},
    {"code", Formatting, ""},
    {"col", Void | Special, "align char charoff span valign width"},
    {"colgroup", Special, "align char charoff span valign width"},
    {"data", 0, "value"},
    {"datalist", 0, ""},
    {"dd", Block | ImpliedEnd, ""},
    {"del", 0, "cite datetime"},
    {"details", Block, "name open"},
    {"dfn", 0, ""},
    {"dialog", Block, "closedby open"},
    {"dir", Obsolete | Block, "compact"},
    {"div", Block, "align"},
    {"dl", Block, "compact"},
    {"dt", Block | ImpliedEnd, ""},
    {"em", Formatting, ""},
    {"embed", Void | Special, "align height hspace name src type vspace width"},
    {"fieldset", Block, "disabled form name"},
    {"figcaption", Block, ""},
    {"figure", Block, ""},
    {"font", Obsolete | Formatting, "color face size"},
    {"footer", Block, ""},
    {"form", Block,
     "accept accept-charset action autocomplete enctype method name novalidate rel target"},
    {"frame", Void | Obsolete | Special,
     "frameborder longdesc marginheight marginwidth name noresize scrolling src"},
    {"frameset", Obsolete | Special,
     "border bordercolor cols frameborder framespacing onafterprint onbeforeprint "
     "onbeforeunload onhashchange onlanguagechange onmessage onmessageerror onoffline ononline "
     "onpagehide onpagereveal onpageshow onpageswap onpopstate onrejectionhandled onstorage "
     "onunhandledrejection onunload rows"},
    {"h1", Block | Heading, "align"},
    {"h2", Block | Heading, "align"},
    {"h3", Block | Heading, "align"},
    {"h4", Block | Heading, "align"},
    {"h5", Block | Heading, "align"},
    {"h6", Block | Heading, "align"},
    {"head", Special, "profile"},
    {"header", Block, ""},
    {"hgroup", Block, ""},
    {"hr", Void | Block, "align color noshade size width"},
    {"html", Special | Boundary, "manifest version xmlns"},
    {"i", Formatting, ""},
    {"iframe", Raw | Special,
     "align allow allowfullscreen allowtransparency frameborder height hspace loading longdesc "
     "marginheight marginwidth name referrerpolicy sandbox scrolling src srcdoc vspace width"},
    // A browser reads <image> as <img>.
    {"image", Void | Obsolete, "alt height src width"},
    {"img", Void | Special,
     "align alt border crossorigin decoding fetchpriority height hspace ismap loading longdesc "
     "lowsrc name referrerpolicy sizes src srcset usemap vspace width"},
    {"input", Void | Special,
     "accept align alpha alt autocomplete checked colorspace dirname disabled form formaction "
     "formenctype formmethod formnovalidate formtarget height ismap list max maxlength min "
     "minlength multiple name pattern placeholder popovertarget popovertargetaction readonly "
     "required size src step type usemap value width"},
    {"ins", 0, "cite datetime"},
    // HTML 4 gave <isindex> and <nextid> no end tag; a browser of today leaves them open, but
    // no page written for them closes them.
    {"isindex", Void | Obsolete, "action prompt"},
    {"kbd", 0, ""},
    {"keygen", Void | Obsolete | Special, "challenge disabled form keytype name"},
    {"label", 0, "for form"},
    {"legend", 0, "align"},
    {"li", Block | ImpliedEnd, "type value"},
    {"link", Void | Special,
     "as blocking charset color crossorigin disabled fetchpriority href hreflang imagesizes "
     "imagesrcset integrity media referrerpolicy rel rev sizes target type"},
    {"listing", Obsolete | Block, ""},
    {"main", Block, ""},
    {"map", 0, "name"},
    {"mark", 0, ""},
    {"marquee", Obsolete | Special | Boundary,
     "behavior bgcolor direction height hspace loop scrollamount scrolldelay truespeed vspace "
     "width"},
    {"math", 0, "display xmlns"},
    {"menu", Block, "compact"},
    {"menuitem", Obsolete, "checked command default disabled icon label radiogroup type"},
    {"meta", Void | Special, "charset content http-equiv media name scheme"},
    {"meter", 0, "high low max min optimum value"},
    {"multicol", Obsolete, "cols gutter width"},
    {"nav", Block, ""},
    {"nextid", Void | Obsolete, "n"},
    {"nobr", Obsolete | Formatting, ""},
    {"noembed", Obsolete | Raw | Special, ""},
    {"noframes", Obsolete | Raw | Special, ""},
    // Raw text to a browser that runs scripts; the page's author writes it for one that does
    // not, so its content is mark-up here.
    {"noscript", Special, ""},
    {"object", Special | Boundary,
     "align archive border classid codebase codetype data declare form height hspace name "
     "standby type typemustmatch usemap vspace width"},
    {"ol", Block, "compact reversed start type"},
    {"optgroup", ImpliedEnd, "disabled label"},
    {"option", ImpliedEnd, "disabled label selected value"},
    {"output", 0, "for form name"},
    {"p", Block | ImpliedEnd, "align"},
    {"param", Void | Obsolete | Special, "name type value valuetype"},
    {"picture", 0, ""},
    {"plaintext", Obsolete | Plain | Block, ""},
    {"pre", Block, "width"},
    {"progress", 0, "max value"},
    {"q", 0, "cite"},
    {"rb", Obsolete | ImpliedEnd, ""},
    {"rp", ImpliedEnd, ""},
    {"rt", ImpliedEnd, ""},
    {"rtc", Obsolete | ImpliedEnd, ""},
    {"ruby", 0, ""},
    {"s", Formatting, ""},
    {"samp", 0, ""},
    {"script", Script | Special,
     "async blocking charset crossorigin defer event fetchpriority for integrity language "
     "nomodule referrerpolicy src type"},
    {"search", Block, ""},
    {"section", Block, ""},
    {"select", Special, "autocomplete disabled form multiple name required size"},
    {"slot", 0, "name"},
    {"small", Formatting, ""},
    {"source", Void | Special, "height media sizes src srcset type width"},
    {"spacer", Obsolete, "align height size type width"},
    {"span", 0, ""},
    {"strike", Obsolete | Formatting, ""},
    {"strong", Formatting, ""},
    {"style", Raw | Special, "blocking media type"},
    {"sub", 0, ""},
    {"summary", Block, ""},
    {"sup", 0, ""},
    {"svg", 0, "height viewbox width xmlns"},
    {"table", Block | Boundary,
     "align background bgcolor border bordercolor cellpadding cellspacing frame height rules "
     "summary width"},
    {"tbody", Special, "align char charoff valign"},
    {"td", Special | Boundary,
     "abbr align axis background bgcolor char charoff colspan headers height nowrap rowspan "
     "scope valign width"},
    {"template", Special | Boundary,
     "shadowrootclonable shadowrootdelegatesfocus shadowrootmode shadowrootserializable"},
    {"textarea", Escapable | Special,
     "autocomplete cols dirname disabled form maxlength minlength name placeholder readonly "
     "required rows wrap"},
    {"tfoot", Special, "align char charoff valign"},
    {"th", Special | Boundary,
     "abbr align axis background bgcolor char charoff colspan headers height nowrap rowspan "
     "scope valign width"},
    {"thead", Special, "align char charoff valign"},
    {"time", 0, "datetime"},
    {"title", Escapable | Special, ""},
    {"tr", Special, "align bgcolor char charoff height valign"},
    {"track", Void | Special, "default kind label src srclang"},
    {"tt", Obsolete | Formatting, ""},
    {"u", Formatting, ""},
    {"ul", Block, "compact type"},
    {"var", 0, ""},
    {"video", 0,
     "autoplay controls crossorigin height loop muted playsinline poster preload src width"},
    {"wbr", Void | Special, ""},
    {"xmp", Obsolete | Raw | Block, ""},
};

const char kGlobalAttributes[] =
    "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable "
    "enterkeyhint hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang "
    "nonce popover slot spellcheck style tabindex title translate writingsuggestions";

const char kEventHandlers[] =
    "onabort onauxclick onbeforeinput onbeforematch onbeforetoggle onblur oncancel oncanplay "
    "oncanplaythrough onchange onclick onclose oncommand oncontextlost oncontextmenu "
    "oncontextrestored oncopy oncuechange oncut ondblclick ondrag ondragend ondragenter "
    "ondragleave ondragover ondragstart ondrop ondurationchange onemptied onended onerror "
    "onfocus onformdata oninput oninvalid onkeydown onkeypress onkeyup onload onloadeddata "
    "onloadedmetadata onloadstart onmousedown onmouseenter onmouseleave onmousemove onmouseout "
    "onmouseover onmouseup onpaste onpause onplay onplaying onprogress onratechange onreset "
    "onresize onscroll onscrollend onsecuritypolicyviolation onseeked onseeking onselect "
    "onslotchange onstalled onsubmit onsuspend ontimeupdate ontoggle onvolumechange onwaiting "
    "onwheel";

const char kTargets[] = "_blank _self _parent _top";
const char kEncodings[] = "application/x-www-form-urlencoded multipart/form-data text/plain";
const char kMethods[] = "get post dialog";
const char kCellAlign[] = "left center right justify char";
const char kVerticalAlign[] = "top middle bottom baseline";
const char kTableParts[] = "col colgroup tbody td tfoot th thead tr";
// HTML 4's sixteen colour names, which the old colour attributes were written with.
const char kColours[] = "aqua black blue fuchsia gray green lime maroon navy olive purple red "
                        "silver teal white yellow";
const char kReferrerPolicies[] =
    "no-referrer no-referrer-when-downgrade origin origin-when-cross-origin same-origin "
    "strict-origin strict-origin-when-cross-origin unsafe-url";
const char kAutofill[] =
    "on off name honorific-prefix given-name additional-name family-name honorific-suffix "
    "nickname username new-password current-password one-time-code organization-title "
    "organization street-address address-line1 address-line2 address-line3 address-level4 "
    "address-level3 address-level2 address-level1 country country-name postal-code cc-name "
    "cc-given-name cc-additional-name cc-family-name cc-number cc-exp cc-exp-month cc-exp-year "
    "cc-csc cc-type transaction-currency transaction-amount language bday bday-day bday-month "
    "bday-year sex url photo tel tel-country-code tel-national tel-area-code tel-local "
    "tel-extension email impp webauthn";

struct Enumerated {
    const char* elements; // blank-separated; empty for every element
    const char* attribute;
    const char* values;
};

// The first entry that names the element, or failing that one for every element, counts.
const Enumerated kEnumerated[] = {
    {"", "dir", "ltr rtl auto"},
    {"", "contenteditable", "true false plaintext-only"},
    {"", "draggable", "true false"},
    {"", "spellcheck", "true false"},
    {"", "translate", "yes no"},
    {"", "hidden", "hidden until-found"},
    {"", "autocapitalize", "none off on sentences words characters"},
    {"", "autocorrect", "on off"},
    {"", "enterkeyhint", "enter done go next previous search send"},
    {"", "inputmode", "none text tel url email numeric decimal search"},
    {"", "popover", "auto manual hint"},
    {"", "writingsuggestions", "true false"},
    {"input", "type",
     "text search tel url email password date month week time datetime-local number range "
     "color checkbox radio file submit image reset button hidden"},
    {"button", "type", "submit reset button"},
    {"ol", "type", "1 a A i I"},
    {"li", "type", "1 a A i I disc circle square"},
    {"ul", "type", "disc circle square"},
    {"script", "type", "module importmap speculationrules text/javascript"},
    {"style", "type", "text/css"},
    {"menuitem", "type", "command checkbox radio"},
    {"a area base form", "target", kTargets},
    {"button input", "formtarget", kTargets},
    {"form", "method", kMethods},
    {"button input", "formmethod", kMethods},
    {"form", "enctype", kEncodings},
    {"button input", "formenctype", kEncodings},
    {"img input applet embed iframe object", "align",
     "left right top middle bottom baseline texttop absmiddle absbottom"},
    {"p div h1 h2 h3 h4 h5 h6", "align", "left center right justify"},
    {"table hr", "align", "left center right"},
    {"caption legend", "align", "top bottom left right"},
    {kTableParts, "align", kCellAlign},
    {kTableParts, "valign", kVerticalAlign},
    {"a area", "shape", "rect circle poly default"},
    {"th td", "scope", "row col rowgroup colgroup"},
    {"img iframe", "loading", "lazy eager"},
    {"img", "decoding", "sync async auto"},
    {"img link script", "fetchpriority", "high low auto"},
    {"audio img link script video", "crossorigin", "anonymous use-credentials"},
    {"a area iframe img link script", "referrerpolicy", kReferrerPolicies},
    {"form", "autocomplete", "on off"},
    {"input select textarea", "autocomplete", kAutofill},
    {"audio video", "preload", "none metadata auto"},
    {"textarea", "wrap", "soft hard"},
    {"track", "kind", "subtitles captions descriptions chapters metadata"},
    {"link", "rel",
     "alternate author canonical dns-prefetch expect help icon license manifest modulepreload "
     "next pingback preconnect prefetch preload prev privacy-policy search stylesheet "
     "terms-of-service"},
    {"a area form", "rel",
     "alternate author bookmark external help license next nofollow noopener noreferrer opener "
     "prev privacy-policy search tag terms-of-service"},
    {"link", "as", "audio document embed fetch font image object script style track video worker"},
    {"link script style", "blocking", "render"},
    {"meta", "http-equiv",
     "content-language content-type default-style refresh set-cookie x-ua-compatible "
     "content-security-policy"},
    {"meta", "name",
     "application-name author description generator keywords referrer robots theme-color "
     "color-scheme viewport"},
    {"meta", "charset", "utf-8"},
    {"iframe", "sandbox",
     "allow-downloads allow-forms allow-modals allow-orientation-lock allow-pointer-lock "
     "allow-popups allow-popups-to-escape-sandbox allow-presentation allow-same-origin "
     "allow-scripts allow-top-navigation allow-top-navigation-by-user-activation "
     "allow-top-navigation-to-custom-protocols"},
    {"iframe frame", "scrolling", "yes no auto"},
    {"iframe frame frameset", "frameborder", "0 1"},
    {"br", "clear", "left right all none"},
    {"table", "rules", "none groups rows cols all"},
    {"table", "frame", "void above below hsides lhs rhs vsides box border"},
    {"marquee", "behavior", "scroll slide alternate"},
    {"marquee", "direction", "left right up down"},
    {"param", "valuetype", "data ref object"},
    {"keygen", "keytype", "rsa dsa ec"},
    {"template", "shadowrootmode", "open closed"},
    {"button input", "popovertargetaction", "toggle show hide"},
    {"dialog", "closedby", "any closerequest none"},
    {"font basefont", "color", kColours},
    {"body table td th tr marquee", "bgcolor", kColours},
    {"body", "text", kColours},
    {"body", "link", kColours},
    {"body", "vlink", kColours},
    {"body", "alink", kColours},
    {"font basefont", "size", "1 2 3 4 5 6 7 -2 -1 +1 +2 +3 +4"},
};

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

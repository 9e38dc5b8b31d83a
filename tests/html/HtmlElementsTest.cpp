// The elements: which the editor knows (the obsolete ones old pages write among them), which
// are void and which hold no mark-up, their attributes and enumerated values, and the elements
// a browser keeps open after a run of tags.
#include "HtmlElements.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Lets a whole list be compared with one literal, order included. An empty list gives "", which
// the tables below use for "no values". The length is passed along because a QLatin1String need
// not end in a NUL.
std::string joined(const std::vector<QLatin1String>& words) {
    std::string out;
    for (const QLatin1String& w : words)
        out += (out.empty() ? "" : " ") + std::string(w.data(), size_t(w.size()));
    return out;
}

// Compares with regard to case and looks at every word in turn, so it does not need a sorted list.
bool has(const std::vector<QLatin1String>& words, const char* word) {
    return std::find(words.begin(), words.end(), QLatin1String(word)) != words.end();
}

} // namespace

TEST(HtmlElements, EveryElementOnceInNameOrder) {
    const HtmlElements::Range all = HtmlElements::all();
    // A floor, not the exact count: elements can be added without touching this, but an empty or
    // badly cut table cannot slip through the loop below unnoticed.
    ASSERT_GT(all.size(), 140);
    for (const HtmlElements::Element* e = all.begin(); e != all.end(); ++e) {
        SCOPED_TRACE(e->name);
        if (e != all.begin()) {
            // Strictly less, so this shows both the byte order and that no name is there twice.
            EXPECT_LT(std::strcmp((e - 1)->name, e->name), 0);
        }
        EXPECT_EQ(QString::fromLatin1(e->name), QString::fromLatin1(e->name).toLower());
        // Compares addresses: find() must give the table's own entry, not an equal one elsewhere.
        EXPECT_EQ(HtmlElements::find(QString::fromLatin1(e->name)), e);
        // A void element has no content to read.
        if (e->isVoid()) {
            EXPECT_EQ(e->content(), HtmlElements::Content::Markup);
        }
        const std::vector<QLatin1String> own = e->ownAttributes();
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << joined(own);
        // adjacent_find sees only neighbours, which is enough to find a duplicate because the list
        // is sorted.
        EXPECT_EQ(std::adjacent_find(own.begin(), own.end()), own.end()) << joined(own);
    }
}

// Names are matched whole: "p " with its blank and the unlisted "h7" are unknown, while "DIV" and
// "Br" are found. For an unknown name the last two columns are fillers that nothing reads.
TEST(HtmlElements, FoundWithoutRegardToCase) {
    const struct {
        const char* name;
        bool known, isVoid, obsolete;
    } cases[] = {
        {"p", true, false, false},          {"DIV", true, false, false},
        {"Br", true, true, false},          {"img", true, true, false},
        {"hr", true, true, false},          {"FONT", true, false, true},
        {"CENTER", true, false, true},      {"BLINK", true, false, true},
        {"basefont", true, true, true},     {"frame", true, true, true},
        {"isindex", true, true, true},      {"template", true, false, false},
        {"search", true, false, false},     {"h7", false, false, false},
        {"my-widget", false, false, false}, {"", false, false, false},
        {"p ", false, false, false},        {"\u00e9", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HtmlElements::Element* e = HtmlElements::find(QString::fromUtf8(c.name));
        // Stops the test when only one side is null, so that past the next check e can be used.
        ASSERT_EQ(e != nullptr, c.known);
        if (!e)
            continue;
        // The entry carries the table's lower-case spelling and not the caller's: "DIV" gives
        // "div".
        EXPECT_EQ(QString::fromLatin1(e->name), QString::fromUtf8(c.name).toLower());
        EXPECT_EQ(e->isVoid(), c.isVoid);
        EXPECT_EQ(e->obsolete(), c.obsolete);
    }
}

TEST(HtmlElements, TheObsoleteOnesOldPagesWrite) {
    // A sample that must be marked obsolete, not the full list: another obsolete element in the
    // table does not fail this test.
    for (const char* name : {"font",     "center",  "blink",    "marquee",  "tt",       "big",
                             "strike",   "frame",   "frameset", "noframes", "acronym",  "applet",
                             "basefont", "dir",     "isindex",  "listing",  "xmp",      "plaintext",
                             "nobr",     "noembed", "bgsound",  "keygen",   "menuitem", "multicol",
                             "nextid",   "param",   "rb",       "rtc",      "spacer",   "image"}) {
        const HtmlElements::Element* e = HtmlElements::find(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(e->obsolete()) << name;
    }
}

TEST(HtmlElements, VoidOnesAreTheStandards) {
    // The standard's void elements, and the three obsolete ones a browser reads as void or an
    // old page never closed.
    const QStringList expected =
        QStringLiteral("area base basefont bgsound br col embed frame hr image img "
                       "input isindex keygen link meta nextid param source track wbr")
            .split(u' ');
    // Gathered in table order and compared as a list, so a new void element has to be added to the
    // expected names at its alphabetical place, not at the end.
    QStringList found;
    for (const HtmlElements::Element& e : HtmlElements::all())
        if (e.isVoid())
            found << QString::fromLatin1(e.name);
    EXPECT_EQ(found, expected);
}

TEST(HtmlElements, ContentThatIsNoMarkup) {
    using C = HtmlElements::Content;
    const struct {
        const char* name;
        C content;
    } cases[] = {
        {"script", C::ScriptData},
        {"style", C::RawText},
        {"xmp", C::RawText},
        {"iframe", C::RawText},
        {"noembed", C::RawText},
        {"noframes", C::RawText},
        {"textarea", C::EscapableRawText},
        {"title", C::EscapableRawText},
        {"plaintext", C::PlainText},
        {"noscript", C::Markup},
        {"div", C::Markup},
        {"pre", C::Markup},
    };
    // The entry is used without a look for null, so a name added to these cases must be one the
    // table has.
    for (const auto& c : cases)
        EXPECT_EQ(HtmlElements::find(QString::fromLatin1(c.name))->content(), c.content) << c.name;
    // The cases above name nine elements whose content is not mark-up. Counting them over the
    // whole table catches a tenth that was marked so by mistake and that no case mentions.
    int notMarkup = 0;
    for (const HtmlElements::Element& e : HtmlElements::all())
        notMarkup += e.content() != C::Markup;
    EXPECT_EQ(notMarkup, 9);
}

// The prefix is matched without regard to case ("BL" finds blink and blockquote), and a whole name
// is a prefix of itself ("img"). The names come back in table order, and nothing found is an empty
// range.
TEST(HtmlElements, StartingWithForCompletion) {
    const struct {
        const char* prefix;
        const char* names;
    } cases[] = {
        {"h", "h1 h2 h3 h4 h5 h6 head header hgroup hr html"},
        {"BL", "blink blockquote"},
        {"fr", "frame frameset"},
        {"xm", "xmp"},
        {"img", "img"},
        {"zz", ""},
        {"-", ""},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (const HtmlElements::Element& e :
             HtmlElements::startingWith(QString::fromLatin1(c.prefix)))
            names << QString::fromLatin1(e.name);
        EXPECT_EQ(names.join(u' ').toStdString(), c.names) << c.prefix;
    }
    // With nothing typed yet every element is a candidate.
    EXPECT_EQ(HtmlElements::startingWith(QString()).size(), HtmlElements::all().size());
}

// The lists hold an element's own attributes together with the ones all elements share: img has
// class and onclick beside src. An unknown element such as my-widget still gets the shared ones,
// but not href, src or body's onunload.
TEST(HtmlElements, AnElementsAttributes) {
    const struct {
        const char* element;
        const char* with;    // blank-separated: each among them
        const char* without; // none among them
    } cases[] = {
        {"img",
         "alt src srcset width height loading usemap align border hspace class id style "
         "onclick onload title lang dir",
         "href type action"},
        {"a", "href target rel download hreflang name onclick", "src alt"},
        {"FONT", "size color face class", "href"},
        {"body", "bgcolor text link vlink alink background onload onunload onbeforeunload", "src"},
        {"input", "type name value checked disabled placeholder required autocomplete", "href"},
        {"table", "border cellpadding cellspacing width bgcolor align summary", "href"},
        {"td", "colspan rowspan nowrap valign align bgcolor headers scope", "href"},
        {"form", "action method enctype target accept-charset", "href"},
        {"my-widget", "class id style onclick hidden", "href src onunload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        const std::vector<QLatin1String> all =
            HtmlElements::attributesOf(QString::fromLatin1(c.element));
        // Order and uniqueness are tested again here because this is the combined list: an
        // attribute that is both shared and the element's own must still appear once.
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
        // The byte array from toLatin1() is a temporary. It lives until the end of the full
        // expression, so its constData() holds for the call to has() but must not be kept in a
        // variable.
        for (const QString& a : QString::fromLatin1(c.with).split(u' '))
            EXPECT_TRUE(has(all, a.toLatin1().constData())) << a.toStdString();
        for (const QString& a : QString::fromLatin1(c.without).split(u' '))
            EXPECT_FALSE(has(all, a.toLatin1().constData())) << a.toStdString();
    }
    // Every event handler starts with "on", and no global attribute does.
    for (const QLatin1String& a : HtmlElements::eventHandlerAttributes())
        EXPECT_TRUE(a.startsWith(QLatin1String("on"))) << a.data();
    for (const QLatin1String& a : HtmlElements::globalAttributes())
        EXPECT_FALSE(a.startsWith(QLatin1String("on"))) << a.data();
}

// The answer depends on the pair, not on the attribute alone: type has five values on ol, eight on
// li and three on button, and is free on p. Shared attributes such as dir have their values on
// unknown elements too. Both names are matched without regard to case, but the values keep theirs,
// as ol's "a" and "A" differ.
TEST(HtmlElements, TheValuesOfEnumeratedAttributes) {
    const struct {
        const char* element;
        const char* attribute;
        const char* values; // all of them, in order; empty: the value is free
    } cases[] = {
        {"p", "dir", "ltr rtl auto"},
        {"my-widget", "DIR", "ltr rtl auto"},
        {"button", "type", "submit reset button"},
        {"ol", "type", "1 a A i I"},
        {"li", "type", "1 a A i I disc circle square"},
        {"a", "target", "_blank _self _parent _top"},
        {"form", "method", "get post dialog"},
        {"form", "enctype", "application/x-www-form-urlencoded multipart/form-data text/plain"},
        {"p", "align", "left center right justify"},
        {"H2", "ALIGN", "left center right justify"},
        {"td", "valign", "top middle bottom baseline"},
        {"area", "shape", "rect circle poly default"},
        {"th", "scope", "row col rowgroup colgroup"},
        {"img", "loading", "lazy eager"},
        {"script", "crossorigin", "anonymous use-credentials"},
        {"form", "autocomplete", "on off"},
        {"div", "spellcheck", "true false"},
        {"div", "contenteditable", "true false plaintext-only"},
        {"span", "draggable", "true false"},
        {"span", "translate", "yes no"},
        {"span", "hidden", "hidden until-found"},
        {"video", "preload", "none metadata auto"},
        {"textarea", "wrap", "soft hard"},
        {"track", "kind", "subtitles captions descriptions chapters metadata"},
        {"br", "clear", "left right all none"},
        // Free values.
        {"a", "href", ""},
        {"input", "value", ""},
        {"p", "type", ""},
        {"span", "align", ""},
        {"img", "target", ""},
        {"p", "class", ""},
    };
    // The joined strings are compared, so the order of the values counts as well as which they
    // are.
    for (const auto& c : cases)
        EXPECT_EQ(joined(HtmlElements::valuesOf(QString::fromLatin1(c.element),
                                                QString::fromLatin1(c.attribute))),
                  c.values)
            << c.element << " " << c.attribute;
    // These lists are long, so a few values are looked for instead of the whole list in order.
    const std::vector<QLatin1String> input =
        HtmlElements::valuesOf(QStringLiteral("input"), QStringLiteral("type"));
    for (const char* t : {"text", "checkbox", "radio", "submit", "hidden", "email", "date", "file"})
        EXPECT_TRUE(has(input, t)) << t;
    EXPECT_TRUE(has(HtmlElements::valuesOf(QStringLiteral("a"), QStringLiteral("referrerpolicy")),
                    "no-referrer"));
    EXPECT_TRUE(has(HtmlElements::valuesOf(QStringLiteral("input"), QStringLiteral("autocomplete")),
                    "current-password"));
}

namespace {

// The elements open after tags ("<p><div></div>", text between them dropped), outermost
// first, blank-separated, as given.
std::string openAfter(const QString& tags) {
    // Group 1 is the slash of an end tag, group 2 the name, group 3 a slash just before the >. The
    // attributes are matched lazily, since a greedy match would swallow that last slash: <br/>
    // gives "", "br" and "/". The first > ends a tag even inside quotes, so the cases must not
    // have one in an attribute's value.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][^\\s/>]*)[^>]*?(/?)>"));
    // The stack of open elements, innermost last. It holds views into tags and no copies, so tags
    // must outlive it.
    std::vector<QStringView> open;
    for (auto it = tag.globalMatch(tags); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Cut from tags itself: captured(2) would return a QString that is gone after this
        // statement, leaving a dangling view on the stack. Taking the text as written also keeps
        // its case, so <P><DIV> leaves "DIV".
        const QStringView name = QStringView(tags).mid(m.capturedStart(2), m.capturedLength(2));
        if (m.capturedLength(1))
            HtmlElements::endTag(open, name);
        else
            HtmlElements::startTag(open, name, m.capturedLength(3) > 0);
    }
    QStringList names;
    for (const QStringView e : open)
        names << e.toString();
    return names.join(u' ').toStdString();
}

// One case: the tags fed in, and the names expected to be open after the last of them, "" when
// nothing is.
struct OpenCase {
    const char* tags;
    const char* open;
};

// The check is an EXPECT with the tags as its message, so one failing case is named and the rest
// still run.
void expectOpen(std::initializer_list<OpenCase> cases) {
    for (const OpenCase& c : cases)
        EXPECT_EQ(openAfter(QString::fromLatin1(c.tags)), c.open) << c.tags;
}

} // namespace

// Whatever is open inside the paragraph goes with it: in <p><span><div> the div closes both p and
// span. A void block such as <hr> ends the paragraph too but does not stay open itself, so nothing
// is left.
TEST(OpenElements, AParagraphEndsWhereABlockStarts) {
    expectOpen({
        {"<p>a<div>", "div"},
        {"<p><span><div>", "div"},
        {"<p><table>", "table"},
        {"<p><p>", "p"},
        {"<p><hr>", ""},
        {"<p><ul>", "ul"},
        {"<p><h1>", "h1"},
        {"<p><form>", "form"},
        {"<P><DIV>", "DIV"},
        {"<p><li>", "li"},
        // A <p> does not end inside a button, an object or a cell it is outside of.
        {"<p><button><div>", "p button div"},
        {"<p><object><div>", "p object div"},
        {"<p><table><tr><td><div>", "table tr td div"},
        // Inline content does not end it.
        {"<p><b><img><span>", "p b span"},
        {"<p></p>", ""},
        {"</p>", ""},
        {"<div><p></div>", ""},
        {"<p><span></p>", ""},
    });
}

// A new item closes the one before it along with what is open inside, so <ul><li><div><li> leaves
// "ul li". The search stops at a nested list, which keeps the outer item open in <ul><li><ul><li>.
// End tags are bounded likewise: the </li> in <ul><li><ol></li> does not reach past the ol.
TEST(OpenElements, ListItemsAndDefinitions) {
    expectOpen({
        {"<ul><li>a<li>b", "ul li"},
        {"<ul><li><ul><li>", "ul li ul li"},
        {"<ul><li><div><li>", "ul li"},
        {"<ul><li><span><li>", "ul li"},
        {"<ul><li><p>a</ul>", ""},
        {"<ul><li></li></ul>", ""},
        {"<ul><li><ol></li>", "ul li ol"},
        {"<ol><li><p><li>", "ol li"},
        {"<dl><dt>a<dd>b", "dl dd"},
        {"<dl><dd>a<dt>b", "dl dt"},
        {"<dl><dt><dl><dd>", "dl dt dl dd"},
        {"<dl><dd><p></dd>", "dl"},
    });
}

// A cell, row or section closes its open predecessor with all inside it, but not beyond the
// nearest table, so a table in a cell leaves the outer row alone. Missing levels are not made up:
// <table><td> gives "table td", without the tbody and tr a browser would insert. A second <select>
// acts as an end tag, and a <table> directly in a table replaces it.
TEST(OpenElements, OptionsAndTables) {
    expectOpen({
        {"<select><option>a<option>b", "select option"},
        {"<select><optgroup><option><optgroup>", "select optgroup"},
        {"<select><optgroup><option></optgroup>", "select"},
        {"<select><option></select>", ""},
        {"<select><option><select>", ""},
        {"<table><tr><td>a<td>b", "table tr td"},
        {"<table><tr><td><th>", "table tr th"},
        {"<table><tr><td><tr>", "table tr"},
        {"<table><tr><td><p>a<td>", "table tr td"},
        {"<table><td>", "table td"},
        {"<table><thead><tr><tbody>", "table tbody"},
        {"<table><tbody><tr><td><tfoot>", "table tfoot"},
        {"<table><colgroup><col><col>", "table colgroup"},
        {"<table><caption><p></caption>", "table"},
        {"<table><tr><td></table>", ""},
        {"<table><tr><td></tr>", "table"},
        {"<table><tr><td></td></tr></table>", ""},
        {"<td><tr>", ""}, // no table: ignored
        {"<table><tr><td><table><tr>", "table tr td table tr"},
        {"<table><table>", "table"},
        {"<div><table></div>", "div table"},
        {"<table><tr><td><div></td>", "table tr"},
    });
}

// An end tag that matches nothing is ignored, and a plain one such as </span> does not reach past
// a div. Headings are looser, as </h2> closes an h1. </form> takes out the form alone and leaves
// the div inside it open. A closing slash counts only within svg: <div/> stays open, while <path/>
// and <svg/> do not.
TEST(OpenElements, VoidElementsHeadingsAndOtherEnds) {
    expectOpen({
        {"<br><img src=a><hr><input><meta><link><wbr><area><embed><source><track>", ""},
        {"<BR><IMG SRC=a><image>", ""},
        {"<font><center>", "font center"},
        {"<h1><h2>", "h2"},
        {"<h1></h2>", ""},
        {"<h1><span></h1>", ""},
        {"<div></span>", "div"},
        {"<span><div></span>", "span div"},
        {"<x-widget><span></x-widget>", ""},
        {"<button><button>", "button"},
        {"<form><form>", "form"},
        {"<form><div></form>", "div"},
        {"<html><body><p>", "html body p"},
        {"<html><body><body><html>", "html body"},
        {"<p></body>", "p"},
        {"<ruby>a<rt>b<rt>c", "ruby rt"},
        {"<ruby><rb><rtc><rt><rp>", "ruby rtc rp"},
        {"<script></script>", ""},
        {"<div/>", "div"},
        {"<br/>", ""},
        {"<svg><path/><g></svg>", ""},
        {"<svg><path/>", "svg"},
        {"<svg/>", ""},
    });
}

// The end tag of a formatting element takes out that element and leaves other formatting and
// blocks inside it open: <b><i></b> leaves i, <b><div></b> leaves div. A span is neither, so it
// closes together with the b. A second <a> ends the first in the same way, which is why <a><b><a>
// gives "b a".
TEST(OpenElements, MisnestedFormatting) {
    expectOpen({
        {"<b><i></b>", "i"},
        {"<b><div></b>", "div"},
        {"<b><span></b>", ""},
        {"<a><a>", "a"},
        {"<a><b><a>", "b a"},
        {"<nobr><nobr>", "nobr"},
        {"<b></b>", ""},
        {"</b>", ""},
        {"<b><table></b>", "b table"}, // a table bounds where the end tag looks
        {"<font><p></font>", "p"},
    });
}

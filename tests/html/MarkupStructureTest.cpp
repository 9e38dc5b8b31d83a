// What stands where in a page: the kind of place a position is in, the elements open there by
// the standard's rules of parsing, and the tag a tag pairs with; also on pages far longer than
// the stretch a scan reads first.
#include "MarkupStructure.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A page written with "|" where the position is; the page without it, and the position.
struct Marked {
    TextSource page;
    int pos;
    explicit Marked(const QString& marked)
        : page(QString(marked).remove(QLatin1Char('|'))), pos(int(marked.indexOf(u'|'))) {}
};

QString openNames(const MarkupStructure::Open& open) {
    QStringList names;
    for (const OpenElement& e : open.elements)
        names << e.name;
    return names.join(QLatin1Char(' '));
}

QString replaced(QString s, const char* what, const char* by) {
    return s.replace(QString::fromLatin1(what), QString::fromLatin1(by));
}

QString padding(int characters) {
    // Text with a line break now and then, and no mark-up.
    QString s;
    s.reserve(characters + 80);
    while (s.size() < characters)
        s += QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit\r\n");
    return s;
}

} // namespace

TEST(OpenAtPlace, TheStandardsRulesWhereUsersMeetThem) {
    const struct {
        const char* page;
        const char* open; // outermost first
    } cases[] = {
        // A <p> ends at the next block and at the next <p>.
        {"<p>one<p>two|", "p"},
        {"<div><p>a<div>|", "div div"},
        {"<p>a<ul><li>b|", "ul li"},
        {"<p>a<table>|", "table"},
        {"<p>a<b>bold|", "p b"},
        {"<p>a</p>|", ""},
        // List items and definitions end at the next one.
        {"<ul><li>a<li>b|", "ul li"},
        {"<ul><li>a<ul><li>b|", "ul li ul li"},
        {"<ul><li>a<ul><li>b</ul>|", "ul li"},
        {"<dl><dt>a<dd>b<dt>|", "dl dt"},
        // Options and groups of them.
        {"<select><option>a<option>b|", "select option"},
        {"<select><optgroup><option>a<optgroup>|", "select optgroup"},
        {"<select><option>a</select>|", ""},
        // The parts of a table end the parts before them.
        {"<table><tr><td>a<td>b|", "table tr td"},
        {"<table><tr><td>a<tr>|", "table tr"},
        {"<table><tr><th>a<tbody>|", "table tbody"},
        {"<table><tr><td>a</table>|", ""},
        {"<table><tr><td><p>a</td>|", "table tr"},
        // A cell outside a table is ignored.
        {"<div><td>x|", "div"},
        // Ruby text.
        {"<ruby>a<rt>b<rp>(|", "ruby rp"},
        // Void elements never open, with or without "/>"; a "/>" opens any other.
        {"<p>a<br><img src=x><input><hr>|", ""},
        {"<div>a<br/>b<img/>|", "div"},
        {"<div/>|", "div"},
        {"<svg><circle/>|", "svg"},
        // An end tag ends its element and those inside it.
        {"<div><b>x</div>|", ""},
        {"<div><span><em>x</span>|", "div"},
        {"<b><i>x</b>|", "i"},
        {"<div></span>|", "div"},
        {"<html><body><p>x</body>|", "html"},
        // Comments, declarations, scripts, styles and other raw text hold no tags.
        {"<!DOCTYPE html><div><!-- <p> -->|", "div"},
        {"<div><script>var a = \"<p>\";</script>|", "div"},
        {"<div><script>if (a<b) {|", "div script"},
        {"<style>p > a {}</style><pre>|", "pre"},
        {"<textarea><p></textarea>|", ""},
        {"<title>a <b> c|", "title"},
        {"<div title=\"a>b\"><span a='<p>'>|", "div span"},
        // A tag the page ends inside opens nothing; the position inside it sees what is
        // open before it.
        {"<div><span|", "div"},
        {"<div><span class=\"x|", "div"},
        {"<div><span class=\"x\" |>", "div"},
        // Names in any case, and kept as the page writes them.
        {"<DIV><P>x|", "DIV P"},
        {"<Div></DIV>|", ""},
        {"<my-widget><x-y>|", "my-widget x-y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const Marked m(QString::fromUtf8(c.page));
        const MarkupStructure::Open open = MarkupStructure::openAt(m.page, m.pos);
        EXPECT_EQ(openNames(open), QString::fromUtf8(c.open));
        EXPECT_TRUE(open.whole);
    }
}

TEST(OpenAtPlace, WhereTheirTagsStand) {
    const Marked m(QStringLiteral("<div class=x>\r\n <P>a|"));
    const MarkupStructure::Open open = MarkupStructure::openAt(m.page, m.pos);
    ASSERT_EQ(open.elements.size(), 2u);
    EXPECT_EQ(open.elements[0].tagStart, 0);
    EXPECT_EQ(open.elements[0].nameStart, 1);
    EXPECT_EQ(open.elements[1].tagStart, 16);
    EXPECT_EQ(open.elements[1].name, QStringLiteral("P"));
}

TEST(OpenAtPlace, PagesLongerThanTheFirstLook) {
    const QString far = padding(3 * MarkupStructure::kFirstLook);
    const struct {
        QString page;
        const char* open;
        bool whole;
    } cases[] = {
        // The element opened far back is found by reading farther.
        {QStringLiteral("<div>") + far + QStringLiteral("<b>x</b>|"), "div", true},
        // Comments and scripts longer than the first look, and the stretch read first
        // starting inside them.
        {QStringLiteral("<div><!--") + far + QStringLiteral("<p><p>--><span>|"), "span", false},
        {QStringLiteral("<div><!--") + far + QStringLiteral("<p><p>--><b>x</b>|"), "div", true},
        {QStringLiteral("<script>") + replaced(far, "ipsum", "if(a<b){}") +
             QStringLiteral("</script><em>|"),
         "em", false},
        // An end tag whose start tag lies farther back than the stretch read.
        {QStringLiteral("<p>") + replaced(far, "amet", "<b>x</b>") + QStringLiteral("</p><span>|"),
         "span", false},
        // A table's cells far from its start.
        {QStringLiteral("<table><tr>") + replaced(far, "amet", "<td>x</td>") +
             QStringLiteral("<td>y|"),
         "table tr td", true},
        // An element that ended far back, and nothing open since.
        {QStringLiteral("<ul><li>a</ul>") + far + QStringLiteral("<i>x</i>|"), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.right(30).toStdString());
        const Marked m(c.page);
        const MarkupStructure::Open open = MarkupStructure::openAt(m.page, m.pos);
        EXPECT_EQ(openNames(open), QString::fromUtf8(c.open));
        EXPECT_EQ(open.whole, c.whole);
    }
}

TEST(OpenAtPlace, NoFartherBackThanTheFarthestLook) {
    const Marked m(QStringLiteral("<div>") + padding(MarkupStructure::kFarthestLook + 100) +
                   QStringLiteral("|"));
    const MarkupStructure::Open open = MarkupStructure::openAt(m.page, m.pos);
    EXPECT_TRUE(open.elements.empty());
    EXPECT_FALSE(open.whole);
}

TEST(PlaceKinds, TextTagsCommentsAndRawText) {
    using P = MarkupStructure::Place;
    const struct {
        const char* page;
        P::Kind kind;
    } cases[] = {
        {"a|b", P::Text},
        {"<p>|", P::Text},
        {"|<p>", P::Text},
        {"<|p>", P::StartTag},
        {"<p|>", P::StartTag},
        {"<p class=\"a|\">", P::StartTag},
        {"<p class=\"a>|\">", P::StartTag},
        {"</p| >", P::EndTag},
        {"<div|", P::StartTag},
        {"<!-- a|", P::Comment},
        {"<!-- a --> |", P::Text},
        {"<!|DOCTYPE html>", P::Declaration},
        {"<script>|</script>", P::RawText},
        {"<script>a|</script>", P::RawText},
        {"<script>a</|script>", P::EndTag},
        {"<style>a{}</st|", P::RawText},
        {"<textarea>a|", P::RawText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const Marked m(QString::fromUtf8(c.page));
        EXPECT_EQ(MarkupStructure::placeAt(m.page, m.pos).kind, c.kind);
    }
    // Inside a comment that began longer ago than the first look.
    const Marked inComment(QStringLiteral("<p><!--") + padding(MarkupStructure::kFirstLook * 2) +
                           QStringLiteral("<b>|</b> --> <i>"));
    EXPECT_EQ(MarkupStructure::placeAt(inComment.page, inComment.pos).kind, P::Comment);
    const Marked inScript(QStringLiteral("<script>") + padding(MarkupStructure::kFirstLook * 2) +
                          QStringLiteral("if (a <b|) {}</script>"));
    EXPECT_EQ(MarkupStructure::placeAt(inScript.page, inScript.pos).kind, P::RawText);
}

namespace {

// The pair of the tag whose text starts with "<" at the n'th (from 0) place where the page
// holds tag, as "start..end" texts; "" when it has none.
struct PairSeen {
    bool found = false;
    QString start, end;
    int elementEnd = -1;
};

PairSeen pairOf(const TextSource& page, const QString& tag, int n = 0) {
    int at = -1;
    for (int i = 0; i <= n; ++i)
        at = int(page.text().indexOf(tag, at + 1));
    PairSeen seen;
    const std::optional<HtmlToken> t = MarkupStructure::tagAt(page, at + 1);
    if (!t)
        return seen;
    const std::optional<MarkupStructure::Pair> pair = MarkupStructure::pairOf(page, *t);
    if (!pair)
        return seen;
    seen.found = true;
    seen.start = page.text().mid(pair->start.start, pair->start.end - pair->start.start);
    if (pair->end)
        seen.end = page.text().mid(pair->end->start, pair->end->end - pair->end->start);
    seen.elementEnd = pair->elementEnd;
    return seen;
}

} // namespace

TEST(PairedTags, AStartTagAndTheEndTagThatEndsIt) {
    const struct {
        const char* page;
        const char* tag; // the tag looked at: the first place the page holds this text
        int n;
        const char* start; // its pair; "" for none
        const char* end;
    } cases[] = {
        {"<div>a<span>b</span></div>", "<div", 0, "<div>", "</div>"},
        {"<div>a<span>b</span></div>", "</div", 0, "<div>", "</div>"},
        {"<div>a<span>b</span></div>", "</span", 0, "<span>", "</span>"},
        {"<div><div>a</div></div>", "<div", 1, "<div>", "</div>"},
        {"<div><div>a</div></div>", "</div", 1, "<div>", "</div>"},
        {"<DIV class=\"a>b\">x</div >", "<DIV", 0, "<DIV class=\"a>b\">", "</div >"},
        {"<ul><li>a</li><li>b</ul>", "<li", 0, "<li>", "</li>"},
        // Ended unclosed: the pair has no end tag.
        {"<p>a<p>b</p>", "<p", 0, "<p>", ""},
        {"<p>a<p>b</p>", "</p", 0, "<p>", "</p>"},
        {"<ul><li>a<li>b</ul>", "<li", 1, "<li>", ""},
        // Misnested formatting: each end tag its own start tag.
        {"<b><i>x</b>y</i>", "<i", 0, "<i>", "</i>"},
        {"<b><i>x</b>y</i>", "</b", 0, "<b>", "</b>"},
        // The end tag of a script or style is found past what looks like tags inside.
        {"<script>x = \"</div>\";</script>", "<script", 0, "<script>", "</script>"},
        {"<div><!-- </div> --></div>", "<div", 0, "<div>", "</div>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " at " + c.tag);
        const TextSource page(QString::fromUtf8(c.page));
        const PairSeen seen = pairOf(page, QString::fromUtf8(c.tag), c.n);
        EXPECT_TRUE(seen.found);
        EXPECT_EQ(seen.start, QString::fromUtf8(c.start));
        EXPECT_EQ(seen.end, QString::fromUtf8(c.end));
    }
}

TEST(PairedTags, NoneForVoidIgnoredAndStrayTags) {
    for (const char* page : {"<br>", "<p>a<br/>b", "</p>", "<div></span></div>", "<img src=x>"}) {
        SCOPED_TRACE(page);
        const TextSource source(QString::fromUtf8(page));
        const QString text = source.text();
        const QString tag = text.contains(u"</span") ? QStringLiteral("</span")
                            : text.contains(u"<br")  ? QStringLiteral("<br")
                            : text.contains(u"<img") ? QStringLiteral("<img")
                                                     : QStringLiteral("</p");
        EXPECT_FALSE(pairOf(source, tag).found);
    }
    // Inside a comment there is no tag at all.
    const TextSource comment(QStringLiteral("<!-- <b>x</b> -->"));
    EXPECT_FALSE(MarkupStructure::tagAt(comment, 6));
}

TEST(PairedTags, WhereTheElementEnds) {
    const TextSource page(QStringLiteral("<p>a<p>b<div>c</div>"));
    EXPECT_EQ(pairOf(page, QStringLiteral("<p")).elementEnd, 4);    // at the second <p>
    EXPECT_EQ(pairOf(page, QStringLiteral("<p"), 1).elementEnd, 8); // at the <div>
    EXPECT_EQ(pairOf(page, QStringLiteral("<div")).elementEnd, page.length());
    // Never ended: to the page's end.
    const TextSource open(QStringLiteral("<div>abc"));
    EXPECT_EQ(pairOf(open, QStringLiteral("<div")).elementEnd, open.length());
}

TEST(PairedTags, FarApartAndBeyondTheFarthestLook) {
    const QString far = padding(3 * MarkupStructure::kFirstLook);
    const TextSource page(QStringLiteral("<div>") + far + QStringLiteral("</div>"));
    const PairSeen fromStart = pairOf(page, QStringLiteral("<div"));
    EXPECT_EQ(fromStart.end, QStringLiteral("</div>"));
    const PairSeen fromEnd = pairOf(page, QStringLiteral("</div"));
    EXPECT_EQ(fromEnd.start, QStringLiteral("<div>"));

    const TextSource tooFar(QStringLiteral("<div>") + padding(MarkupStructure::kFarthestLook + 10) +
                            QStringLiteral("</div>"));
    const PairSeen start = pairOf(tooFar, QStringLiteral("<div"));
    EXPECT_TRUE(start.found);
    EXPECT_EQ(start.end, QString());
    EXPECT_EQ(start.elementEnd, -1);
    EXPECT_FALSE(pairOf(tooFar, QStringLiteral("</div")).found);
}

TEST(PairedTags, TheElementAroundAPlace) {
    const Marked m(QStringLiteral("<div><p>a<b>x|y</b></p></div>"));
    const std::optional<MarkupStructure::Pair> e = MarkupStructure::elementAt(m.page, m.pos);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->start.start, 9);
    ASSERT_TRUE(e->end);
    EXPECT_EQ(m.page.text().mid(e->end->start, 4), QStringLiteral("</b>"));
    EXPECT_FALSE(MarkupStructure::elementAt(TextSource(QStringLiteral("plain")), 2));
}

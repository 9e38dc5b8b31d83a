// MarkupColours: what each character of a line is to a browser, line after line, and colours
// from the palette that can be read on a light and on a dark Base.
#include "MarkupColours.h"
#include "Contrast.h"

#include <QPalette>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One letter a character: x text, t tag, n tag name, a attribute, v value, c comment,
// r character reference. The spans must cover the line back to back.
std::string kindsOf(const QString& line, const std::vector<LineSpan>& spans) {
    static const char letters[] = "xtnavcr";
    std::string kinds;
    int next = 0;
    for (const LineSpan& s : spans) {
        EXPECT_EQ(s.start, next) << "a gap or an overlap before " << s.start;
        EXPECT_GT(s.length, 0);
        kinds.append(size_t(s.length), letters[s.colour]);
        next = s.start + s.length;
    }
    EXPECT_EQ(next, line.size()) << "the spans do not reach the line's end";
    for (size_t k = 1; k < spans.size(); ++k)
        EXPECT_NE(spans[k - 1].colour, spans[k].colour) << "neighbours of one kind at " << k;
    return kinds;
}

struct Line {
    const char* text;
    const char* kinds;
};

// Scans the lines one after another from the page's start, as the page does.
void expectLines(std::initializer_list<Line> lines) {
    int state = MarkupColours::pageStart;
    int number = 0;
    for (const Line& l : lines) {
        const QString text = QString::fromUtf8(l.text);
        SCOPED_TRACE(testing::Message() << "line " << number++ << ": " << l.text);
        std::vector<LineSpan> spans;
        state = MarkupColours::scanLine(state, text, &spans);
        EXPECT_EQ(kindsOf(text, spans), l.kinds);
    }
}

// Scans the lines as the whole page: the last one ends it. The states each line ends in are
// those of the lines scanned as if more followed.
void expectPage(std::initializer_list<Line> lines) {
    int state = MarkupColours::pageStart;
    int number = 0;
    for (const Line& l : lines) {
        const QString text = QString::fromUtf8(l.text);
        const bool last = number == int(lines.size()) - 1;
        SCOPED_TRACE(testing::Message() << "line " << number++ << ": " << l.text);
        std::vector<LineSpan> spans;
        const int end = MarkupColours::scanLine(state, text, &spans, last);
        EXPECT_EQ(kindsOf(text, spans), l.kinds);
        state = MarkupColours::scanLine(state, text, nullptr);
        EXPECT_EQ(end, state);
    }
}

} // namespace

TEST(MarkupScanner, TagsNamesAttributesAndValues) {
    expectLines({{"<a href=\"x\">link</a>", //
                  "tntaaaatvvvtxxxxttnt"}});
    expectLines({{"<br/><br /><hr noshade>", //
                  "tnntttnnttttnntaaaaaaat"}});
    // A < or a quote inside an unquoted value is part of it; a > ends it.
    expectLines({{"<a title=\"a<b\" x=1<2>", //
                  "tntaaaaatvvvvvtatvvvt"}});
    expectLines({{"<a title='a>b'>c", //
                  "tntaaaaatvvvvvtx"}});
    expectLines({{"<td width=50% class=x&amp;y>", //
                  "tnntaaaaatvvvtaaaaatvrrrrrvt"}});
    // An attribute's name ends at =; a value that never comes leaves the tag open.
    expectLines({{"<p a= >b", //
                  "tntatttx"}});
    expectLines({{"</p ></>", //
                  "ttnttttt"}});
}

TEST(MarkupScanner, TagsAndQuotedValuesRunOverLines) {
    expectLines({{"<img src=\"a.gif\"", //
                  "tnnntaaatvvvvvvv"},
                 {"     alt='x' width=3>x", //
                  "tttttaaatvvvtaaaaatvtx"}});
    // The = of an attribute on the next line.
    expectLines({{"<a href", //
                  "tntaaaa"},
                 {"=\"x\">y", //
                  "tvvvtx"}});
    // An unterminated quote takes everything up to the next one, tags and all.
    expectLines({{"<a title=\"one>", //
                  "tntaaaaatvvvvv"},
                 {"<b>two</b>", //
                  "vvvvvvvvvv"},
                 {"three\">b", //
                  "vvvvvvtx"}});
}

TEST(MarkupScanner, Comments) {
    expectLines({{"<!-- -- -->x", //
                  "cccccccccccx"}});
    expectLines({{"<!-- a -- b --!> c", //
                  "ccccccccccccccccxx"}});
    // <!--> and <!---> end where they start.
    expectLines({{"<!-->x<!--->y", //
                  "cccccxccccccx"}});
    expectLines({{"a <!-- one", //
                  "xxcccccccc"},
                 {"<b> two", //
                  "ccccccc"},
                 {"-- -->&lt;<i>", //
                  "ccccccrrrrtnt"}});
    // What a browser takes for a comment, up to the first >.
    expectLines({{"<?xml version=\"1.0\"?><!x><![CDATA[a]]>b", //
                  "ccccccccccccccccccccccccccccccccccccccx"}});
    expectLines({{"</ x>y</", //
                  "cccccxcc"},
                 {"z>", //
                  "cc"}});
}

TEST(MarkupScanner, Declarations) {
    expectLines({{"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", //
                  "ttnnnnnnnttttttttttttttttttttttttttttttttttttttttt"}});
    expectLines({{"<!doctype html", //
                  "ttnnnnnnnttttt"},
                 {" SYSTEM \"a>b", //
                  "tttttttttttx"}});
}

TEST(MarkupScanner, ScriptAndStyleContentIsNoMarkup) {
    expectLines({{"<script>if (a<b && c>d) x=\"</p>\";</script>x", //
                  "tnnnnnntxxxxxxxxxxxxxxxxxxxxxxxxxttnnnnnntx"}});
    expectLines({{"<SCRIPT type=\"text/javascript\"", //
                  "tnnnnnntaaaatvvvvvvvvvvvvvvvvv"},
                 {">var s = \"<!--\";</scripty>", //
                  "txxxxxxxxxxxxxxxxxxxxxxxxx"},
                 {"</Script >&amp;", //
                  "ttnnnnnnttrrrrr"}});
    expectLines({{"<style>p > a { }</style >", //
                  "tnnnnntxxxxxxxxxttnnnnntt"}});
    // A script that closes itself in the tag is still one to a browser.
    expectLines({{"<script src=x />a<b>", //
                  "tnnnnnntaaatvtttxxxx"},
                 {"</script>", //
                  "ttnnnnnnt"}});
    // The content of a textarea or title knows references but no tags.
    expectLines({{"<title><b>&amp;</title>", //
                  "tnnnnntxxxrrrrrttnnnnnt"}});
}

TEST(MarkupScanner, CharacterReferences) {
    expectLines({{"&amp;&#169;&#x41;&#65x", //
                  "rrrrrrrrrrrrrrrrrrrrrx"}});
    // An & that starts no reference is text.
    expectLines({{"a & b && &#; &#x; &; &name =&", //
                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}});
    expectLines({{"x<3 a < b", //
                  "xxxxxxxxx"}});
    expectLines({{"<a href=\"?a=1&copy=2&lt;\">", //
                  "tntaaaatvvvvvvvvvvvvrrrrvt"}});
}

TEST(MarkupScanner, LegacyReferencesWithoutTheirSemicolon) {
    // A browser reads the old names without ";", and the longest name a text starts with.
    expectLines({{"&nbsp;&nbsp &copy 2024 &AMP x", //
                  "rrrrrrrrrrrxrrrrrxxxxxxrrrrxx"}});
    expectLines({{"&notit; &notin; &noti", //
                  "rrrrxxxxrrrrrrrxrrrrx"}});
    // No name of the standard's, with ";" or without.
    expectLines({{"&foo; &rarr &Amp;", //
                  "xxxxxxxxxxxxxxxxx"}});
    // In a value, a legacy name followed by =, a letter or a digit is text: a query string.
    expectLines({{"<a href=\"?x=1&copy=2&copy;&amp\">", //
                  "tntaaaatvvvvvvvvvvvvrrrrrrrrrrvt"}});
    expectLines({{"<a title=&copy2 alt=&copy-2>", //
                  "tntaaaaatvvvvvvtaaatrrrrrvvt"}});
    expectLines({{"<h a=\"&noti;\">", //
                  "tntatvvvvvvvvt"}});
    expectLines({{"<title>&copy 2024&nbsp;</title>", //
                  "tnnnnntrrrrrxxxxxrrrrrrttnnnnnt"}});
}

TEST(MarkupScanner, AScriptsTextEscapedByACommentHidesItsInnerScript) {
    // After "<!--" a "<script>" starts a stretch in which "</script>" is text, up to its own.
    expectLines({{"<script><!-- <script> </script> --></script>x", //
                  "tnnnnnntxxxxxxxxxxxxxxxxxxxxxxxxxxxttnnnnnntx"}});
    expectLines({{"<script><!--", //
                  "tnnnnnntxxxx"},
                 {"document.write('<script src=a.js>", //
                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                 {"</script>');", //
                  "xxxxxxxxxxxx"},
                 {"// --></script>x", //
                  "xxxxxxttnnnnnntx"}});
    // Within the escape but outside an inner script the end tag ends the script.
    expectLines({{"<script><!-- a </script>b", //
                  "tnnnnnntxxxxxxxttnnnnnntx"}});
    // "<!-->" ends the escape it starts; "<scripts>" starts no inner script; "-->" ends one.
    expectLines({{"<script><!--><script></script>x", //
                  "tnnnnnntxxxxxxxxxxxxxttnnnnnntx"}});
    expectLines({{"<script><!-- <scripts> </script>x", //
                  "tnnnnnntxxxxxxxxxxxxxxxttnnnnnntx"}});
    expectLines({{"<script><!--<script>--></script>x", //
                  "tnnnnnntxxxxxxxxxxxxxxxttnnnnnntx"}});
    // A line break between "--" and ">" ends no escape; one after "<script" starts the inner
    // script as a blank would.
    expectLines({{"<script><!--<script>--", //
                  "tnnnnnntxxxxxxxxxxxxxx"},
                 {"></script>x", //
                  "xxxxxxxxxxx"}});
    expectLines({{"<script><!-- <script", //
                  "tnnnnnntxxxxxxxxxxxx"},
                 {"</script>", //
                  "xxxxxxxxx"},
                 {"</SCRIPT>x", //
                  "ttnnnnnntx"}});
}

TEST(MarkupScanner, WhatThePagesEndCutsOffIsText) {
    // "</" with a line after it starts a comment, at the page's end it is text.
    expectLines({{"a</", "xcc"}});
    expectPage({{"a</", "xxx"}});
    expectPage({{"a</", "xcc"}, {"b>c", "ccx"}});
    // An end tag of raw text without its > : a tag before a line break, text at the end.
    expectLines({{"<xmp>foo</xmp", "tnnntxxxttnnn"}});
    expectPage({{"<xmp>foo</xmp", "tnnntxxxxxxxx"}});
    expectPage({{"<title>a</title", "tnnnnntxxxxxxxx"}});
    expectPage({{"<script>a</script", "tnnnnnntxxxxxxxxx"}});
    expectPage({{"<textarea>", "tnnnnnnnnt"}, {"a&amp;</textarea", "xrrrrrxxxxxxxxxx"}});
    // What a browser drops at the end (a tag cut off) keeps its colours; so does the rest.
    expectPage({{"<p>a</p", "tntxttn"}});
    expectPage({{"<xmp>a</xmp>", "tnnntxttnnnt"}});
}

TEST(MarkupScanner, AMegabyteLine) {
    // Minified pages put everything on one line; a quadratic scan would never finish.
    const QString unit = QStringLiteral("<a href=\"x\">t&amp;</a><!-- c -->");
    const std::string unitKinds = "tntaaaatvvvtxrrrrrttntcccccccccc";
    ASSERT_EQ(unit.size(), int(unitKinds.size()));
    const int repeats = 1000 * 1000 / int(unit.size());
    const QString line = unit.repeated(repeats);
    std::vector<LineSpan> spans;
    EXPECT_EQ(MarkupColours::scanLine(MarkupColours::pageStart, line, &spans),
              MarkupColours::pageStart);
    std::string expected;
    for (int i = 0; i < repeats; ++i)
        expected += unitKinds;
    EXPECT_EQ(kindsOf(line, spans), expected);
    // One quote left open: the rest of the line is the value, and so is the next line.
    const QString open = QStringLiteral("<p class='") + line;
    spans.clear();
    const int state = MarkupColours::scanLine(MarkupColours::pageStart, open, &spans);
    ASSERT_GT(spans.size(), 5u);
    EXPECT_EQ(spans[5].start, 9);
    for (size_t k = 5; k < spans.size(); ++k)
        ASSERT_TRUE(spans[k].colour == MarkupColours::Value ||
                    spans[k].colour == MarkupColours::Reference)
            << k;
    spans.clear();
    MarkupColours::scanLine(state, QStringLiteral("a'>"), &spans);
    EXPECT_EQ(kindsOf(QStringLiteral("a'>"), spans), "vvt");
}

namespace {

// How far apart two colours look, by the "redmean" weighting of their RGB distance (the eye
// tells greens apart best, and blues better among reds than among greens): up to about 765;
// colours 60 apart are plainly two, and under 40 they pass for one at a glance.
double difference(const QColor& a, const QColor& b) {
    const double redMean = (a.red() + b.red()) / 2.0;
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return std::sqrt((2 + redMean / 256) * dr * dr + 4 * dg * dg +
                     (2 + (255 - redMean) / 256) * db * db);
}

QPalette scheme(const char* base, const char* text, const char* link, const char* visited) {
    QPalette p;
    p.setColor(QPalette::Base, QColor(base));
    p.setColor(QPalette::Text, QColor(text));
    p.setColor(QPalette::Link, QColor(link));
    p.setColor(QPalette::LinkVisited, QColor(visited));
    return p;
}

} // namespace

// Every kind's colour on palette: text the palette's own, the others readable on its Base,
// and no two of them (text among them) near one another.
void expectReadableAndApart(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QList<QColor> colours = MarkupColours().colours(palette);
    ASSERT_EQ(colours.size(), int(MarkupColours::KindCount));
    EXPECT_EQ(colours[MarkupColours::Text], palette.color(QPalette::Text));
    for (int k = 0; k < MarkupColours::KindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(contrastRatio(colours[k], base), k == MarkupColours::Comment ? 3.0 : 4.5);
        for (int other = 0; other < k; ++other)
            EXPECT_GE(difference(colours[k], colours[other]), 60.0)
                << colours[k].name().toStdString() << " is near " << other << "'s "
                << colours[other].name().toStdString();
    }
}

TEST(MarkupPalette, EveryKindReadableAndPlainlyItsOwnOnLightAndDark) {
    struct Case {
        const char* name;
        QPalette palette;
    };
    const Case cases[] = {
        {"light", scheme("#ffffff", "#000000", "#0000ff", "#ff00ff")},
        {"dark", scheme("#232629", "#eff0f1", "#2980b9", "#7f8c8d")},
        // A dark scheme that keeps the light scheme's link colours.
        {"dark, light links", scheme("#101010", "#f0f0f0", "#0000ff", "#ff00ff")},
        // Every role grey: the hues must come from somewhere else.
        {"grey", scheme("#f0f0f0", "#202020", "#505050", "#505050")},
        // qt6ct's airy and darker: a visited link red, where a turn of the link's blue lands.
        {"airy", scheme("#c8c8c8", "#000000", "#0986d3", "#a70b06")},
        {"darker", scheme("#3d3d3d", "#ffffff", "#0986d3", "#a70b06")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectReadableAndApart(c.palette);
    }
}

// Whatever hue a scheme gives its links, and whether its visited links share it or not.
TEST(MarkupPalette, KindsApartForEveryLinkHue) {
    for (const bool dark : {false, true}) {
        for (int hue = 0; hue < 360; hue += 10) {
            const QColor link = QColor::fromHsl(hue, 200, dark ? 150 : 100);
            for (const QColor& visited : {link, QColor::fromHsl((hue + 90) % 360, 200, 110)}) {
                SCOPED_TRACE(std::string(dark ? "dark " : "light ") + link.name().toStdString() +
                             " " + visited.name().toStdString());
                QPalette p = scheme(dark ? "#202020" : "#ffffff", dark ? "#f0f0f0" : "#000000",
                                    "#000000", "#000000");
                p.setColor(QPalette::Link, link);
                p.setColor(QPalette::LinkVisited, visited);
                expectReadableAndApart(p);
            }
        }
    }
}

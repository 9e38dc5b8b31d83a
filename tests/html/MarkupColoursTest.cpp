// MarkupColours: what each character of a line is to a browser, line after line.
#include "MarkupColours.h"

#include <QString>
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

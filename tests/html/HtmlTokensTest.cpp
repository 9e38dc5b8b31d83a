// A page's text cut up as a browser's tokenizer cuts it: tags with their attributes, comments,
// declarations, and the content of the elements that hold no mark-up.
#include "HtmlTokens.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Each token as a word: <name, </name, <name/ (self-closing), !comment, ?declaration,
// raw:text; a "…" after one the text ends inside.
QString tokens(const QString& text) {
    QStringList out;
    HtmlTokenizer scan(text);
    HtmlToken t;
    while (scan.next(t)) {
        QString word;
        const QString body = text.mid(t.start, t.end - t.start);
        switch (t.kind) {
        case HtmlToken::StartTag:
            word = QLatin1Char('<') + t.name(text).toString() +
                   (t.selfClosing ? QStringLiteral("/") : QString());
            break;
        case HtmlToken::EndTag:
            word = QStringLiteral("</") + t.name(text).toString();
            break;
        case HtmlToken::Comment:
            word = QLatin1Char('!') + body;
            break;
        case HtmlToken::Declaration:
            word = QLatin1Char('?') + body;
            break;
        case HtmlToken::RawText:
            word = t.name(text).toString() + QLatin1Char(':') + body;
            break;
        }
        if (!t.closed)
            word += QStringLiteral("…");
        out << word;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(HtmlTokens, AsABrowsersTokenizerCutsThem) {
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"<p>a<br/>b</p>", "<p <br/ </p"},
        {"<P CLASS=x>A</P >", "<P </P"},
        // A ">" inside a quoted value does not end the tag; one in an unquoted value does.
        {"<a title=\"x>y\" href=z>t</a>", "<a </a"},
        {"<a title='it\"s>'>t</a>", "<a </a"},
        {"<a href=x>y>z</a>", "<a </a"},
        {"<div/>x<img/>", "<div/ <img/"},
        {"<br / >", "<br"},
        // No tag: a "<" before anything but a letter, "/" or "!" or "?".
        {"a < b <3 <= c", ""},
        {"</>x", ""},
        {"x</", ""},
        {"<!-- <p> -->x", "!<!-- <p> -->"},
        {"<!---->", "!<!---->"},
        {"<!-->x", "!<!-->"},
        {"<!--->x", "!<!--->"},
        {"<!-- a -- b --!>c", "!<!-- a -- b --!>"},
        {"<!-- never ended <p>", "!<!-- never ended <p>…"},
        {"<!DOCTYPE html><html>", "?<!DOCTYPE html> <html"},
        {"<?xml version=\"1.0\"?><p>", "?<?xml version=\"1.0\"?> <p"},
        {"</ p>x", "?</ p>"},
        {"<!x>", "?<!x>"},
        // The content of script, style, textarea, title and the other raw elements.
        {"<script>if (a<b) x=\"</p>\";</script>", "<script script:if (a<b) x=\"</p>\"; </script"},
        {"<SCRIPT>x</Script >", "<SCRIPT SCRIPT:x </Script"},
        {"<script>x</scriptx></script>", "<script script:x</scriptx> </script"},
        // A script's text escaped by "<!--" keeps a script's end tag inside an inner script.
        {"<script><!-- document.write(\"<script></script>\") --></script><p>",
         "<script script:<!-- document.write(\"<script></script>\") --> </script <p"},
        {"<script><!-- x </script><p>", "<script script:<!-- x  </script <p"},
        {"<script><!-- <script> --></script><p>", "<script script:<!-- <script> --> </script <p"},
        {"<script><!-- <script> </script><p>", "<script script:<!-- <script> </script><p>…"},
        {"<style>p{}</style><p>", "<style style:p{} </style <p"},
        {"<textarea><b>&amp;</textarea>", "<textarea textarea:<b>&amp; </textarea"},
        {"<title>a<b></title>", "<title title:a<b> </title"},
        {"<xmp><p></xmp>", "<xmp xmp:<p> </xmp"},
        {"<script></script>", "<script script: </script"},
        {"<plaintext><p></plaintext>", "<plaintext plaintext:<p></plaintext>…"},
        {"<script>never ended", "<script script:never ended…"},
        // A start tag the text ends inside opens nothing, so no raw text follows it.
        {"<script src=\"x", "<script…"},
        {"<div class=\"a>b", "<div…"},
        // Not raw text to the editor: noscript's content is written for browsers without
        // scripts.
        {"<noscript><p></noscript>", "<noscript <p </noscript"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(QString::fromUtf8(c.text)), QString::fromUtf8(c.tokens));
    }
}

TEST(HtmlTokens, AttributesWithTheirValues) {
    const QString text =
        QStringLiteral("<input type=text value=\"a b\" disabled\r\n x='1' =odd data-x = y >");
    HtmlTokenizer scan(text);
    HtmlToken t;
    ASSERT_TRUE(scan.next(t));
    QStringList seen;
    for (const HtmlAttribute& a : HtmlTokenizer::attributes(text, t)) {
        QString word = a.name(text).toString();
        if (a.equals >= 0)
            word += QLatin1Char('=') + (a.quote ? QString(QChar(a.quote)) : QString()) +
                    text.mid(a.valueStart, a.valueEnd - a.valueStart);
        seen << word;
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')),
              QStringLiteral("type=text value=\"a b disabled x='1 =odd data-x=y"));
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.end, text.size());

    // A value the text ends inside runs to its end.
    const QString open = QStringLiteral("<a href=\"x.htm");
    HtmlTokenizer again(open);
    ASSERT_TRUE(again.next(t));
    const std::vector<HtmlAttribute> attributes = HtmlTokenizer::attributes(open, t);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_FALSE(attributes[0].valueClosed);
    EXPECT_EQ(attributes[0].valueEnd, open.size());
    EXPECT_FALSE(t.closed);
}

TEST(HtmlTokens, AScanFromInsideACommentSeesItsEnd) {
    // The scan starts at the text's second half, inside the comment.
    const QString text = QStringLiteral("<!-- <div> x --> <p>");
    HtmlTokenizer scan(text, 5);
    HtmlToken t;
    ASSERT_TRUE(scan.next(t));
    EXPECT_EQ(t.name(text), QStringLiteral("div"));
    EXPECT_FALSE(scan.passedCommentEnd());
    ASSERT_TRUE(scan.next(t));
    EXPECT_EQ(t.name(text), QStringLiteral("p"));
    EXPECT_TRUE(scan.passedCommentEnd());
    EXPECT_FALSE(scan.next(t));
}

// Characters to references and back, of a selection and of a whole page's text.
#include "ReferenceConversion.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString applied(const QString& page, const ConvertedPage& c) {
    QString out = page;
    if (c.count)
        out.replace(c.start, c.end - c.start, c.text);
    return out;
}

} // namespace

TEST(ReferenceConversion, ASelectionToReferences) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"a<b & \"c\" 'd'", "a&lt;b &amp; &quot;c&quot; 'd'"},
        // Named where the standard has a name, the HTML 4 one where there is one.
        {"caf\u00e9 \u2014 \u00a0\u00a9", "caf&eacute; &mdash; &nbsp;&copy;"},
        {"\u20ac \u2013 \u201cq\u201d", "&euro; &ndash; &ldquo;q&rdquo;"},
        // Else by number; a character outside the basic plane is one reference.
        {"\U0001F600 \u0378x", "&#128512; &#888;x"},
        {"line\r\nbreak\ttab", "line\r\nbreak\ttab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReferenceConversion::toReferences(u(c.text)), u(c.written));
    }
}

TEST(ReferenceConversion, ASelectionToCharacters) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"caf&eacute; &#233;&#xE9;&#XE9;", "caf\u00e9 \u00e9\u00e9\u00e9"},
        {"&nbsp;&copy;&NotEqualTilde;&fjlig;", "\u00a0\u00a9\u2242\u0338fj"},
        // Mark-up characters stay references, in every spelling.
        {"&lt;&gt;&amp;&quot;&LT;&AMP;&#60;&#x3e;&#38;&#34;",
         "&lt;&gt;&amp;&quot;&LT;&AMP;&#60;&#x3e;&#38;&#34;"},
        // The numbers 128 to 159 are windows-1252's characters to a browser.
        {"&#150;&#x80;&#153;", "\u2013\u20ac\u2122"},
        // Control characters, and numbers that are no character, stay as they are written.
        {"&#0;&#9;&#10;&#13;&Tab;&NewLine;&#127;&#129;&#xD800;&#x110000;&#99999999999;",
         "&#0;&#9;&#10;&#13;&Tab;&NewLine;&#127;&#129;&#xD800;&#x110000;&#99999999999;"},
        // Without their ";", or unknown, they are left alone.
        {"&copy 2024 &eacute &#233 &unknown; & amp; &;",
         "&copy 2024 &eacute &#233 &unknown; & amp; &;"},
        {"&amp;eacute;", "&amp;eacute;"},
        {"&#x1F600;", "\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReferenceConversion::toCharacters(u(c.text)), u(c.written));
    }
}

TEST(ReferenceConversion, APagesTextAloneToReferences) {
    const QString page =
        u("<p title=\"\u00e9\">\u00e9 & <b>\u00fc</b></p><!-- \u00e9 -->"
          "<script>s = \"\u00e9\";</script><style>q{content:\"\u00e9\"}</style>"
          "<textarea>\u00e9</textarea><title>\u00e9</title><xmp>\u00e9</xmp>\u00e9");
    const ConvertedPage c = ReferenceConversion::pageToReferences(page);
    EXPECT_EQ(c.count, 5);
    EXPECT_EQ(applied(page, c),
              u("<p title=\"\u00e9\">&eacute; & <b>&uuml;</b></p><!-- \u00e9 -->"
                "<script>s = \"\u00e9\";</script><style>q{content:\"\u00e9\"}</style>"
                "<textarea>&eacute;</textarea><title>&eacute;</title><xmp>\u00e9</xmp>&eacute;"));
    // A tag the page ends inside is no text.
    const QString open = u("\u00e9<img alt=\"\u00e9");
    EXPECT_EQ(applied(open, ReferenceConversion::pageToReferences(open)),
              u("&eacute;<img alt=\"\u00e9"));
    EXPECT_EQ(ReferenceConversion::pageToReferences(u("<p>plain</p>")).count, 0);
}

TEST(ReferenceConversion, APagesTextAloneToCharacters) {
    const QString page = u("<a title=\"&eacute;\">&eacute;&lt;</a><!-- &eacute; -->"
                           "<style>p{content:\"&eacute;\"}</style><title>&copy;</title>&#233;");
    const ConvertedPage c = ReferenceConversion::pageToCharacters(page);
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(applied(page, c),
              u("<a title=\"&eacute;\">\u00e9&lt;</a><!-- &eacute; -->"
                "<style>p{content:\"&eacute;\"}</style><title>\u00a9</title>\u00e9"));
}

TEST(ReferenceConversion, PositionsFollowTheConversion) {
    const QString page = u("a\u00e9b\u00e9c");
    const ConvertedPage c = ReferenceConversion::pageToReferences(page);
    ASSERT_EQ(c.count, 2);
    EXPECT_EQ(c.start, 1);
    EXPECT_EQ(c.end, 4);
    const int grown = int(QStringLiteral("&eacute;").size()) - 1;
    EXPECT_EQ(c.map(0), 0);
    EXPECT_EQ(c.map(1), 1);             // before the first
    EXPECT_EQ(c.map(2), 1 + grown + 1); // after it
    EXPECT_EQ(c.map(3), 2 + grown + 1); // before the second
    EXPECT_EQ(c.map(5), 5 + 2 * grown); // the end
}

// Links and images against the files of a fixture folder, and the tags they are read from.
#include "LinkCheck.h"
#include "CheckText.h"
#include "TagWalk.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the link checker and the tag reader against known pages. The link tests build a CheckText
// from the fixture page or an inline string, pass it with a folder to LinkCheck::check, and
// compare the messages by text and place. The folder decides the outcome: the fixture's, a
// temporary one, or an empty string for a page with no place on disk. The last test collects what
// TagWalk::walk hands its callback and checks decoded values against positions in the raw source.
const QString kFolder = QStringLiteral(KEDO_TEST_DATA "/links");

CheckText fixture() {
    return CheckText::fromPage(QString::fromUtf8(readAll(kFolder + QStringLiteral("/page.html"))));
}

// Cuts the marked stretch out of the raw page line, so a test compares a message's place with the
// source as written, entities undecoded.
QString placeText(const CheckText& page, const CheckMessage& m) {
    return page.line(m.line).sliced(m.from, m.length).toString();
}

// The table is in the order the messages must come, since both are walked by one index. Place and
// text differ where the value is decoded: "gone&amp;more.html" is marked, "gone&more.html" is
// reported. A value broken over two lines is marked only on its first, hence "multi".
TEST(LinkCheck, EveryFaultOfTheFixtureAndNothingElse) {
    const struct {
        const char* at;   // the value as it stands in the page, where the message is
        const char* text; // the message
    } expected[] = {
        {"missing.css", "No file \"missing.css\""},
        {"#nowhere", "No element has the id \"nowhere\""},
        {"#Old", "No element has the id \"Old\""},
        {"gone.html", "No file \"gone.html\""},
        {"pic.png", "The image is 16 \u00d7 8 pixels, not 20 \u00d7 8"},
        {"sub/dot.gif", "The image is 5 \u00d7 5 pixels, not 5 \u00d7 6"},
        {"missing.png", "No file \"missing.png\""},
        {"gone&amp;more.html", "No file \"gone&more.html\""},
        {"unquoted.html", "No file \"unquoted.html\""},
        {"multi", "No file \"multi\nline.html\""},
        {"#nowhere%20else", "No element has the id \"nowhere else\""},
    };
    const CheckText page = fixture();
    const std::vector<CheckMessage> found = LinkCheck::check(page, kFolder);
    // Stops the test on a differing count, as the loop indexes expected by found's size.
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].kind, CheckMessage::Link);
        EXPECT_EQ(found[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(placeText(page, found[i]), QString::fromUtf8(expected[i].at)) << i;
        EXPECT_EQ(found[i].column, found[i].from);
    }
}

TEST(LinkCheck, APageNeverSavedHasOnlyItsFragmentsChecked) {
    const CheckText page = fixture();
    for (const CheckMessage& m : LinkCheck::check(page, QString()))
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("No element"))) << m.text.toStdString();
    // The three are #nowhere, #Old and #nowhere%20else from the table above.
    EXPECT_EQ(LinkCheck::check(page, QString()).size(), 3u);
}

TEST(LinkCheck, AfterABaseOnlyFragmentsAreTheFoldersToJudge) {
    const CheckText page = CheckText::fromPage(
        QStringLiteral("<a href=\"gone.html\">before</a>\n<base href=\"http://example.invalid/\">"
                       "\n<a href=\"gone.html\">after</a><a href=\"#none\">x</a>\n"));
    const std::vector<CheckMessage> found = LinkCheck::check(page, kFolder);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 0);
    EXPECT_EQ(found[1].text, QStringLiteral("No element has the id \"none\""));
}

TEST(LinkCheck, AFileNamedAsItIsNowIsFoundAndARemovedOneIsNot) {
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("here.html")), "x");
    const CheckText page = CheckText::fromPage(
        QStringLiteral("<a href=\"here.html\">a</a><a href=\"Here.html\">b</a>"));
    EXPECT_EQ(LinkCheck::check(page, dir.path()).size(), 1u); // names are case-sensitive here
    QFile::remove(dir.filePath(QStringLiteral("here.html")));
    // The second check must look at the disk again: with here.html removed, both links fail.
    EXPECT_EQ(LinkCheck::check(page, dir.path()).size(), 2u);
}

TEST(TagWalk, TagsAndValuesAsTheScannerReadsThem) {
    const CheckText page = CheckText::fromPage(QStringLiteral(
        "<A HREF=\"x&amp;y&#65;&#x42;&bogus;\" Title='t' checked>\r\n<!-- <b id=no> -->"
        "<style>p{} <i id=no></style><img\r\n  alt=\"two\r\nlines\"\r\n  src=a.png></a>"));
    std::vector<Tag> tags;
    TagWalk::walk(page, [&](const Tag& t) { tags.push_back(t); });
    // The five are a, style, its end tag, img and the closing a; the b in the comment and the i in
    // the style content are not tags.
    ASSERT_EQ(tags.size(), 5u);
    EXPECT_EQ(tags[0].name, QStringLiteral("a"));
    EXPECT_EQ(tags[0].attribute("href")->value, QStringLiteral("x&yAB&bogus;"));
    EXPECT_EQ(tags[0].attribute("title")->value, QStringLiteral("t"));
    EXPECT_FALSE(tags[0].attribute("checked")->hasValue);
    EXPECT_EQ(tags[0].attribute("href")->column, 9);
    // Length counts the raw source between the quotes, 7 + 5 + 6 + 7 = 25, not the shorter decoded
    // value.
    EXPECT_EQ(tags[0].attribute("href")->length, 25);
    EXPECT_EQ(tags[1].name, QStringLiteral("style"));
    EXPECT_TRUE(tags[2].end);
    EXPECT_EQ(tags[2].name, QStringLiteral("style"));
    EXPECT_EQ(tags[3].name, QStringLiteral("img"));
    const TagAttribute* alt = tags[3].attribute("alt");
    EXPECT_EQ(alt->value, QStringLiteral("two\nlines"));
    EXPECT_EQ(alt->line, 2);
    EXPECT_EQ(alt->column, 7);
    // Only "two" counts, the part on the value's first line, though the value itself holds both
    // lines joined by a plain line feed.
    EXPECT_EQ(alt->length, 3);
    EXPECT_EQ(tags[3].attribute("src")->value, QStringLiteral("a.png"));
    EXPECT_EQ(tags[3].attribute("src")->line, 4);
    EXPECT_TRUE(tags[4].end);
    EXPECT_EQ(tags[4].line, 4);
}

} // namespace

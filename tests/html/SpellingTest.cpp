// Spelling: only the text a reader reads, with Debian's US English dictionary; the user's own
// words kept across runs; the dictionary a page's language asks for.
#include "Spelling.h"
#include "CheckText.h"
#include "TestFiles.h"
#include "TextParts.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The path names the dictionary without an extension, the form dictionaryFor also returns. The
// callers assert the pointer before using it, so a machine without the dictionary fails with a
// message instead of crashing.
std::shared_ptr<Spelling> english() {
    return Spelling::forDictionary(QStringLiteral("/usr/share/hunspell/en_US"));
}

// The misspelt words of every line of page, in order.
QStringList misspelt(Spelling& spelling, const QString& page) {
    const CheckText text = CheckText::fromPage(page);
    QStringList words;
    // The state is carried from one line to the next, so it must live outside the loop. Without it
    // a comment, script or attribute value that runs over a line break would be read as plain page
    // text on its second line.
    TextParts::State state = TextParts::pageStart;
    for (int n = 0; n < text.lineCount(); ++n) {
        // Fresh for each line, since the parts are handed on together with this line's text and
        // must not include those of an earlier one.
        std::vector<TextParts::Part> parts;
        state = TextParts::scan(state, text.line(n), &parts);
        for (const CheckMessage& m : spelling.misspelt(n, text.line(n), parts)) {
            // The reported range has to fit the line as it was passed in: cutting from and length
            // out of it must give back the very word in the message.
            EXPECT_EQ(text.line(n).sliced(m.from, m.length).toString(), m.text);
            words << m.text;
        }
    }
    return words;
}

TEST(Spelling, OnlyTheTextAReaderReadsIsSpelt) {
    // qqf… are to be found, qqs… stand where no word is spelt.
    const QString page = QStringLiteral(
        "<!DOCTYPE qqsa>\r\n"
        "<html lang=\"en\"><head><title>qqfa title</title>\r\n"
        "<style>p.qqsb { color: red } /* qqsc */</style>\r\n"
        "<script>var qqsd = \"<p>qqse</p>\";</script>\r\n"
        "<script\r\n  type=\"text/javascript\">qqsf()\r\n</script\r\n>\r\n"
        "</head><body class=\"qqsg\" data-x='qqsh'>\r\n"
        "<!-- qqsi comment\r\n qqsj still comment -->\r\n"
        "<qqsk qqsl=\"qqsm\">qqfb text</qqsk>\r\n"
        "<p title=\"qqfc and &amp; qqfd\" alt='qqfe'>Some qqff &hellip; caf&eacute;s "
        "&#x71;qqso</p>\r\n"
        "<img alt=\"two lines: qqfg\r\n and qqfh\" src=\"qqsp.png\"><input value=\"qqsq\" "
        "placeholder=\"qqsr\">\r\n"
        "<p>An address qqss@example.com, a file qqst.html, a path qq/qqsu, 2qqsv, "
        "snake_qqsw</p>\r\n"
        "<textarea>qqfi</textarea><?qqsx ?><![CDATA[ qqsy ]]>\r\n"
        "<p>Words spelled right are not flagged, nor don't, nor 2nd, nor 10.</p>\r\n");
    const std::shared_ptr<Spelling> spelling = english();
    ASSERT_TRUE(spelling) << "hunspell-en-us (scripts/deps.sh) is not installed";
    // One joined string pins both the set and the order: a missed word, an extra one or a swap all
    // fail. The references in the page give no word either, nor does the qqso that directly
    // follows one.
    EXPECT_EQ(misspelt(*spelling, page).join(u' ').toStdString(),
              "qqfa qqfb qqfc qqfd qqfe qqff qqfg qqfh qqfi");
}

TEST(Spelling, AnAbandonedCheckStopsWithinTheLine) {
    // A minified page's one line: spelt whole while the check stands, not at all once it is
    // abandoned.
    QString line = QStringLiteral("<p>");
    // The suffix runs from a to z and starts over, so only 26 different words fill the line, each
    // of them 76 or 77 times.
    for (int i = 0; i < 2000; ++i)
        line += QStringLiteral("qqword%1 ").arg(QChar(u'a' + i % 26));
    line += QStringLiteral("</p>");
    std::vector<TextParts::Part> parts;
    // The returned state is dropped because the page is this single line.
    TextParts::scan(TextParts::pageStart, line, &parts);
    const std::shared_ptr<Spelling> spelling = english();
    ASSERT_TRUE(spelling) << "hunspell-en-us (scripts/deps.sh) is not installed";
    std::atomic<bool> cancel{false};
    // Every occurrence counts, repeats included, hence 2000 and not 26.
    EXPECT_EQ(spelling->misspelt(0, line, parts, &cancel).size(), 2000u);
    cancel = true;
    EXPECT_TRUE(spelling->misspelt(0, line, parts, &cancel).empty());
}

TEST(Spelling, SuggestionsAreTheDictionarysBestFirstAtMostFive) {
    const std::shared_ptr<Spelling> spelling = english();
    ASSERT_TRUE(spelling);
    EXPECT_FALSE(spelling->isCorrect(QStringLiteral("speling")));
    const QStringList s = spelling->suggestions(QStringLiteral("speling"));
    EXPECT_LE(s.size(), 5);
    EXPECT_TRUE(s.contains(QStringLiteral("spelling"))) << s.join(u',').toStdString();
    EXPECT_TRUE(spelling->isCorrect(QStringLiteral("spelling")));
}

TEST(Spelling, AddedWordsStayAcrossRunsIgnoredOnesForThisRun) {
    QTemporaryDir home;
    // Set before the words are forgotten, so that the list is next looked up under the temporary
    // folder and not in the user's own data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    Spelling::forgetWordsForTesting();
    const int generation = Spelling::wordsGeneration();
    std::shared_ptr<Spelling> spelling = english();
    ASSERT_TRUE(spelling);
    EXPECT_FALSE(spelling->isCorrect(QStringLiteral("Qqkedo")));
    EXPECT_TRUE(Spelling::addToPersonal(QStringLiteral("Qqkedo")));
    EXPECT_TRUE(Spelling::addToPersonal(QString::fromUtf8("qqcaf\xc3\xa9")));
    Spelling::ignore(QStringLiteral("qqonce"));
    EXPECT_NE(Spelling::wordsGeneration(), generation);
    // The object fetched before the words were added must know them too, without being fetched
    // again.
    EXPECT_TRUE(spelling->isCorrect(QStringLiteral("Qqkedo")));
    EXPECT_TRUE(spelling->isCorrect(QStringLiteral("qqonce")));
    EXPECT_EQ(Spelling::personalListPath(), home.filePath(QStringLiteral("kedo/words")));
    // One word a line in UTF-8, in the order added; the ignored word is not written.
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("kedo/words"))).toStdString(),
              "Qqkedo\nqqcaf\xc3\xa9\n");

    // Let go before the forgetting, so the checks below use an object fetched afterwards and the
    // words can only come from the file.
    spelling.reset();
    Spelling::forgetWordsForTesting(); // as the next run finds it
    spelling = english();
    EXPECT_TRUE(spelling->isCorrect(QStringLiteral("Qqkedo")));
    EXPECT_TRUE(spelling->isCorrect(QString::fromUtf8("qqcaf\xc3\xa9")));
    EXPECT_FALSE(spelling->isCorrect(QStringLiteral("qqonce")));
    // The variable and the words in memory outlast the test while the temporary folder does not,
    // so both are cleared for the tests that follow.
    qunsetenv("XDG_DATA_HOME");
    Spelling::forgetWordsForTesting();
}

TEST(Spelling, TheDictionaryOfThePagesLanguageThenTheLocalesThenUsEnglish) {
    QTemporaryDir a, b;
    // Empty files are enough, as the choice goes by which names exist and no dictionary is loaded
    // here.
    for (const char* name : {"de_DE", "de_CH", "fr", "pt_BR"})
        for (const char* ext : {".aff", ".dic"})
            writeAll(a.filePath(QLatin1String(name) + QLatin1String(ext)), "");
    writeAll(a.filePath(QStringLiteral("nl_NL.dic")), ""); // no .aff: not a dictionary
    for (const char* ext : {".aff", ".dic"})
        writeAll(b.filePath(QStringLiteral("en_US") + QLatin1String(ext)), "");
    Spelling::setDictionaryFoldersForTesting({a.path(), b.path()});
    // "de" takes de_DE though de_CH is there too, and "DE-at", in any case of letters, falls back
    // to it for want of a de_AT. "fr-CA" ends at the bare fr. "nl" has only half a dictionary, so
    // the locale decides, its encoding and modifier cut off. "../fr" must not be followed as a
    // path and ends at en_US.
    const struct {
        const char* language;
        const char* locale;
        QString dictionary;
    } cases[] = {
        {"de-CH", "C", a.filePath("de_CH")},
        {"de", "C", a.filePath("de_DE")},
        {"DE-at", "C", a.filePath("de_DE")},
        {"fr-CA", "C", a.filePath("fr")},
        {"pt", "C", a.filePath("pt_BR")},
        {"nl", "fr_FR.UTF-8", a.filePath("fr")},
        {"", "de_CH.UTF-8@euro", a.filePath("de_CH")},
        {"x-klingon", "C", b.filePath("en_US")},
        {"", "", b.filePath("en_US")},
        {"../fr", "C", b.filePath("en_US")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spelling::dictionaryFor(QLatin1String(c.language), QLatin1String(c.locale))
                      .toStdString(),
                  c.dictionary.toStdString())
            << c.language << " " << c.locale;
    // With the second folder gone there is no en_US left to fall back on, and the answer is an
    // empty string.
    Spelling::setDictionaryFoldersForTesting({a.path()});
    EXPECT_EQ(Spelling::dictionaryFor(QStringLiteral("en"), QStringLiteral("C")), QString());
    // The folder list is shared by the whole process, so it must not keep pointing at temporary
    // folders that are about to be deleted.
    Spelling::setDictionaryFoldersForTesting({QStringLiteral("/usr/share/hunspell")});
}

} // namespace

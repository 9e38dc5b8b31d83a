// A page's bytes: every fixture opened and saved comes back byte for byte (line breaks other than
// all CR LF or all LF aside),
// in the encoding its declaration or its bytes give; the declaration is found as browsers find
// it; the characters the text control cannot hold are exactly the ones found by trying them all.
#include "PageFile.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using PageFile::Encoding;

namespace {

// Opens copies of the fixture pages in document windows, saves them without an edit and compares
// the bytes, then tests the PageFile functions directly: finding a declaration, turning its label
// into an encoding, and finding and replacing characters an encoding cannot write. The last test
// finds out by trial which UTF-16 code units a QPlainTextEdit changes and holds
// PageFile::controlCannotHold to that result. The fixtures are only read, and a new one needs a
// row in the first test's table.
QString pagesFolder() {
    return QStringLiteral(KEDO_TEST_DATA "/pages");
}

// The frame is declared last, so it is destroyed before the prompts and the folder. Googletest
// builds a new fixture object for each test, so no prompt carries over from one test to another.
struct PageFiles : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;
};

} // namespace

TEST_F(PageFiles, OpenedAndSavedComeBackByteForByte) {
    struct Case {
        const char* fixture;
        const char* encoding; // the encoding the page is read and written in
        const char* saved;    // the expected file after saving, when saving changes bytes
        QString shows;        // part of the page's text, where the fixture tests the decoding
    };
    // The UTF-8 bytes C3 A9 are one letter, but read as Latin-1 they are two characters, U+00C3
    // and U+00A9. Finding those two in a page proves that its declaration won over what the bytes
    // look like.
    const QString cafeMisread = QString::fromUtf8("Caf\xc3\x83\xc2\xa9"); // UTF-8 bytes as Latin-1
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    // The rows fix an order of precedence. A byte order mark beats the declaration, and a
    // supported declaration beats the bytes. With neither, bytes that are valid UTF-8 beyond ASCII
    // give UTF-8 and the rest windows-1252: in broken-utf8.htm the byte C3 before "(" is no UTF-8
    // sequence, so it shows as U+00C3. A null in the third column means that saving must not
    // change a byte.
    const Case cases[] = {
        {"lf.htm", "windows-1252", nullptr, {}},
        {"cr.htm", "windows-1252", "cr.saved.htm", {}},
        {"mixed-breaks.htm", "windows-1252", "mixed-breaks.saved.htm", {}},
        {"no-final-break.htm", "windows-1252", nullptr, {}},
        {"empty.htm", "windows-1252", nullptr, {}},
        {"bom.htm", "UTF-8", nullptr, QString(QChar(0xfeff)) + QStringLiteral("<p>")},
        {"bom-declares-latin1.htm", "UTF-8", nullptr, cafe},
        // A snowman, which windows-1252 cannot write: saved as UTF-8, nothing asked.
        {"bom-declares-cp1252.htm", "UTF-8", nullptr, cafe + QStringLiteral(" \u2603")},
        {"declared-utf8.htm", "UTF-8", nullptr, QString::fromUtf8("\xe2\x80\x9cq\xe2\x80\x9d")},
        {"declared-utf8-ascii.htm", "UTF-8", nullptr, {}},
        {"declared-latin1.htm", "ISO-8859-1", nullptr,
         QString::fromUtf8("caf\xc3\xa9 \xc2\x80\xc2\x9f \xc3\xbf")},
        {"declared-latin1-utf8-bytes.htm", "ISO-8859-1", nullptr, cafeMisread},
        {"declared-cp1252.htm", "windows-1252", nullptr,
         QString::fromUtf8("\xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac \xc2\x81\xc2\x8d\xc2\x8f\xc2\x90"
                           "\xc2\x9d")},
        {"declared-cp1252-utf8-bytes.htm", "windows-1252", nullptr, cafeMisread},
        {"http-equiv-latin1.htm", "ISO-8859-1", nullptr, cafeMisread},
        {"http-equiv-reversed.htm", "ISO-8859-1", nullptr, cafeMisread},
        {"content-without-http-equiv.htm", "UTF-8", nullptr, cafe},
        {"undeclared-utf8.htm", "UTF-8", nullptr,
         QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")},
        {"undeclared-cp1252.htm", "windows-1252", nullptr,
         QString::fromUtf8(
             "\xe2\x82\xac\xc2\x81\xe2\x80\x9a\xc6\x92\xe2\x80\x9e\xe2\x80\xa6\xe2\x80\xa0\xe2\x80"
             "\xa1\xcb\x86\xe2\x80\xb0\xc5\xa0\xe2\x80\xb9\xc5\x92\xc2\x8d\xc5\xbd\xc2\x8f\xc2\x90"
             "\xe2\x80\x98\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\xa2\xe2\x80\x93\xe2\x80\x94"
             "\xcb\x9c\xe2\x84\xa2\xc5\xa1\xe2\x80\xba\xc5\x93\xc2\x9d\xc5\xbe\xc5\xb8 \xc3\xa9\xc3"
             "\xbf\r\n")},
        {"undeclared-ascii.htm", "windows-1252", nullptr, {}},
        {"broken-utf8.htm", "windows-1252", nullptr, QString::fromUtf8("a\xc3\x83(b")},
        {"overlong-utf8.htm", "windows-1252", nullptr, {}},
        {"surrogate-in-utf8.htm", "windows-1252", nullptr, {}},
        {"late-declaration.htm", "UTF-8", nullptr, cafe},
        {"declaration-cut-at-1024.htm", "UTF-8", nullptr, cafe},
        {"declaration-in-comment.htm", "UTF-8", nullptr, cafe},
        {"declaration-in-attribute.htm", "UTF-8", nullptr, cafe},
        {"unsupported-declaration.htm", "windows-1252", nullptr, {}},
        {"unsupported-declaration-utf8-bytes.htm", "UTF-8", nullptr, cafe},
        {"first-declaration-counts.htm", "ISO-8859-1", nullptr, cafeMisread},
        {"declaration-past-1024-bytes.htm", "UTF-8", nullptr, {}},
    };
    std::set<QString> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString name = QString::fromLatin1(c.fixture);
        covered.insert(name);
        const QString file = dir.filePath(name);
        const QByteArray original = readAll(pagesFolder() + QLatin1Char('/') + name);
        // Saving overwrites the file that was opened, so the page works on a copy.
        writeAll(file, original);
        const QByteArray expected =
            c.saved ? readAll(pagesFolder() + QLatin1Char('/') + QString::fromLatin1(c.saved))
                    : original;

        // A new document for each fixture, so no text or encoding is left from the one before.
        TMDIEdit doc(&frame);
        doc.LoadDocument(file);
        EXPECT_EQ(doc.encodingName(), QString::fromLatin1(c.encoding));
        // An empty string means the row makes no claim about the text. The others give only a part
        // of it, hence contains and not equality.
        if (!c.shows.isEmpty()) {
            EXPECT_TRUE(doc.page().text().contains(c.shows)) << doc.page().text().toStdString();
        }
        // Nothing is edited first, so a difference in the bytes can only come from reading and
        // writing.
        doc.mFileSaveClick();
        EXPECT_EQ(readAll(file), expected);
        // The list is not cleared between fixtures: once one of them causes a prompt, all later
        // ones fail here too, so look at the first failure.
        EXPECT_TRUE(prompts.asked.empty());

        // Read again, the saved file is the same page in the same encoding.
        TMDIEdit again(&frame);
        again.LoadDocument(file);
        // For the two fixtures whose bytes change, this also shows that the change happens once:
        // the saved file gives the text the page already held.
        EXPECT_EQ(again.page().text(), doc.page().text());
        EXPECT_EQ(again.encodingName(), doc.encodingName());
    }
    // Every fixture is in the table.
    const QStringList fixtures = QDir(pagesFolder()).entryList(QDir::Files);
    // Files ending in .saved.htm are expected results and not pages to open. Without this loop a
    // fixture added without a row would go untested unnoticed.
    for (const QString& f : fixtures)
        if (!f.endsWith(QLatin1String(".saved.htm"))) {
            EXPECT_TRUE(covered.count(f)) << f.toStdString() << " has no case";
        }
}

TEST(PageFileDeclaration, FoundAsBrowsersPrescanFindsIt) {
    struct Case {
        const char* head;
        bool found;
        // Empty in two cases, which found tells apart: no declaration at all, or one whose label
        // is none of the three encodings.
        std::optional<Encoding> encoding;
        const char* label; // as it stands in the text
    };
    // The first declaration with a label ends the search even if the label is unknown, so
    // shift_jis hides the utf-8 after it, while an empty charset is passed over. A charset inside
    // content counts only beside http-equiv Content-Type, in either order. A tag that is cut off
    // before its end gives nothing, and "<!-->" is a whole comment, so the tag after it counts.
    const Case cases[] = {
        {"<meta charset=\"utf-8\">", true, Encoding::Utf8, "utf-8"},
        {"<META CHARSET=' Latin1 '>", true, Encoding::Latin1, "Latin1"},
        {"<meta/charset=cp1252>", true, Encoding::Windows1252, "cp1252"},
        {"<meta name=x charset = \"ISO_8859-1\" >", true, Encoding::Latin1, "ISO_8859-1"},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">", true,
         Encoding::Windows1252, "windows-1252"},
        {"<meta content=\"text/html;charset='UTF8'\" http-equiv=\"content-type\">", true,
         Encoding::Utf8, "UTF8"},
        {"<meta content=\"text/html; charset=latin1\">", false, std::nullopt, ""},
        {"<meta http-equiv=\"refresh\" content=\"5; charset=utf-8\">", false, std::nullopt, ""},
        {"<meta charset=\"\"><meta charset=l1>", true, Encoding::Latin1, "l1"},
        {"<meta charset=\"shift_jis\"><meta charset=utf-8>", true, std::nullopt, "shift_jis"},
        {"<meta charset=latin1 charset=utf-8>", true, Encoding::Latin1, "latin1"},
        {"<!--> <meta charset=utf-8>", true, Encoding::Utf8, "utf-8"},
        {"<!-- <meta charset=utf-8> -->", false, std::nullopt, ""},
        {"<!-- a > b <meta charset=utf-8> -->", false, std::nullopt, ""},
        {"<p title='<meta charset=utf-8>'>", false, std::nullopt, ""},
        {"<?xml version=\"1.0\"?><meta charset=utf-8>", true, Encoding::Utf8, "utf-8"},
        {"<?php <meta charset=utf-8> ?>", false, std::nullopt, ""}, // the first '>' ends it
        {"<metacharset=utf-8>", false, std::nullopt, ""},
        {"<meta charset=\"utf-8", false, std::nullopt, ""},
        {"<meta charset=utf-8", false, std::nullopt, ""},
        {"text <b>with</b> <meta charset=us-ascii>", true, Encoding::Windows1252, "us-ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const QByteArray bytes(c.head);
        const QString text = QString::fromLatin1(bytes);
        // Both overloads, over bytes and over text, must agree. The heads are plain ASCII, so one
        // byte is one character and the same positions hold for both.
        for (const PageFile::Declaration& d : {PageFile::findDeclaration(QByteArrayView(bytes)),
                                               PageFile::findDeclaration(QStringView(text))}) {
            EXPECT_EQ(d.found, c.found);
            EXPECT_EQ(d.encoding, c.encoding);
            if (c.found) {
                // The position must leave out quotes and blanks: in the row with ' Latin1 ' the
                // label starts at 16, after the blank at 15, and is 6 long.
                EXPECT_EQ(text.mid(d.labelStart, d.labelLength), QString::fromLatin1(c.label));
            }
        }
    }
}

TEST(PageFileDeclaration, UsualLabelsOfTheThreeEncodings) {
    struct Case {
        const char* label;
        std::optional<Encoding> encoding;
    };
    // Case and surrounding blanks do not matter, but otherwise the whole label has to match:
    // latin1 is known and latin-1 is not, and iso-8859-15 must not pass as iso-8859-1 because it
    // begins the same way. A declaration that can be read as ASCII cannot stand in a UTF-16 page,
    // so utf-16 gives UTF-8.
    const Case cases[] = {
        {"UTF-8", Encoding::Utf8},
        {"utf8", Encoding::Utf8},
        {"unicode-1-1-utf-8", Encoding::Utf8},
        {"utf-16", Encoding::Utf8},
        {"ISO-8859-1", Encoding::Latin1},
        {"iso8859-1", Encoding::Latin1},
        {"ISO_8859-1:1987", Encoding::Latin1},
        {"latin1", Encoding::Latin1},
        {"L1", Encoding::Latin1},
        {"windows-1252", Encoding::Windows1252},
        {"CP1252", Encoding::Windows1252},
        {"x-cp1252", Encoding::Windows1252},
        {"US-ASCII", Encoding::Windows1252},
        {"\t utf-8 ", Encoding::Utf8},
        {"iso-8859-15", std::nullopt},
        {"utf-7", std::nullopt},
        {"latin-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PageFile::encodingForLabel(QString::fromLatin1(c.label)), c.encoding);
    }
}

TEST(PageFileEncoding, UnwritableCharactersAndTheirReferences) {
    struct Case {
        QString text;
        Encoding encoding;
        // The count is in characters, with a surrogate pair as one, while first and end are UTF-16
        // positions with end exclusive. When all can be written they are 0, -1 and 0.
        qsizetype count, first, end;
        QString references;
    };
    const QString grin = QString::fromUtf8("\xf0\x9f\x98\x80"); // a surrogate pair
    const QString lone(QChar(0xd800));
    // In the first row the euro sign is at 1 and the pair at 2 and 3, so the count is 2 and end is
    // 4, past both. References are decimal code points, one for a whole pair: U+20AC gives 8364.
    // Windows-1252 uses byte 80 for the euro sign and so cannot write U+0080, but U+0081 passes as
    // its own byte. A surrogate without its partner cannot be written even in UTF-8.
    const Case cases[] = {
        {QString::fromUtf8("a\xe2\x82\xac") + grin, Encoding::Latin1, 2, 1, 4,
         QStringLiteral("a&#8364;&#128512;")},
        {QString::fromUtf8("a\xe2\x82\xac\xc2\x81") + grin, Encoding::Windows1252, 1, 3, 5,
         QString::fromUtf8("a\xe2\x82\xac\xc2\x81&#128512;")},
        {QString::fromUtf8("\xc2\x80\xc3\xbf"), Encoding::Windows1252, 1, 0, 1,
         QString::fromUtf8("&#128;\xc3\xbf")},
        {grin + lone + QStringLiteral("x"), Encoding::Utf8, 1, 2, 3,
         grin + QStringLiteral("&#55296;x")},
        {QStringLiteral("plain"), Encoding::Latin1, 0, -1, 0, QStringLiteral("plain")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PageFile::Unencodable u = PageFile::findUnencodable(c.text, c.encoding);
        EXPECT_EQ(u.count, c.count);
        EXPECT_EQ(u.first, c.first);
        EXPECT_EQ(u.end, c.end);
        EXPECT_EQ(PageFile::withReferences(c.text, c.encoding), c.references);
    }
}

// Every UTF-16 code unit, put into the real text control between two letters, edited and read
// back: the ones that do not come back as they went in are exactly those the editor refuses.
TEST(PageFileControl, CannotHoldExactlyTheCodeUnitsItChanges) {
    QPlainTextEdit edit;
    Memo memo(&edit);
    // Sets the text, appends "!" at its end and compares the whole. A unit that is dropped,
    // replaced or turned into a line break makes the result differ.
    auto roundTrips = [&](const QString& text) {
        memo.setText(text);
        memo.setCaret(memo.length());
        memo.replaceSelection(QStringLiteral("!"));
        return memo.text() == text + QLatin1Char('!');
    };
    std::set<char16_t> changed;
    // Trying 512 units at once keeps the number of edits low: 128 blocks, and single trials only
    // in those that fail. The size must divide 0x10000, or the last block would run past 0xFFFF
    // and the cast to char16_t would wrap round.
    constexpr int kBlock = 512;
    for (int from = 0; from < 0x10000; from += kBlock) {
        QString block;
        for (int c = from; c < from + kBlock; ++c)
            if (c != '\r' && c != '\n') // line breaks, made CR LF by rule
                block += QStringLiteral("x") + QChar(char16_t(c));
        // Gives the last unit of the block a letter after it, like the others.
        block += QLatin1Char('x');
        if (roundTrips(block))
            continue;
        // A failed block tells only that some unit in it changed, so each is tried again alone. A
        // block that came back whole is taken as proof for all its units.
        for (int c = from; c < from + kBlock; ++c)
            if (c != '\r' && c != '\n' &&
                !roundTrips(QStringLiteral("x") + QChar(char16_t(c)) + QStringLiteral("x")))
                changed.insert(char16_t(c));
    }
    for (int c = 0; c < 0x10000; ++c) {
        if (c == '\r' || c == '\n')
            continue;
        // Tested both ways: refusing a unit that the control keeps is as much a failure as
        // accepting one that it changes.
        EXPECT_EQ(PageFile::controlCannotHold(char16_t(c)), changed.count(char16_t(c)) == 1)
            << "U+" << std::hex << c;
    }
    // Characters beyond the first plane, in surrogate pairs, come back too.
    for (const char32_t c : {0x10000u, 0x1F600u, 0xE0001u, 0x10FFFFu, 0x1FFFEu}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(
            roundTrips(QStringLiteral("x") + QString::fromUcs4(&c, 1) + QStringLiteral("x")));
    }
}

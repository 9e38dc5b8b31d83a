// The operations that write into the page on the user's behalf, and the commands built
// directly on them: Bold, Italics, Comments and Date Time.
#include "PageFixture.h"
#include "TagCommands.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QToolButton>

namespace {

// Checks how text is written into a page and where the caret ends up. Two tables drive InsertTag
// and InsertLinesAfterCaret through the same path: set the page and selection, make the call,
// compare text, caret and changed flag, then undo once and expect the old text. Further tests
// cover reading and replacing the selection and the tool buttons built on that, while the date
// text is tested without a page. Positions count CR LF as two characters throughout.
const QString kCrLf = QStringLiteral("\r\n");

// One row of the table. The name becomes part of the test's name, so it has to be unique and made
// of letters and digits.
struct TagCase {
    const char* name;
    QString text;
    int selStart, selLength;
    QString tag;
    bool openOnly;
    QString after;
    int caret;
};

class InsertTagTest : public PageTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(InsertTagTest, PutsTheTagAtTheSelectionAsOneUndoStep) {
    const TagCase& c = GetParam();
    setPage(c.text, c.selStart, c.selLength);
    // With openOnly set, only the opening tag goes in, in front of the selection, and the selected
    // text stays behind the caret.
    frame.InsertTag(c.tag, c.openOnly);
    EXPECT_EQ(page(), c.after);
    EXPECT_EQ(selStart(), c.caret);
    EXPECT_EQ(selLength(), 0);
    EXPECT_TRUE(memo().modified());
    undo();
    EXPECT_EQ(page(), c.text) << "one undo step takes the whole insertion back";
}

const QString kDigits = QStringLiteral("0123456789abcdefgh");
const QString kLongTag =
    QStringLiteral("IMG SRC=\"") + QString(300, QLatin1Char('x')) + QStringLiteral("\"");

// When wrapping, the caret ends between the selected text and the closing tag: 10 + 3 + 3 = 16 for
// "abc", 10 + 3 = 13 with nothing selected. With an opening tag alone it ends right behind the
// tag: 10 + 4 = 14. The long tag has 310 characters, so its caret is at 1 + 312 = 313.
INSTANTIATE_TEST_SUITE_P(
    Table, InsertTagTest,
    ::testing::Values(
        TagCase{"WrapSelection", kDigits, 10, 3, "B", false, "0123456789<B>abc</B>defgh", 16},
        TagCase{"WrapNothing", kDigits, 10, 0, "B", false, "0123456789<B></B>abcdefgh", 13},
        TagCase{"OpenOnlyKeepsSelectedTextAfter", kDigits, 10, 3, "BR", true,
                "0123456789<BR>abcdefgh", 14},
        // A selection across a line break: CR LF counts two, the closing tag follows the
        // selection's last character.
        TagCase{"WrapAcrossLineBreak", "one" + kCrLf + "two", 1, 5, "I", false,
                "o<I>ne" + kCrLf + "t</I>wo", 9},
        // No cut at 255 characters: a long tag keeps its closing bracket.
        TagCase{"LongTagIsWhole", "ab", 1, 0, kLongTag, true, "a<" + kLongTag + ">b",
                int(kLongTag.size()) + 3},
        TagCase{"LongWrapIsWhole", "ab", 0, 1, QString(260, QLatin1Char('T')), false,
                "<" + QString(260, QLatin1Char('T')) + ">a</" + QString(260, QLatin1Char('T')) +
                    ">b",
                263}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinesCase {
    const char* name;
    QString text;
    int selStart, selLength;
    QStringList lines;
    QString after;
    int caret;
};

class InsertLinesTest : public PageTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(InsertLinesTest, PutsTheLinesBelowTheCaretLine) {
    const LinesCase& c = GetParam();
    setPage(c.text, c.selStart, c.selLength);
    doc->InsertLinesAfterCaret(c.lines);
    EXPECT_EQ(page(), c.after);
    EXPECT_EQ(selStart(), c.caret);
    EXPECT_EQ(selLength(), 0);
    EXPECT_TRUE(memo().modified());
    undo();
    EXPECT_EQ(page(), c.text) << "one undo step takes all the lines back";
}

const QString kOneTwo = "one" + kCrLf + "two";

// The caret ends behind the last inserted line, including its break if it has one. In the first
// row that is 5 + 3 + 3 = 11, the start of "two". At the end of a text without a final break it is
// 8 + 2 + 1 + 2 + 1 = 14, the end of the page.
INSTANTIATE_TEST_SUITE_P(
    Table, InsertLinesTest,
    ::testing::Values(
        LinesCase{"CaretInFirstLine",
                  kOneTwo,
                  1,
                  0,
                  {"a", "b"},
                  "one" + kCrLf + "a" + kCrLf + "b" + kCrLf + "two",
                  11},
        // On the last line of a text without a final break: appended, still no final break.
        LinesCase{
            "CaretInLastLine", kOneTwo, 6, 0, {"a", "b"}, kOneTwo + kCrLf + "a" + kCrLf + "b", 14},
        // The line of the selection's start counts, and the selected text stays.
        LinesCase{
            "SelectionAcrossLines", kOneTwo, 2, 4, {"x"}, "one" + kCrLf + "x" + kCrLf + "two", 8},
        // After an empty last line the lines go in there, each with its line break.
        LinesCase{"EmptyPage", "", 0, 0, {"a", "b"}, "a" + kCrLf + "b" + kCrLf, 6},
        LinesCase{"CaretOnEmptyLastLine",
                  "one" + kCrLf,
                  5,
                  0,
                  {"a", "b"},
                  "one" + kCrLf + "a" + kCrLf + "b" + kCrLf,
                  11},
        LinesCase{"CaretBeforeEmptyLastLine",
                  "one" + kCrLf,
                  0,
                  0,
                  {"a", "b"},
                  "one" + kCrLf + "a" + kCrLf + "b" + kCrLf,
                  11},
        // An empty line appended below the text is a line of its own, not room for the next.
        LinesCase{"EmptyLineAppended", "one", 0, 0, {"", "b"}, "one" + kCrLf + kCrLf + "b", 8},
        LinesCase{"EmptyLineOnEmptyPage", "", 0, 0, {"a", ""}, "a" + kCrLf + kCrLf, 5}),
    [](const auto& info) { return std::string(info.param.name); });

using SelectionTest = PageTest;

TEST_F(SelectionTest, SelectedTextIsTheWholeSelection) {
    const QString longLine(400, QLatin1Char('w'));
    // The selection is 400 letters, two characters of line break and the "b", 403 in all.
    setPage("a" + longLine + kCrLf + "b", 1, 403);
    EXPECT_EQ(doc->SelectedText(), longLine + kCrLf + "b");
    memo().setCaret(2);
    EXPECT_EQ(doc->SelectedText(), QString());
}

TEST_F(SelectionTest, ReplaceSelectionLeavesTheCaretAfterTheText) {
    setPage(kOneTwo, 2, 3); // "e", CR LF
    doc->ReplaceSelection(QStringLiteral("XY"));
    EXPECT_EQ(page(), "onXYtwo");
    EXPECT_EQ(selStart(), 4);
    EXPECT_EQ(selLength(), 0);
    EXPECT_TRUE(memo().modified());
    undo();
    EXPECT_EQ(page(), kOneTwo);
}

using CommandTest = PageTest;

TEST_F(CommandTest, BoldAndItalicsWrapTheSelection) {
    setPage("xabcx", 1, 3);
    child<QToolButton>(frame, "sbBold")->click();
    EXPECT_EQ(page(), "x<B>abc</B>x");
    EXPECT_EQ(selStart(), 7);
    setPage("xabcx", 1, 3);
    child<QToolButton>(frame, "sbItalic")->click();
    EXPECT_EQ(page(), "x<I>abc</I>x");
    EXPECT_EQ(selStart(), 7);
    setPage("xx", 1, 0);
    child<QToolButton>(frame, "sbBold")->click();
    EXPECT_EQ(page(), "x<B></B>x");
    EXPECT_EQ(selStart(), 4);
    EXPECT_TRUE(child<QToolButton>(frame, "sbBold")->isEnabled() &&
                child<QToolButton>(frame, "sbItalic")->isEnabled());
}

TEST_F(CommandTest, InsertCaptionIgnoresOtherSenders) {
    setPage("abc", 0, 3);
    // The whole text is selected, so a tag put in by mistake would show.
    frame.InsertCaption(); // called directly: no tool button sent it
    EXPECT_EQ(page(), "abc");
}

TEST_F(CommandTest, CommentsWrapTheWholeSelection) {
    const QString longText(300, QLatin1Char('c'));
    // Unlike a wrapping tag, a comment leaves the caret behind its closing part: 1 + 5 + 3 + 4 =
    // 13 in the first row, and 1 + 5 + 300 + 4 = 310 in the last.
    struct {
        QString text;
        int s, n;
        QString after;
        int caret;
    } rows[] = {
        {"xabcx", 1, 3, "x<!-- abc -->x", 13},
        {"xx", 1, 0, "x<!--  -->x", 10},
        {"x" + longText + "x", 1, 300, "x<!-- " + longText + " -->x", 310},
    };
    for (const auto& r : rows) {
        setPage(r.text, r.s, r.n);
        child<QToolButton>(frame, "sbComment")
            ->click(); // fires HTML > Comments of the active window
        EXPECT_EQ(page(), r.after);
        EXPECT_EQ(selStart(), r.caret);
        EXPECT_TRUE(memo().modified());
        undo();
        EXPECT_EQ(page(), r.text);
    }
    EXPECT_TRUE(item(*doc, "mComments")->isEnabled());
}

TEST(DateTimeText, ShortDateAndLongTimeExceptAtMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDate day(2024, 3, 7);
    // A fixed zone keeps the expected text the same on every machine, since the long time format
    // ends with the zone's name.
    const QTimeZone utc = QTimeZone::utc();
    // The time is left out when it rounds to midnight. 499 ms rounds down to 0 s, so only the date
    // remains; 500 ms rounds up to 1 s, so the time is written, although it still reads 00:00:00
    // because the format shows no fractions.
    struct {
        QLocale locale;
        QTime time;
        QString expected;
    } rows[] = {
        {us, QTime(13, 5, 9), "3/7/24 1:05:09 PM UTC"},
        {de, QTime(13, 5, 9), "07.03.24 13:05:09 UTC"},
        {us, QTime(0, 0, 0), "3/7/24"},
        {us, QTime(0, 0, 0, 499), "3/7/24"}, // rounds to midnight
        {de, QTime(0, 0, 0, 500), "07.03.24 00:00:00 UTC"},
        {de, QTime(0, 0, 1), "07.03.24 00:00:01 UTC"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DateTimeText(QDateTime(day, r.time, utc), r.locale), r.expected)
            << r.time.toString("hh:mm:ss.zzz").toStdString();
}

TEST_F(CommandTest, DateTimeReplacesTheSelection) {
    setPage("[old]", 1, 3);
    const QDateTime before = QDateTime::currentDateTime();
    child<QToolButton>(frame, "sbTime")->click();
    // The clock may move on to the next second during the click, so the inserted text may match
    // the time taken before or the one taken after.
    const QDateTime after = QDateTime::currentDateTime();
    const QString text = page();
    ASSERT_TRUE(text.startsWith('[') && text.endsWith(']')) << text.toStdString();
    const QString inserted = text.mid(1, text.size() - 2);
    EXPECT_TRUE(inserted == DateTimeText(before, QLocale::system()) ||
                inserted == DateTimeText(after, QLocale::system()))
        << inserted.toStdString();
    EXPECT_EQ(selStart(), 1 + inserted.size());
    EXPECT_TRUE(memo().modified());
}

} // namespace

#include "Memo.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

struct MemoFixture : ::testing::Test {
    QPlainTextEdit edit;
    Memo memo{&edit};
};

} // namespace

TEST_F(MemoFixture, TextCountsEveryLineBreakAsCrLf) {
    memo.setText(QStringLiteral("ab\ncd\r\n\ref"));
    EXPECT_EQ(memo.text(), QStringLiteral("ab\r\ncd\r\n\r\nef"));
    EXPECT_EQ(memo.length(), memo.text().size());
    EXPECT_EQ(memo.lineCount(), 4);
    EXPECT_EQ(memo.line(1), QStringLiteral("cd"));
    EXPECT_EQ(memo.line(2), QString());
}

TEST_F(MemoFixture, SelectionsAcrossLineBreaksMatchThePageText) {
    const QString page = QStringLiteral("one\r\ntwo\r\n\r\nthree\r\n");
    memo.setText(page);
    struct Case {
        int start, length;
    };
    const Case cases[] = {{0, 0},
                          {0, 3},
                          {2, 3},
                          {3, 2},
                          {5, 3},
                          {4, 6},
                          {9, 2},
                          {10, 7},
                          {0, int(page.size())},
                          {int(page.size()), 0},
                          {12, 5},
                          {17, 2}};
    for (const Case& c : cases) {
        memo.setSelection(c.start, c.length);
        // Positions between CR and LF do not exist in the control: they fall back to the line end.
        const int startInside = page.mid(0, c.start).endsWith(QLatin1Char('\r')) ? 1 : 0;
        const int endInside = page.mid(0, c.start + c.length).endsWith(QLatin1Char('\r')) ? 1 : 0;
        const int expStart = c.start - startInside;
        const int expLen = c.length + startInside - endInside;
        SCOPED_TRACE(testing::Message() << "select " << c.start << "+" << c.length);
        EXPECT_EQ(memo.selStart(), expStart);
        EXPECT_EQ(memo.selLength(), expLen);
        EXPECT_EQ(memo.selectedText(), page.mid(expStart, expLen));
        EXPECT_EQ(memo.lineOfPos(expStart), page.left(expStart).count(QLatin1Char('\n')));
    }
}

TEST_F(MemoFixture, LineStartsAreThePagePositionsOfEachLine) {
    memo.setText(QStringLiteral("a\r\nbc\r\n\r\ndef"));
    EXPECT_EQ(memo.lineStart(0), 0);
    EXPECT_EQ(memo.lineStart(1), 3);
    EXPECT_EQ(memo.lineStart(2), 7);
    EXPECT_EQ(memo.lineStart(3), 9);
    EXPECT_EQ(memo.lineStart(4), memo.length()); // past the last line
}

TEST_F(MemoFixture, ReplaceSelectionIsOneUndoStepAndMarksTheChange) {
    memo.setText(QStringLiteral("hello world"));
    memo.setModified(false);
    memo.setSelection(6, 5);
    memo.replaceSelection(QStringLiteral("there\r\nand back"));
    EXPECT_EQ(memo.text(), QStringLiteral("hello there\r\nand back"));
    EXPECT_EQ(memo.selStart(), 21);
    EXPECT_EQ(memo.selLength(), 0);
    EXPECT_TRUE(memo.modified());
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("hello world"));
}

TEST_F(MemoFixture, EditGroupJoinsEditsIntoOneUndoStep) {
    memo.setText(QStringLiteral("abc"));
    {
        Memo::EditGroup group(memo);
        memo.setCaret(0);
        memo.replaceSelection(QStringLiteral("<B>"));
        memo.setCaret(6);
        memo.replaceSelection(QStringLiteral("</B>"));
    }
    EXPECT_EQ(memo.text(), QStringLiteral("<B>abc</B>"));
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("abc"));
}

// Qt's control, given the caret while a group's edits wait to be laid out, looks for it among
// the lines laid out before them, and a page with no room for a line (a window tiled down to
// its title bar) has none there: it crashed. The group keeps the caret until its edits are in.
TEST_F(MemoFixture, EditGroupGivesTheCaretToTheControlWhenItEnds) {
    edit.resize(400, 10);
    edit.show();
    memo.setText(QStringLiteral("abc\r\ndef"));
    memo.setCaret(1);
    {
        Memo::EditGroup group(memo);
        memo.setCaret(2);
        memo.replaceSelection(QStringLiteral("<B>"));
        EXPECT_EQ(memo.selStart(), 5);
        memo.setSelection(8, 3);
        EXPECT_EQ(memo.selectedText(), QStringLiteral("def"));
        memo.replaceSelection(QStringLiteral("</B>"));
        memo.scrollToCaret();
        EXPECT_EQ(edit.textCursor().position(), memo.toDocPos(1)) << "not before the group ends";
    }
    EXPECT_EQ(memo.text(), QStringLiteral("ab<B>c\r\n</B>"));
    EXPECT_EQ(memo.selStart(), 12);
    EXPECT_EQ(edit.textCursor().position(), memo.toDocPos(12));
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("abc\r\ndef"));
}

TEST_F(MemoFixture, TextIsReadWithoutCopyingThePage) {
    memo.setText(QStringLiteral("abc"));
    const QString first = memo.text();
    const QString second = memo.text();
    EXPECT_EQ(first.constData(), second.constData()); // no new copy of an unchanged page
    memo.setCaret(3);
    memo.replaceSelection(QStringLiteral("d"));
    EXPECT_EQ(memo.text(), QStringLiteral("abcd"));
    EXPECT_EQ(first, QStringLiteral("abc")); // what was read before stays as it was
}

TEST_F(MemoFixture, EveryCharacterComesBackAsStored) {
    // A no-break space, a tab, a form feed and a line separator stay what they are.
    const QString page = QString::fromUtf8("a\xc2\xa0"
                                           "b\tc\x0c"
                                           "d\xe2\x80\xa8"
                                           "e\xef\xbb\xbf");
    memo.setText(page);
    EXPECT_EQ(memo.text(), page);
    memo.setSelection(0, memo.length());
    EXPECT_EQ(memo.selectedText(), page);
}

// The page read in pieces is the page, after edits of every kind that split, join and undo
// the control's store; and the store holds every character the page holds.
TEST_F(MemoFixture, PiecesAndStoreFollowEveryEdit) {
    QRandomGenerator rng(7);
    const QString bits[] = {
        QStringLiteral("a"),    QStringLiteral("<P>"),  QStringLiteral("\r\n"),
        QStringLiteral("\n"),   QStringLiteral("\r"),   QString::fromUtf8("\xc3\xa9\xe2\x82\xac"),
        QString(QChar(0xd83d)), QString(QChar(0xde00)), QString()};
    auto randomText = [&] {
        QString t;
        for (int n = int(rng.bounded(5)); n > 0; --n)
            t += bits[rng.bounded(int(std::size(bits)))];
        return t;
    };
    auto pieces = [&] {
        QString read;
        memo.readPieces([&](QStringView piece) { read += piece; });
        return Memo::toPageText(read);
    };
    memo.setText(QStringLiteral("first\r\nsecond\nthird"));
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int action = int(rng.bounded(10));
        if (action == 0 && edit.document()->isUndoAvailable()) {
            edit.undo();
        } else if (action == 1) {
            Memo::EditGroup group(memo);
            for (int i = 0; i < 3; ++i) {
                memo.setCaret(int(rng.bounded(memo.length() + 1)));
                memo.replaceSelection(randomText());
            }
        } else {
            const int start = int(rng.bounded(memo.length() + 1));
            memo.setSelection(start, int(rng.bounded(6)));
            memo.replaceSelection(randomText());
        }
        // Read from the control's store first, then from the page text it keeps once made.
        const QString before = pieces();
        QString store;
        memo.readStore([&](QStringView piece) { store += piece; });
        const QString page = memo.text();
        EXPECT_EQ(before, page);
        EXPECT_EQ(pieces(), page);
        const std::set<char16_t> stored(store.utf16(), store.utf16() + store.size());
        for (const QChar c : page)
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
                EXPECT_TRUE(stored.count(c.unicode())) << "U+" << std::hex << c.unicode();
            }
        if (HasFailure())
            return;
    }
}

TEST(MemoConversion, LineBreaksConvertBothWays) {
    const QChar sep = QChar::ParagraphSeparator;
    struct Case {
        QString doc, page;
    };
    // Separators first, last, side by side and alone: the page text is filled from the back.
    const Case toPage[] = {{QString(), QString()},
                           {QStringLiteral("abc"), QStringLiteral("abc")},
                           {QString(sep), QStringLiteral("\r\n")},
                           {sep + QStringLiteral("a"), QStringLiteral("\r\na")},
                           {QStringLiteral("a") + sep, QStringLiteral("a\r\n")},
                           {QStringLiteral("a") + sep + sep + QStringLiteral("bc") + sep + "d",
                            QStringLiteral("a\r\n\r\nbc\r\nd")}};
    for (const Case& c : toPage) {
        const QString before = c.doc;
        const QString shared = c.doc; // the conversion must not write into a shared text
        EXPECT_EQ(Memo::toPageText(shared), c.page) << c.doc.toStdString();
        EXPECT_EQ(shared, before);
    }
    const Case toDoc[] = {{QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
                          {QStringLiteral("\n"), QStringLiteral("\r")},
                          {QStringLiteral("\n\n"), QStringLiteral("\r\r\n")},
                          {QStringLiteral("\n\n"), QStringLiteral("\n\r")},
                          {QStringLiteral("x"), QStringLiteral("x")}};
    for (const Case& c : toDoc)
        EXPECT_EQ(Memo::toDocText(c.page), c.doc) << c.page.toStdString();
}

TEST_F(MemoFixture, SlicesAreThePageTextEvenBetweenCrAndLf) {
    const QString page = QStringLiteral("one\r\ntwo\r\n\r\nthree\u00a0\r\n");
    memo.setText(page);
    for (int start = 0; start <= page.size(); ++start)
        for (int count = 0; start + count <= page.size() + 2; ++count) {
            SCOPED_TRACE(testing::Message() << start << "+" << count);
            ASSERT_EQ(memo.slice(start, count), page.mid(start, count));
        }
    // Read from the kept page text as from the document.
    EXPECT_EQ(memo.text(), page);
    EXPECT_EQ(memo.slice(4, 5), page.mid(4, 5));
    EXPECT_EQ(memo.slice(-3, 5), page.mid(0, 2));
}

TEST_F(MemoFixture, ReplaceRangeLeavesTheCaretOnItsCharacters) {
    const struct {
        int caret, selection; // the caret and the anchor (start + length) before
        int start, length;
        const char* text;
        const char* page; // after
        int caretAfter, anchorAfter;
    } cases[] = {
        // Before, at and after the place replaced; a caret at an insertion stays before it.
        {1, 1, 4, 0, "</p>", "ab\r\n</p>cd", 1, 1},
        {4, 4, 4, 0, "</p>", "ab\r\n</p>cd", 4, 4},
        {6, 6, 4, 0, "</p>", "ab\r\n</p>cd", 10, 10},
        {6, 6, 0, 1, "XY", "XYb\r\ncd", 7, 7},
        {5, 5, 4, 2, "Z", "ab\r\nZ", 4, 4},
        // A selection keeps its characters.
        {5, 1, 0, 2, "", "\r\ncd", 3, 0},
        {2, 0, 4, 1, "xx", "ab\r\nxxd", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        memo.setText(QStringLiteral("ab\r\ncd"));
        QTextCursor cursor(edit.document());
        cursor.setPosition(memo.toDocPos(c.selection));
        cursor.setPosition(memo.toDocPos(c.caret), QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        memo.replaceRange(c.start, c.length, QString::fromLatin1(c.text));
        EXPECT_EQ(memo.text(), QString::fromLatin1(c.page));
        EXPECT_EQ(memo.toPagePos(edit.textCursor().position()), c.caretAfter);
        EXPECT_EQ(memo.toPagePos(edit.textCursor().anchor()), c.anchorAfter);
    }
}

TEST_F(MemoFixture, ReplaceSelectionIsAnUndoStepOfItsOwnAfterTyping) {
    // A tag inserted where nothing is selected, right after the keys typed there: Undo takes
    // the tag, then the keys.
    memo.setText(QStringLiteral("<p>"));
    edit.moveCursor(QTextCursor::End);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    memo.replaceSelection(QStringLiteral("<!--  -->"));
    EXPECT_EQ(memo.text(), QStringLiteral("<p>ab<!--  -->"));
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("<p>ab"));
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("<p>"));
}

TEST_F(MemoFixture, ReplaceRangeIsAnUndoStepOfItsOwnAfterTyping) {
    memo.setText(QStringLiteral("<p"));
    edit.moveCursor(QTextCursor::End);
    edit.setFocus();
    QTextCursor typing = edit.textCursor();
    typing.insertText(QStringLiteral(">")); // as a key types it
    edit.setTextCursor(typing);
    memo.replaceRange(memo.selStart(), 0, QStringLiteral("</p>"));
    EXPECT_EQ(memo.text(), QStringLiteral("<p></p>"));
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("<p>"));
    edit.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("<p"));
}

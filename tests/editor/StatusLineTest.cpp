// The frame's status line: line and column of the caret, the selection's length, the page's
// encoding and line breaks and whether it is changed, for the active page, and nothing without
// one.
#include "PageFixture.h"
#include "TestFiles.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// What the five figures show; an empty one is hidden.
struct Figures {
    QString caret, selection, encoding, lineBreak, changed;
    bool operator==(const Figures& o) const {
        return caret == o.caret && selection == o.selection && encoding == o.encoding &&
               lineBreak == o.lineBreak && changed == o.changed;
    }
};

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << '[' << f.caret.toStdString() << " | " << f.selection.toStdString() << " | "
              << f.encoding.toStdString() << " | " << f.lineBreak.toStdString() << " | "
              << f.changed.toStdString() << ']';
}

class StatusLineTest : public PageTest {
protected:
    // A figure's text, which it also gives screen readers as its name.
    QString figure(const char* name) const {
        auto* shown = child<QWidget>(frame, name);
        // Hidden exactly when empty, so that no empty box stands in the line.
        EXPECT_EQ(shown->isHidden(), shown->accessibleName().isEmpty()) << name;
        return shown->accessibleName();
    }
    Figures figures() const {
        return {figure("lblCaret"), figure("lblSelection"), figure("lblEncoding"),
                figure("lblLineBreak"), figure("lblChanged")};
    }
    QPlainTextEdit* edit() const { return child<QPlainTextEdit>(*doc, "EditMemo"); }
};

// Page positions of kText: a0 b1 CR2 LF3 | TAB4 c5 (U+1F600: 6 7) d8 CR9 LF10 | CR11 LF12 |
// l13 a14 s15 t16, end 17.
const QString kText = QStringLiteral("ab\r\n\tc") + QString::fromUcs4(U"\U0001F600") +
                      QStringLiteral("d\r\n\r\nlast");

struct CaretCase {
    const char* name;
    int anchor, caret; // page positions
    const char* line;
    const char* selection;
};

const CaretCase kCarets[] = {
    {"start", 0, 0, "Line 1, Col 1", ""},
    {"end of a line", 2, 2, "Line 1, Col 3", ""},
    // Between CR and LF is no place of its own: the break is one column.
    {"inside the line break", 3, 3, "Line 1, Col 3", ""},
    {"start of the next line", 4, 4, "Line 2, Col 1", ""},
    {"after a tab", 5, 5, "Line 2, Col 2", ""},
    {"after a surrogate pair", 8, 8, "Line 2, Col 5", ""},
    {"empty line", 11, 11, "Line 3, Col 1", ""},
    {"end of the page", 17, 17, "Line 4, Col 5", ""},
    {"one character", 0, 1, "Line 1, Col 2", "1 selected"},
    {"across a line break", 1, 4, "Line 2, Col 1", "3 selected"},
    {"a surrogate pair", 6, 8, "Line 2, Col 5", "2 selected"},
    {"two empty lines' breaks", 9, 13, "Line 4, Col 1", "4 selected"},
    {"backwards: the caret at the start", 8, 4, "Line 2, Col 1", "4 selected"},
    {"everything", 0, 17, "Line 4, Col 5", "17 selected"},
};

} // namespace

TEST_F(StatusLineTest, CaretAndSelectionInPagePositions) {
    setPage(kText);
    for (const CaretCase& c : kCarets) {
        SCOPED_TRACE(c.name);
        QTextCursor cursor(edit()->document());
        cursor.setPosition(memo().toDocPos(c.anchor));
        cursor.setPosition(memo().toDocPos(c.caret), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
        EXPECT_EQ(figure("lblCaret"), QString::fromLatin1(c.line));
        EXPECT_EQ(figure("lblSelection"), QString::fromLatin1(c.selection));
    }
    // Within a line, the length of a selection is the difference of its columns.
    memo().setSelection(4, 4);
    EXPECT_EQ(figure("lblSelection"), QStringLiteral("4 selected"));
    EXPECT_EQ(figure("lblCaret"), QStringLiteral("Line 2, Col 5"));
}

TEST_F(StatusLineTest, FollowsTypingAndLinesOfTheTextNotOfTheScreen) {
    frame.show();
    setPage(QString(200, QLatin1Char('w')) + QStringLiteral("\r\nx"));
    item(*doc, "mEditWordWrap")->trigger(); // the long line takes several lines of the screen
    memo().setCaret(150);
    EXPECT_EQ(figure("lblCaret"), QStringLiteral("Line 1, Col 151"));
    memo().setCaret(200);
    EXPECT_EQ(figure("lblCaret"), QStringLiteral("Line 1, Col 201"));
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), QStringLiteral("ab"));
    EXPECT_EQ(figure("lblCaret"), QStringLiteral("Line 2, Col 3"));
    QTest::keyClick(edit(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(figure("lblSelection"), QStringLiteral("2 selected"));
    QTest::keyClick(edit(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(figure("lblSelection"), QStringLiteral("4 selected")); // CR LF, "a" and "b"
    EXPECT_EQ(figure("lblCaret"), QStringLiteral("Line 1, Col 201"));
    EXPECT_EQ(figure("lblChanged"), QStringLiteral("Changed"));
    QTest::keyClick(edit(), Qt::Key_Right);
    EXPECT_EQ(figure("lblSelection"), QString());
    EXPECT_EQ(figure("lblCaret"), QStringLiteral("Line 2, Col 3"));
}

TEST_F(StatusLineTest, EncodingAndChangedFollowThePageAndItsSaves) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    writeAll(path, "<meta charset=\"utf-8\">\r\n<P>caf\xc3\xa9</P>\r\n");
    TMDIEdit* loaded = frame.openPath(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 1", "", "UTF-8", "CRLF", ""}));

    loaded->page().setCaret(loaded->page().length());
    loaded->page().replaceSelection(QStringLiteral("!"));
    EXPECT_EQ(figures(), (Figures{"Line 3, Col 2", "", "UTF-8", "CRLF", "Changed"}));
    // Another declaration, made by editing the page's beginning, is what the next save writes.
    loaded->page().setSelection(15, 5);
    loaded->page().replaceSelection(QStringLiteral("latin1"));
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 22", "", "ISO-8859-1", "CRLF", "Changed"}));
    loaded->mFileSaveClick();
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 22", "", "ISO-8859-1", "CRLF", ""}));
    EXPECT_EQ(readAll(path), QByteArray("<meta charset=\"latin1\">\r\n<P>caf\xe9</P>\r\n!"));

    // Undo brings the old declaration back, and the page is changed again.
    item(*loaded, "mEditUndo")->trigger();
    EXPECT_EQ(figure("lblEncoding"), QStringLiteral("UTF-8"));
    EXPECT_EQ(figure("lblChanged"), QStringLiteral("Changed"));
}

TEST_F(StatusLineTest, LineBreaksAndAnEncodingAgainstTheDeclarationFollowTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    writeAll(path, "<meta charset=\"utf-8\">\n<P>caf\xe9</P>\n");
    TMDIEdit* loaded = frame.openPath(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 1", "", "windows-1252 (declared UTF-8)", "LF", ""}));
    // Read again once another program has made it CR LF and UTF-8.
    writeAll(path, "<meta charset=\"utf-8\">\r\n<P>caf\xc3\xa9</P>\r\n\r\n");
    prompts.answers.push_back(Answer::Yes);
    loaded->offerReload();
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 1", "", "UTF-8", "CRLF", ""}));
    EXPECT_EQ(prompts.messages().size(), 1); // the word at the first reading only
}

TEST_F(StatusLineTest, ShowsTheActivePageAndNothingWithoutOne) {
    setPage(QStringLiteral("one\r\ntwo"), 5, 3);
    auto* other = new TMDIEdit;
    other->setWindowTitle(QStringLiteral("other.htm"));
    frame.addDocument(other);
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 1", "", "windows-1252", "CRLF", ""}));
    other->page().replaceSelection(QStringLiteral("x"));
    EXPECT_EQ(figures(), (Figures{"Line 1, Col 2", "", "windows-1252", "CRLF", "Changed"}));
    // Back to the first page: its own figures, and the other one's changes no longer count.
    child<QMdiArea>(frame, "ClientArea")
        ->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
    EXPECT_EQ(figures(), (Figures{"Line 2, Col 4", "3 selected", "windows-1252", "CRLF", ""}));
    other->page().replaceSelection(QStringLiteral("y"));
    EXPECT_EQ(figures(), (Figures{"Line 2, Col 4", "3 selected", "windows-1252", "CRLF", ""}));

    for (TMDIEdit* d : frame.documents()) {
        d->page().setModified(false);
        item(*d, "mClose")->trigger();
    }
    QApplication::processEvents();
    ASSERT_TRUE(frame.documents().isEmpty());
    EXPECT_EQ(figures(), (Figures{"", "", "", "", ""}));
}

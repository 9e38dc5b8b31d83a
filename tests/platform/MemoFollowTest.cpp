// The page text the control keeps must follow every kind of edit exactly: a save writes it.
#include "Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// Draws 0 to maxLen pieces, about one in five a line break. A "\r\n" counts as one piece, so
// maxLen 6 can give up to 12 characters.
QString randomText(QRandomGenerator& rng, int maxLen) {
    // The no-break space and the tab must come through unchanged: QTextDocument::toPlainText, for
    // one, turns a no-break space into a plain one.
    static const QString alphabet = QString::fromUtf8("ab \xc3\xa9\xc2\xa0\t<>");
    static const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"),
                                     QStringLiteral("\r")};
    QString s;
    const int n = int(rng.bounded(maxLen + 1));
    for (int i = 0; i < n; ++i) {
        if (rng.bounded(5) == 0)
            s += breaks[rng.bounded(3)];
        else
            s += alphabet[int(rng.bounded(int(alphabet.size())))];
    }
    return s;
}

} // namespace

TEST(MemoFollow, KeptPageTextMatchesTheDocumentAfterEveryEdit) {
    QPlainTextEdit edit;
    edit.show();
    Memo memo(&edit);
    // The fixed seed repeats the same edits on every run, so the step named in a failure can be
    // reached again.
    QRandomGenerator rng(20261222);
    memo.setText(QStringLiteral("start\r\nof the page\r\n"));
    for (int step = 0; step < 4000; ++step) {
        const int len = memo.length();
        // The upper bound of bounded() is excluded; the + 1 lets a position fall at the very end
        // of the text.
        const int a = int(rng.bounded(len + 1));
        const int b = int(rng.bounded(len + 1));
        const int op = int(rng.bounded(11));
        switch (op) {
        case 0:
        case 1:
            memo.setSelection(qMin(a, b), qAbs(a - b));
            memo.replaceSelection(randomText(rng, 6));
            break;
        case 2:
            memo.setCaret(a);
            QTest::keyClick(&edit, rng.bounded(2) ? Qt::Key_Return : Qt::Key_Backspace);
            break;
        case 3:
            memo.setCaret(a);
            QTest::keyClick(&edit, Qt::Key_Delete);
            break;
        case 4:
            memo.setCaret(a);
            QTest::keyClicks(&edit, QStringLiteral("xy"));
            break;
        case 5:
            edit.undo();
            break;
        case 6:
            edit.redo();
            break;
        case 7: {
            // The group lives to the end of this case, so both insertions fall within it and it is
            // closed before the texts are compared.
            Memo::EditGroup group(memo);
            memo.setCaret(a);
            memo.replaceSelection(QStringLiteral("<B>"));
            memo.setCaret(qMin(b, memo.length()));
            memo.replaceSelection(QStringLiteral("</B>\r\n"));
            break;
        }
        case 8: // to the end of the text, where Qt counts its closing separator
            memo.setSelection(a, len - a);
            memo.replaceSelection(rng.bounded(2) ? QString() : randomText(rng, 4));
            break;
        case 9:
            // A cut fills the clipboard that later pastes read; with a equal to b the selection is
            // empty and a paste only inserts.
            memo.setSelection(qMin(a, b), qAbs(a - b));
            if (rng.bounded(2))
                edit.cut();
            else
                edit.paste();
            break;
        case 10:
            if (rng.bounded(40) == 0)
                memo.setText(randomText(rng, 30));
            break;
        }
        // Stops at the first difference, since every later step would start from text that is
        // already wrong.
        ASSERT_EQ(memo.text(), memo.uncachedText())
            << "after step " << step << " (operation " << op << ")";
    }
}

TEST(MemoFollow, TextWithQtsOwnBreakCharactersIsReadBackFromTheDocument) {
    QPlainTextEdit edit;
    Memo memo(&edit);
    // The literal is split because "\xa9b" would be read as one hex escape, b being a hex digit.
    memo.setText(QString::fromUtf8("a\xe2\x80\xa9"
                                   "b"));
    EXPECT_EQ(memo.text(), memo.uncachedText());
    memo.setCaret(memo.length());
    // An edit after such a text must be followed as well, not only the setText itself.
    memo.replaceSelection(QStringLiteral("c"));
    EXPECT_EQ(memo.text(), memo.uncachedText());
}

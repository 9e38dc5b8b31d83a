// The page text the memo hands out must be the document's after every kind of edit: the
// searches read it and a save writes it.
#include "Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// The page as the document's lines joined by CR LF: built another way than the memo builds it.
QString pageFromLines(const QPlainTextEdit& edit) {
    QStringList lines;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines.join(QStringLiteral("\r\n"));
}

QString randomText(QRandomGenerator& rng, int maxLen) {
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
    QRandomGenerator rng(20261222);
    memo.setText(QStringLiteral("start\r\nof the page\r\n"));
    for (int step = 0; step < 4000; ++step) {
        const int len = memo.length();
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
            Memo::EditGroup group(memo);
            memo.setCaret(a);
            memo.replaceSelection(QStringLiteral("<B>"));
            // Qt reports the change only at the group's end; the page must not wait for that.
            ASSERT_EQ(memo.text(), pageFromLines(edit)) << "inside the group of step " << step;
            memo.setCaret(qMin(b, memo.length()));
            memo.replaceSelection(QStringLiteral("</B>\r\n"));
            break;
        }
        case 8: // to the end of the text, where Qt counts its closing separator
            memo.setSelection(a, len - a);
            memo.replaceSelection(rng.bounded(2) ? QString() : randomText(rng, 4));
            break;
        case 9:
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
        ASSERT_EQ(memo.text(), pageFromLines(edit))
            << "after step " << step << " (operation " << op << ")";
        ASSERT_EQ(memo.length(), memo.text().size()) << "after step " << step;
    }
}

TEST(MemoFollow, TextWithQtsOwnBreakCharactersIsReadBackFromTheDocument) {
    // Qt makes a line break of each of these; the page then has one there too.
    for (const char16_t qtBreak : {u'\x2029', u'\xfdd0', u'\xfdd1'}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(qtBreak));
        QPlainTextEdit edit;
        Memo memo(&edit);
        memo.setText(QStringLiteral("a") + QChar(qtBreak) + QStringLiteral("b\r\nc"));
        EXPECT_EQ(memo.text(), pageFromLines(edit));
        EXPECT_EQ(memo.text(), QStringLiteral("a\r\nb\r\nc"));
        EXPECT_EQ(memo.length(), memo.text().size());
        memo.setCaret(memo.length());
        memo.replaceSelection(QStringLiteral("d"));
        EXPECT_EQ(memo.text(), pageFromLines(edit));
    }
}

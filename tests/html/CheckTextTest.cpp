// The page as a check reads it: the same lines whichever way the text control hands it over,
// and the checker's bytes one LF a line.
#include "CheckText.h"

#include <gtest/gtest.h>

TEST(CheckText, TheSameLinesFromTheControlsBreaksAndFromCrLf) {
    const QString sep(QChar::ParagraphSeparator);
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
    const CheckText fromControl({QStringLiteral("<p>a") + sep + smile, sep + QStringLiteral("\r")});
    const CheckText fromMemo =
        CheckText::fromText(QStringLiteral("<p>a\r\n") + smile + QStringLiteral("\r\n\r"));
    const CheckText fromFile =
        CheckText::fromPage(QStringLiteral("<p>a\n") + smile + QStringLiteral("\r\n\r"));
    for (const CheckText* t : {&fromControl, &fromMemo}) {
        ASSERT_EQ(t->lineCount(), 3);
        EXPECT_EQ(t->line(0), QStringLiteral("<p>a"));
        EXPECT_EQ(t->line(1), smile);
        EXPECT_EQ(t->line(2), QStringLiteral("\r")); // a CR of the control's own stays in its line
        // To the checker that CR would be a break: it goes as a blank.
        EXPECT_EQ(t->checkerBytes(), QByteArray("<p>a\n\xf0\x9f\x98\x80\n "));
    }
    // A file's lone CR is a break of its own.
    EXPECT_EQ(fromFile.lineCount(), 4);
    EXPECT_EQ(fromFile.line(3), QString());
}

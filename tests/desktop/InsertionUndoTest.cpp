// A tag inserted where the keys were just typed is an undo step of its own: Ctrl+Z takes the
// tag and leaves the keys.
#include "KedoDesktop.h"

TEST_F(KedoTest, UndoAfterTypingAndACommentTakesTheCommentOnly) {
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Desktop::Session::writeFile(path, "end\r\n");
    openPage(path);
    session().type(QStringLiteral("ab"));
    clickMenuItem(QStringLiteral("HTML"), 0); // Comments, nothing selected
    session().key(QStringLiteral("ctrl+z"));
    clickToolButton("sbSave");
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "abend\r\n", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

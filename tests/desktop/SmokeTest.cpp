// The tier end to end: a page made, typed and saved through the real dialogs.
#include "KedoDesktop.h"

TEST_F(KedoTest, NewPageTypedAndSavedThroughTheSaveDialog) {
    startKedo();
    newPage();
    session().type(QStringLiteral("hello"));
    const QString path = session().file(QStringLiteral("smoke.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, newPageBytes("hello"), &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

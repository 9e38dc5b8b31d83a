// The character grid of the entity dialog from the keyboard alone: Tab reaches it, the arrow
// keys and End move in it, Space and Enter add the character's reference after the field's
// selection, and OK puts the field's text into the page.
#include "KedoDesktop.h"

using Desktop::Session;

TEST_F(KedoTest, TheEntityGridAddsReferencesFromTheKeyboard) {
    startKedo();
    const QString path = session().file(QStringLiteral("page.htm"));
    Session::writeFile(path, "Hi end\r\n");
    openPage(path);
    session().key(QStringLiteral("shift+Right shift+Right")); // "Hi", which the field shows
    menuCommand(QStringLiteral("alt+h"), QStringLiteral("e"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Dialog")));
    // The focus starts on OK; back over Clear to the field, whose text Tab selects, and back
    // into the grid, where the first character (the space) is current.
    session().key(QStringLiteral("shift+Tab shift+Tab shift+Tab"));
    session().key(QStringLiteral("Down space")); // "!", code 33
    session().key(QStringLiteral("End Return")); // the last character, code 254
    // On over the field and Clear to OK.
    session().key(QStringLiteral("Tab Tab Tab space"));
    backToFrame();
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "Hi&#33;&#254; end\r\n", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

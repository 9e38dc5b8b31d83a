// Help while HTML is typed, through real keys on a real display, each judged by the bytes the
// page is saved with: a completion chosen with Enter and with Tab, the list passed over by
// typing on, a paragraph typed fast (3 ms a key) coming out exactly as typed, "</" closed and
// end tags written as start tags are typed (turned on from the Edit menu), a pair of tags
// renamed and the renaming undone, Matching Tag and Select Element, and both conversions of
// references from the HTML menu.
#include "KedoDesktop.h"

using Desktop::Session;

namespace {

class MarkupTyping : public KedoTest {
protected:
    // A page of the test's own folder with bytes, opened; the caret at its start.
    QString open(const QByteArray& bytes) {
        const QString path = session().file(QStringLiteral("page.htm"));
        Session::writeFile(path, bytes);
        openPage(path);
        return path;
    }
    void expectSaved(const QString& path, const QByteArray& bytes) {
        save();
        QString why;
        EXPECT_TRUE(session().waitForFile(path, bytes, &why)) << why.toStdString();
    }
    void expectSavedAs(const QByteArray& bytes) {
        const QString path = session().file(QStringLiteral("typed.htm"));
        saveAs(path);
        QString why;
        EXPECT_TRUE(session().waitForFile(path, bytes, &why)) << why.toStdString();
    }
};

} // namespace

TEST_F(MarkupTyping, ACompletionChosenWithEnterAndWithTab) {
    startKedo();
    newPage();
    session().type(QStringLiteral("<blockq"));
    session().key(QStringLiteral("Return"));
    session().type(QStringLiteral(" cl"));
    session().key(QStringLiteral("Tab"));
    // The closing quote written with the attribute is typed over.
    session().type(QStringLiteral("x\">a &ea"));
    session().key(QStringLiteral("Return"));
    session().type(QStringLiteral("</"));
    session().key(QStringLiteral("Tab"));
    expectSavedAs(newPageBytes("<blockquote class=\"x\">a &eacute;</blockquote>"));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(MarkupTyping, TheListIsPassedOverByTypingOn) {
    startKedo();
    newPage();
    // Keys that cannot go on with a name close the list and type as always; Escape closes it
    // and Return then breaks the line.
    session().type(QStringLiteral("<di"));
    session().type(QStringLiteral("v class=x>&am"));
    session().type(QStringLiteral("p; </"));
    session().key(QStringLiteral("Escape"));
    session().type(QStringLiteral("di"));
    session().key(QStringLiteral("Escape Return"));
    session().type(QStringLiteral("<tab"));
    session().key(QStringLiteral("Escape Return"));
    expectSavedAs(newPageBytes("<div class=x>&amp; </di\r\n<tab\r\n"));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(MarkupTyping, AParagraphTypedFastComesOutAsTyped) {
    startKedo();
    newPage();
    const QString typed =
        QStringLiteral("<p class=\"note\" id=p1>Fast <b>bold</b> &amp; <i>it</i>, a &lt; b; <a "
                       "href=\"x.htm\" target=\"_top\">link</a><br> <img src=a.gif alt=\"\"> &copy "
                       "2024 &#169; <span title='t'>done</span>.</p> <ul> <li>one <li>two </ul>");
    session().type(typed, 3);
    expectSavedAs(newPageBytes(typed.toLatin1()));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(MarkupTyping, EndTagsWrittenOnceTurnedOnAndTakenBackAlone) {
    startKedo();
    newPage();
    // "</" is closed by a choice from the list, whatever the Edit menu says.
    session().type(QStringLiteral("<ul><li>a"));
    session().key(QStringLiteral("Return"));
    session().type(QStringLiteral("</"));
    session().key(QStringLiteral("Return"));
    // Edit > Close Tags as You Type, third from the menu's end; it is kept in kedo.INI.
    menuCommand(QStringLiteral("alt+e"), QStringLiteral("Up Up Up Return"));
    QString why;
    ASSERT_TRUE(session().waitForFile(
        iniFile(),
        [](const QByteArray& b) { return b.contains("[Typing]") && b.contains("CloseTags=1"); },
        &why))
        << why.toStdString();
    // The end tag goes after the caret; a void element, a self-closed tag and a tag whose end
    // tag follows (its ">" typed again) get none; Ctrl+Z right after takes back the end tag
    // alone.
    session().type(QStringLiteral("<div>x<br>y<hr/><em>"));
    session().key(QStringLiteral("ctrl+z"));
    session().type(QStringLiteral("z"));
    session().key(QStringLiteral("End"));
    session().type(QStringLiteral(" <p>"));
    session().key(QStringLiteral("BackSpace"));
    session().type(QStringLiteral(">"));
    expectSavedAs(newPageBytes("<ul><li>a\r\n</li><div>x<br>y<hr/><em>z</div> <p></p>"));
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(MarkupTyping, APairRenamedTogetherAndUndone) {
    startKedo();
    const QString path = open("<div class=a>\r\n<p>x</p>\r\n</div>\r\n");
    // Into the start tag's name, after "div".
    session().key(QStringLiteral("Right Right Right Right"));
    session().type(QStringLiteral("x"));
    expectSaved(path, "<divx class=a>\r\n<p>x</p>\r\n</divx>\r\n");
    session().key(QStringLiteral("BackSpace BackSpace"));
    expectSaved(path, "<di class=a>\r\n<p>x</p>\r\n</di>\r\n");
    session().key(QStringLiteral("ctrl+z ctrl+z"));
    expectSaved(path, "<divx class=a>\r\n<p>x</p>\r\n</divx>\r\n");
    session().key(QStringLiteral("ctrl+z"));
    expectSaved(path, "<div class=a>\r\n<p>x</p>\r\n</div>\r\n");
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(MarkupTyping, MatchingTagAndTheWholeElement) {
    startKedo();
    const QString path = open("<ul>\r\n<li>one <b>two</b></li>\r\n</ul>\r\n");
    // From the name of the first tag to its partner three lines down: the line's end there.
    session().key(QStringLiteral("Right ctrl+m End"));
    session().type(QStringLiteral("!"));
    // Back up into "<b", then the whole element replaced.
    session().key(QStringLiteral("ctrl+Home Down Right Right Right Right Right Right Right Right "
                                 "Right Right"));
    session().key(QStringLiteral("ctrl+shift+m"));
    session().type(QStringLiteral("2"));
    expectSaved(path, "<ul>\r\n<li>one 2</li>\r\n</ul>!\r\n");
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(MarkupTyping, CharactersToReferencesAndBack) {
    startKedo();
    const QString path =
        open("<p title=\"caf\xc3\xa9\">caf\xc3\xa9 \xe2\x80\x94 <b>\xc3\xbc</b></p>\r\n"
             "<!-- \xc3\xa9 --><script>s = '\xc3\xa9';</script>\r\n");
    // HTML > Characters to References, the menu's last but one, with nothing selected: the
    // page's text alone.
    menuCommand(QStringLiteral("alt+h"), QStringLiteral("Up Up Return"));
    const QByteArray references =
        "<p title=\"caf\xc3\xa9\">caf&eacute; &mdash; <b>&uuml;</b></p>\r\n"
        "<!-- \xc3\xa9 --><script>s = '\xc3\xa9';</script>\r\n";
    expectSaved(path, references);
    // HTML > References to Characters, the last, and back; then one undo step each.
    menuCommand(QStringLiteral("alt+h"), QStringLiteral("Up Return"));
    expectSaved(path, "<p title=\"caf\xc3\xa9\">caf\xc3\xa9 \xe2\x80\x94 <b>\xc3\xbc</b></p>\r\n"
                      "<!-- \xc3\xa9 --><script>s = '\xc3\xa9';</script>\r\n");
    session().key(QStringLiteral("ctrl+z"));
    expectSaved(path, references);
    // A selection: its mark-up characters too.
    session().key(QStringLiteral("ctrl+Home shift+End"));
    menuCommand(QStringLiteral("alt+h"), QStringLiteral("Up Up Return"));
    expectSaved(path, "&lt;p title=&quot;caf&eacute;&quot;&gt;caf&amp;eacute; &amp;mdash; "
                      "&lt;b&gt;&amp;uuml;&lt;/b&gt;&lt;/p&gt;\r\n"
                      "<!-- \xc3\xa9 --><script>s = '\xc3\xa9';</script>\r\n");
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

// The page's help while HTML is typed, driven by keys as a user types them: the completion list
// (shown without taking the focus, chosen with Enter or Tab, closed by Escape or by a key that
// cannot go on with the name), end tags written after a start tag, a tag's partner marked and
// renamed with it, Matching Tag and Select Element, and the two conversions of references.
#include "MarkupAssist.h"
#include "CompletionList.h"
#include "PageEdit.h"
#include "PageFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

class Assisted : public PageTest {
protected:
    void SetUp() override {
        frame.show();
        frame.activateWindow();
        edit()->setFocus();
        QApplication::processEvents();
    }
    PageEdit* edit() const { return child<PageEdit>(*doc, "EditMemo"); }
    CompletionList* list() const { return child<CompletionList>(*doc, "CompletionList"); }

    // Keys as a user types them: text, and {Enter} {Tab} {Esc} {Up} {Down} {Back} {Del}
    // {Left} {Space} (Ctrl+Space) {Undo} (Ctrl+Z).
    // Shift and Ctrl come as keys of their own before the key they change, as on a desktop.
    void type(const QString& keys) {
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i] == u'{') {
                const int close = int(keys.indexOf(u'}', i));
                const QString name = keys.mid(i + 1, close - i - 1);
                i = close;
                const struct {
                    const char* name;
                    Qt::Key key;
                    Qt::KeyboardModifiers mods;
                } named[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                             {"Tab", Qt::Key_Tab, Qt::NoModifier},
                             {"Esc", Qt::Key_Escape, Qt::NoModifier},
                             {"Up", Qt::Key_Up, Qt::NoModifier},
                             {"Down", Qt::Key_Down, Qt::NoModifier},
                             {"Back", Qt::Key_Backspace, Qt::NoModifier},
                             {"Del", Qt::Key_Delete, Qt::NoModifier},
                             {"Left", Qt::Key_Left, Qt::NoModifier},
                             {"End", Qt::Key_End, Qt::NoModifier},
                             {"Space", Qt::Key_Space, Qt::ControlModifier},
                             {"Undo", Qt::Key_Z, Qt::ControlModifier}};
                bool sent = false;
                for (const auto& n : named)
                    if (name == QLatin1String(n.name)) {
                        if (n.mods & Qt::ControlModifier)
                            QTest::keyPress(edit(), Qt::Key_Control);
                        QTest::keyClick(edit(), n.key, n.mods);
                        sent = true;
                    }
                ASSERT_TRUE(sent) << name.toStdString();
                continue;
            }
            const QChar c = keys[i];
            if (c.isUpper() || QStringLiteral("<>\"&_:!?()").contains(c))
                QTest::keyPress(edit(), Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyClicks(edit(), QString(c));
        }
    }
    // The page with "|" at the caret.
    QString withCaret() const {
        QString text = page();
        text.insert(selStart(), QLatin1Char('|'));
        return text;
    }
    void choose(PageDisplay d) {
        d.lineNumbers = false;
        frame.changeDisplay(d);
    }
    // Starts from marked, a page with "|" at the caret.
    void start(const QString& marked) {
        setPage(QString(marked).remove(QLatin1Char('|')), int(marked.indexOf(u'|')));
    }
};

PageDisplay closing() {
    PageDisplay d;
    d.closeTags = true;
    return d;
}

} // namespace

TEST_F(Assisted, KeysTypedWithTheListAndWithoutIt) {
    const struct {
        const char* page;
        const char* keys;
        const char* after;
        bool closeTags;
    } cases[] = {
        // Chosen with Enter or Tab; Up and Down move through the list.
        {"|", "<H{Enter}", "<H1|", false},
        {"|", "<di{Down}{Down}{Tab}", "<div|", false},
        {"|", "<di{Down}{Down}{Up}{Enter}", "<dir|", false},
        {"<div><p>x|", "</{Enter}", "<div><p>x</p>|", false},
        {"<ul><li>a|</ul>", "</{Tab}", "<ul><li>a</li>|</ul>", false},
        // An attribute, then its value from the list that follows.
        {"<a |>", "tar{Enter}", "<a target=\"|\">", false},
        {"<a |>", "tar{Enter}{Enter}", "<a target=\"_blank\"|>", false},
        {"<p |", "d{Enter}r{Enter}", "<p dir=\"rtl\"|", false},
        // The closing quote written with an attribute is typed over.
        {"<p |>", "cl{Tab}x\"", "<p class=\"x\"|>", false},
        {"<p |>", "cl{Tab}x{Back}y\"\"", "<p class=\"y\"\"|>", false},
        {"<p |>", "cl{Tab}{Left}\"", "<p class=\"|\"\">", false},
        {"caf|", "&eac{Enter}", "caf&eacute;|", false},
        // Escape closes the list, and the key after it types as always.
        {"|", "<di{Esc}v{Enter}", "<div\r\n|", false},
        {"|", "<di{Esc}{Enter}", "<di\r\n|", false},
        // A key that cannot go on with the name closes the list and types.
        {"|", "<p>x", "<p>x|", false},
        {"|", "<p {Tab}", "<p accesskey=\"|\"", false},
        {"|", "&amp;", "&amp;|", false},
        {"|", "<b{Left}x", "<x|b", false},
        // Backspace goes back through the name with the list.
        {"|", "<dia{Back}{Enter}", "<dialog|", false},
        // Nothing where no name is completed.
        {"<script>|</script>", "if (a<b) {Enter}", "<script>if (a<b) \r\n|</script>", false},
        {"<!-- |", "<di{Enter}", "<!-- <di\r\n|", false},
        {"<a href=\"|\">", "x{Enter}", "<a href=\"x\r\n|\">", false},
        // Ctrl+Space opens it where a name can be completed.
        {"<ta|", "{Space}{Enter}", "<table|", false},
        {"<div>x</div><|", "{Space}{Down}{Enter}", "<div>x</div><abbr|", false},
        // End tags written as the start tag's ">" is typed, the caret before them.
        {"|", "<div>", "<div>|</div>", true},
        {"|", "<DIV class=\"a>b\">", "<DIV class=\"a>b\">|</DIV>", true},
        {"|", "<br><img src=x><hr/>", "<br><img src=x><hr/>|", true},
        {"|", "<div/>", "<div/>|", true},
        {"|</p>", "<p>", "<p>|</p>", true},
        {"|", "<p>{Back}>", "<p>|</p>", true},
        {"<BODY>\r\n|\r\n</BODY>", "<ul><li>a{Enter}<em>{Undo}z{End} <p>{Back}>",
         "<BODY>\r\n<ul><li>a\r\n<em>z</li></ul> <p>|</p>\r\n</BODY>", true},
        {"a\r\n<b>\r\nx|\r\n</b>", " <p>{Back}>", "a\r\n<b>\r\nx <p>|</p>\r\n</b>", true},
        {"|", "<p></p>", "<p></p>|</p>", true},
        {"<div class=\"a\"|x</div>", ">", "<div class=\"a\">|x</div>", true},
        {"<script>|</script>", "a > b", "<script>a > b|</script>", true},
        {"<p title=\"|\">", "a>", "<p title=\"a>|\">", true},
        {"|", "a > b", "a > b|", true},
        {"<table>|", "<td>", "<table><td>|</td>", true},
        {"|", "<td>", "<td>|", true},
        // Off, by default.
        {"|", "<div>", "<div>|", false},
        // Ctrl+Z right after takes back the end tag alone.
        {"|", "<em>{Undo}", "<em>|", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " + " + c.keys);
        PageDisplay d = c.closeTags ? closing() : PageDisplay();
        choose(d);
        start(QString::fromUtf8(c.page));
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(withCaret(), QString::fromUtf8(c.after));
        type(QStringLiteral("{Esc}"));
    }
}

TEST_F(Assisted, TheListShowsBesideThePageThatKeepsTheFocus) {
    choose(PageDisplay());
    start(QStringLiteral("<p>\r\n|"));
    type(QStringLiteral("<h"));
    ASSERT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->labels().mid(0, 3), (QStringList{"h1", "h2", "h3"}));
    EXPECT_EQ(QApplication::focusWidget(), edit());
    EXPECT_FALSE(list()->hasFocus());
    // Below the caret's line.
    const QRect caret = edit()->cursorRect().translated(edit()->viewport()->pos());
    EXPECT_GT(list()->geometry().top(), caret.top());
    // Filtered as the name goes on.
    type(QStringLiteral("e"));
    EXPECT_EQ(list()->labels(), (QStringList{"head", "header"}));
    type(QStringLiteral("x"));
    EXPECT_FALSE(list()->isVisible());
    // A click elsewhere closes it.
    type(QStringLiteral("{Back}{Space}"));
    ASSERT_TRUE(list()->isVisible());
    memo().setCaret(0);
    EXPECT_FALSE(list()->isVisible());
    // References show their characters.
    start(QStringLiteral("|"));
    type(QStringLiteral("&cop"));
    EXPECT_EQ(list()->labels(), (QStringList{QString::fromUtf8("copf;    \U0001D554"),
                                             QString::fromUtf8("coprod;    \u2210"),
                                             QString::fromUtf8("copy;    \u00a9"),
                                             QString::fromUtf8("copysr;    \u2117")}));
    // Turned off: no list, Ctrl+Space does nothing.
    PageDisplay off;
    off.complete = false;
    choose(off);
    start(QStringLiteral("|"));
    type(QStringLiteral("<h"));
    EXPECT_FALSE(list()->isVisible());
    EXPECT_FALSE(doc->findChild<MarkupAssist*>()->openList());
}

TEST_F(Assisted, InsertionsThatAreNoKeysOpenAndCloseNothing) {
    choose(closing());
    start(QStringLiteral("|"));
    doc->ReplaceSelection(QStringLiteral("<div>"));
    EXPECT_EQ(withCaret(), QStringLiteral("<div>|"));
    EXPECT_FALSE(list()->isVisible());
    type(QStringLiteral("<h"));
    ASSERT_TRUE(list()->isVisible());
    doc->ReplaceSelection(QStringLiteral("1>"));
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(withCaret(), QStringLiteral("<div><h1>|"));
}

TEST_F(Assisted, APairRenamedTogetherAndUndoneTogether) {
    const struct {
        const char* page;
        const char* keys;
        const char* after;
    } cases[] = {
        {"<div|>x</div>", "v", "<divv|>x</divv>"},
        {"<div>x</di|v>", "a", "<diav>x</dia|v>"},
        {"<DIV|>x</div>", "{Back}", "<DI|>x</di>"},
        {"<d|iv>x</div>", "{Del}", "<d|v>x</dv>"},
        {"<ul><li|>a</li></ul>", "nk", "<ul><link|>a</link></ul>"},
        {"<p>a<b|>b</b>c</p>", "ig", "<p>a<big|>b</big>c</p>"},
        // At a name's start, a new tag may begin before an old word: no renaming there.
        {"<|div>x</div>", "s", "<s|div>x</div>"},
        // A partner of another name, none, or a name emptied: nothing else changes.
        {"<p|>a<p>b</p>", "re", "<pre|>a<p>b</p>"},
        {"<b|>x", "r", "<br|>x"},
        {"<b|>x</b>", "{Back}", "<|>x</b>"},
        // In a comment there are no tags.
        {"<!-- <b|>x</b> -->", "r", "<!-- <br|>x</b> -->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " + " + c.keys);
        choose(PageDisplay());
        start(QString::fromUtf8(c.page));
        const QString before = page();
        type(QString::fromUtf8(c.keys));
        type(QStringLiteral("{Esc}"));
        EXPECT_EQ(withCaret(), QString::fromUtf8(c.after));
        while (canUndo(*doc) && page() != before)
            undo();
        EXPECT_EQ(page(), before);
    }
    // One key, both names, one undo step.
    start(QStringLiteral("<span|>x</span>"));
    type(QStringLiteral("s"));
    EXPECT_EQ(page(), QStringLiteral("<spans>x</spans>"));
    undo();
    EXPECT_EQ(page(), QStringLiteral("<span>x</span>"));
}

TEST_F(Assisted, RenamingOnlyByTyping) {
    // Turned off.
    PageDisplay off;
    off.renamePairs = false;
    choose(off);
    start(QStringLiteral("<div|>x</div>"));
    type(QStringLiteral("v"));
    EXPECT_EQ(page(), QStringLiteral("<divv>x</div>"));
    choose(PageDisplay());
    // A paste, a dialog's insertion and an undo into a name rename nothing.
    start(QStringLiteral("<div|>x</div>"));
    doc->ReplaceSelection(QStringLiteral("v"));
    EXPECT_EQ(page(), QStringLiteral("<divv>x</div>"));
    start(QStringLiteral("<div|>x</div>"));
    QApplication::clipboard()->setText(QStringLiteral("x"));
    edit()->paste();
    EXPECT_EQ(page(), QStringLiteral("<divx>x</div>"));
    type(QStringLiteral("{Undo}"));
    EXPECT_EQ(page(), QStringLiteral("<div>x</div>"));
}

TEST_F(Assisted, APairMarkedWhileTheCaretIsInAName) {
    choose(PageDisplay());
    start(QStringLiteral("<p>a <b>bold</b> c</p>"));
    auto marks = [&] {
        QApplication::processEvents();
        QStringList seen;
        for (const auto& [from, to] : edit()->tagMarks())
            seen << page().mid(memo().toPagePos(from),
                               memo().toPagePos(to) - memo().toPagePos(from));
        return seen;
    };
    const struct {
        int caret;
        QStringList marked;
    } cases[] = {
        {7, {"<b", "</b"}},  // in "<b"
        {14, {"<b", "</b"}}, // in "</b"
        {1, {"<p", "</p"}},
        {10, {}}, // in the text
        {0, {}},  // before the "<"
        {8, {}},  // after the ">"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        memo().setCaret(c.caret);
        EXPECT_EQ(marks(), c.marked);
    }
    // Gone as soon as the text changes, back once the caret stands in a name again.
    memo().setCaret(7);
    EXPECT_EQ(marks().size(), 2);
    memo().replaceRange(0, 0, QStringLiteral(" "));
    EXPECT_TRUE(edit()->tagMarks().empty());
    EXPECT_EQ(marks().size(), 2);
    // Turned off: none.
    PageDisplay off;
    off.markPairs = false;
    choose(off);
    memo().setCaret(8);
    EXPECT_TRUE(marks().isEmpty());
}

TEST_F(Assisted, MarksAreDrawnUnderTheNamesAlone) {
    for (const bool colours : {false, true}) {
        SCOPED_TRACE(colours ? "coloured" : "plain");
        PageDisplay d;
        d.colourMarkup = colours;
        choose(d);
        start(QStringLiteral("<blockquote>x</blockquote>\r\nnext line"));
        memo().setCaret(5);
        QApplication::processEvents();
        ASSERT_EQ(edit()->tagMarks().size(), 2u);
        const QImage marked = edit()->viewport()->grab().toImage();
        d.markPairs = false;
        choose(d);
        QApplication::processEvents();
        ASSERT_TRUE(edit()->tagMarks().empty());
        const QImage plain = edit()->viewport()->grab().toImage();
        // The first line differs, where the names stand; the line below it does not.
        const QRect line = edit()->cursorRect(edit()->textCursor());
        auto differs = [&](int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < marked.width(); ++x)
                    if (marked.pixel(x, y) != plain.pixel(x, y))
                        return true;
            return false;
        };
        EXPECT_TRUE(differs(line.top(), line.bottom()));
        EXPECT_FALSE(differs(line.bottom() + 2, line.bottom() + line.height()));
    }
}

TEST_F(Assisted, MatchingTagAndTheWholeElement) {
    choose(PageDisplay());
    const struct {
        const char* page;
        const char* matching; // the caret after Matching Tag; "" when it stays
        const char* element;  // the selection after Select Element, in [ ]
    } cases[] = {
        {"<div c=1><p>a</p>\r\n<sp|an>b</span></div>", "<div c=1><p>a</p>\r\n<span>b</sp|an></div>",
         "<div c=1><p>a</p>\r\n[<span>b</span>]</div>"},
        {"<div c=1><p>a</p>\r\n<span>b</span></d|iv>", "<d|iv c=1><p>a</p>\r\n<span>b</span></div>",
         "[<div c=1><p>a</p>\r\n<span>b</span></div>]"},
        {"<div c=|1><p>a</p></div>", "<div c=1><p>a</p></|div>", "[<div c=1><p>a</p></div>]"},
        {"<div><p>a|b</p></div>", "<div><|p>ab</p></div>", "<div>[<p>ab</p>]</div>"},
        {"<ul><li>|a<li>b</ul>", "<ul><|li>a<li>b</ul>", "<ul>[<li>a]<li>b</ul>"},
        // Right before a tag's "<" counts as in it.
        {"<ul><li>a|<li>b</ul>", "", "<ul><li>a[<li>b]</ul>"},
        {"<p>a<b|r>b</p>", "", "<p>a[<br>]b</p>"},
        {"plain |text", "", "plain text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        start(QString::fromUtf8(c.page));
        item(*doc, "mSearchMatchingTag")->trigger();
        EXPECT_EQ(withCaret(),
                  *c.matching ? QString::fromUtf8(c.matching) : QString::fromUtf8(c.page));
        start(QString::fromUtf8(c.page));
        item(*doc, "mSearchSelectElement")->trigger();
        QString selected = page();
        if (selLength() > 0) {
            selected.insert(selStart() + selLength(), QLatin1Char(']'));
            selected.insert(selStart(), QLatin1Char('['));
        }
        EXPECT_EQ(selected, QString::fromUtf8(c.element));
    }
}

TEST_F(Assisted, ReferencesBothWaysAsOneUndoStep) {
    // The selection: mark-up characters too; it stays selected.
    setPage(QString::fromUtf8("<p>a<b \u00e9</p>"), 3, 5);
    item(*doc, "mCharactersToReferences")->trigger();
    EXPECT_EQ(page(), QStringLiteral("<p>a&lt;b &eacute;</p>"));
    EXPECT_EQ(memo().selectedText(), QStringLiteral("a&lt;b &eacute;"));
    item(*doc, "mReferencesToCharacters")->trigger();
    EXPECT_EQ(page(), QString::fromUtf8("<p>a&lt;b \u00e9</p>"));
    undo();
    EXPECT_EQ(page(), QStringLiteral("<p>a&lt;b &eacute;</p>"));
    undo();
    EXPECT_EQ(page(), QString::fromUtf8("<p>a<b \u00e9</p>"));

    // Nothing selected: the page's text, outside tags, comments, scripts and styles.
    const QString whole = QString::fromUtf8(
        "<p title=\"\u00e9\">\u00e9t\u00e9</p>\r\n<!-- \u00e9 --><script>'\u00e9'</script>\u00e9");
    setPage(whole, int(whole.size()));
    item(*doc, "mCharactersToReferences")->trigger();
    EXPECT_EQ(page(), QString::fromUtf8("<p title=\"\u00e9\">&eacute;t&eacute;</p>\r\n"
                                        "<!-- \u00e9 --><script>'\u00e9'</script>&eacute;"));
    EXPECT_EQ(selStart(), page().size());
    EXPECT_TRUE(memo().modified());
    undo();
    EXPECT_EQ(page(), whole);
    setPage(QStringLiteral("<p>&eacute;&amp;&#8212;</p>"));
    item(*doc, "mReferencesToCharacters")->trigger();
    EXPECT_EQ(page(), QString::fromUtf8("<p>\u00e9&amp;\u2014</p>"));
}

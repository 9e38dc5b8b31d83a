// The headings, formatting and other-tags dialogs: the heading builder, and what each command
// writes into the page.
#include "Dlgform.h"
#include "Dlgh.h"
#include "Dlgother.h"
#include "PageFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// Checks the exact text that three tag dialogs produce and where the caret ends up in the page.
// BuildHeading is tested directly from a table, and some tests drive a dialog object that is never
// run as a command. The command tests first set the page text and selection, then queue a handler
// for the dialog, then click the frame's tool button; the handler works the dialog's own buttons
// while that click is still running, so the page can be compared as soon as the click returns.
TEST(BuildHeading, Table) {
    // The level comes without angle brackets because the builder uses it twice: H2 gives both <H2
    // and </H2>. ALIGN=CENTER belongs to the opening tag alone.
    struct Case {
        const char* level;
        bool centred;
        QString text;
        QString expected;
    };
    // 303 characters; the END marker makes a lost tail show up in the comparison.
    const QString longText = QString(300, QLatin1Char('w')) + QStringLiteral("END");
    const Case cases[] = {
        {"H2", true, "Welcome", "<H2 ALIGN=CENTER>Welcome</H2>"},
        {"H2", false, "Welcome", "<H2>Welcome</H2>"},
        {"H1", false, "", "<H1></H1>"},
        {"H6", true, "", "<H6 ALIGN=CENTER></H6>"},
        // Taken exactly as typed: blanks, mark-up and ampersands stay.
        {"H3", false, "  a <b> & c  ", "<H3>  a <b> & c  </H3>"},
        {"H4", false, "one\r\ntwo", "<H4>one\r\ntwo</H4>"},
        // Nothing is cut at 255 characters.
        {"H5", true, longText, "<H5 ALIGN=CENTER>" + longText + "</H5>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildHeading({QString::fromLatin1(c.level), c.centred, c.text}), c.expected)
            << c.level << ' ' << c.text.left(20).toStdString();
}

using HeadingsCommand = PageTest;

TEST_F(HeadingsCommand, SelectionBecomesTheCentredHeading) {
    setPage(QStringLiteral("say Hello there"), 4, 5);
    // The handler must be queued before the button is clicked, since the click does not return
    // until the dialog is done. Its first checks pin the opening state: the selection as heading
    // text, level H1, not centred.
    onDialog<THDlg>([](THDlg& d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtHead")->text(), QStringLiteral("Hello"));
        EXPECT_TRUE(child<QRadioButton>(d, "rbH1")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "cbAlign")->isChecked());
        EXPECT_EQ(d.tagName(), QStringLiteral("H1"));
        child<QRadioButton>(d, "rbH3")->click();
        // A click toggles the box, so this centres the heading only because the box starts
        // unchecked, as checked above.
        child<QCheckBox>(d, "cbAlign")->click();
        child<QPushButton>(d, "OKBtn")->click();
    });
    child<QToolButton>(frame, "sbHeading")->click();
    EXPECT_EQ(doc->page().text(), QStringLiteral("say <H3 ALIGN=CENTER>Hello</H3> there"));
    // The caret lands behind the closing tag: 4 for "say ", 17 for the opening tag, 5 for Hello
    // and 5 for the closing tag make 31.
    EXPECT_EQ(doc->page().selStart(), 31);
    EXPECT_EQ(doc->page().selLength(), 0);
    EXPECT_TRUE(doc->page().modified());
}

TEST_F(HeadingsCommand, NothingChosenGivesAnEmptyFirstLevelHeadingAtTheCaret) {
    setPage(QStringLiteral("ab"), 1);
    // Pressing OK without touching anything relies on the dialog's defaults: H1, not centred, and
    // no text because nothing was selected.
    onDialog<THDlg>([](THDlg& d) { child<QPushButton>(d, "OKBtn")->click(); });
    child<QToolButton>(frame, "sbHeading")->click();
    EXPECT_EQ(doc->page().text(), QStringLiteral("a<H1></H1>b"));
}

TEST_F(HeadingsCommand, EachLevelButtonNamesItsLevelAndTheLastClickDecides) {
    THDlg d;
    // The children are found by object name, so these strings must match the dialog's names
    // exactly, including rgH4 for the fourth level.
    const std::pair<QRadioButton*, const char*> levels[] = {
        {child<QRadioButton>(d, "rbH1"), "H1"}, {child<QRadioButton>(d, "rbH2"), "H2"},
        {child<QRadioButton>(d, "rbH3"), "H3"}, {child<QRadioButton>(d, "rgH4"), "H4"},
        {child<QRadioButton>(d, "rbH5"), "H5"}, {child<QRadioButton>(d, "rbH6"), "H6"},
    };
    // H1 is already chosen when the dialog opens; clicking a checked radio button leaves it
    // checked, so the first round holds as well.
    for (const auto& [button, tag] : levels) {
        button->click();
        EXPECT_EQ(d.tagName(), QString::fromLatin1(tag));
    }
    child<QRadioButton>(d, "rbH5")->click();
    child<QRadioButton>(d, "rbH2")->click();
    child<QLineEdit>(d, "txtHead")->setText(QStringLiteral("t"));
    child<QPushButton>(d, "OKBtn")->click();
    EXPECT_EQ(d.tagText(), QStringLiteral("<H2>t</H2>"));
    // A QDialog's result starts as Rejected, so Accepted here can only come from the OK click.
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(FormattingDialog, EveryChoiceWrapsTheSelectionInItsTag) {
    // The caption is compared character for character with the button's text, and the tag's case
    // counts too: Cite must arrive as <Cite>, not <CITE>.
    struct Case {
        const char* button;
        const char* caption;
        const char* tag;
    };
    const Case cases[] = {
        {"rbAddress", "<Address>...</Address>", "ADDRESS"},
        {"rbBold", "<B>...</B> Bold Text", "B"},
        {"rbBlink", "<Blink>...</Blink> Blink Text", "BLINK"},
        {"rbBQ", "<BlockQuote...</BlockQuote> Quote", "BLOCKQUOTE"},
        {"rbCenter", "<Center>...</Center> Center Text", "CENTER"},
        {"rbCite", "<Cite>...</Cite> Citation", "Cite"},
        {"rbCode", "<Code>...</Code> Code Sample", "Code"},
        {"rbDFN", "<DFN>...</DFN> Definition", "DFN"},
        {"rbEM", "<EM>...</EM> Emphasis", "EM"},
        {"rbI", "<I>...</I> Italics", "I"},
        {"rbKBD", "<KBD>...</KBD> Keyboarded Text", "KBD"},
        {"rbP", "<P>...</P> Paragraphs", "P"},
        {"rbPre", "<PRE>...</PRE> Preformated Text", "PRE"},
        {"rbSample", "<SAMP>..></SAMP> Sample Text", "SAMP"},
        {"rbStrong", "<Strong>...</Strong> Strong Text", "STRONG"},
        {"rbTT", "<TT>...</TT> Teletype Mode", "TT"},
        {"RadioButton8", "<Var>...</Var>  Variable Place Holder", "Var"},
    };
    for (const Case& c : cases) {
        // Each row gets its own prompts and frame, so no choice or page text carries over. The
        // prompts are declared first and therefore outlive the frame, as locals are destroyed in
        // reverse order.
        ScriptedPrompts prompts;
        TMDIMain frame;
        auto* doc = new TMDIEdit;
        doc->page().setText(QStringLiteral("axb"));
        doc->page().setSelection(1, 1);
        frame.addDocument(doc);
        // Capturing the row by reference is fine because the handler runs during the sbFormat
        // click below, within the same round of the loop.
        prompts.dialogs.push_back([&c](QDialog& dlg) {
            auto* d = qobject_cast<TFormDlg*>(&dlg);
            auto* rb = d->findChild<QRadioButton*>(QString::fromLatin1(c.button));
            // ASSERT_TRUE cannot be used in a lambda that returns a value. The check is therefore
            // followed by an if, and a missing button still lets OK be clicked so that the dialog
            // ends.
            EXPECT_TRUE(rb) << c.button;
            if (rb) {
                EXPECT_EQ(rb->text(), QString::fromLatin1(c.caption));
                EXPECT_FALSE(rb->isChecked());
                rb->click();
            }
            child<QPushButton>(*d, "OKBtn")->click();
            return ScriptedPrompts::result(dlg);
        });
        child<QToolButton>(frame, "sbFormat")->click();
        const QString tag = QString::fromLatin1(c.tag);
        EXPECT_EQ(doc->page().text(), "a<" + tag + ">x</" + tag + ">b") << c.button;
        // The caret stays inside the element, before the closing tag: one each for a, <, > and x,
        // plus the tag's length. For B that is 5.
        EXPECT_EQ(doc->page().selStart(), 4 + int(tag.size())) << c.button; // after the x
    }
}

using FormattingCommand = PageTest;

TEST_F(FormattingCommand, ConfirmedWithoutAChoiceInsertsNothing) {
    setPage(QStringLiteral("axb"), 1, 1);
    // The whole state is taken before the command, so the later comparison covers more than the
    // text.
    const PageState before = state();
    onDialog<TFormDlg>([](TFormDlg& d) {
        EXPECT_TRUE(child<QPushButton>(d, "OKBtn")->isEnabled());
        EXPECT_EQ(d.tagName(), QString());
        child<QPushButton>(d, "OKBtn")->click();
    });
    child<QToolButton>(frame, "sbFormat")->click();
    // Without this count the test would also pass if the button did nothing at all: the unchanged
    // page has to come from a dialog that was really shown.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(state(), before);
}

using OtherTagsCommand = PageTest;

TEST_F(OtherTagsCommand, OkWaitsForAChoiceThenTheTagGoesBeforeTheSelection) {
    struct Case {
        const char* button;
        const char* caption;
        const char* tag;
    };
    const Case cases[] = {
        {"rbBR", "<BR> Line Break", "BR"},
        {"rbDT", "<DT> Definition Term", "DT"},
        {"rbDD", "<DD> Definition Text", "DD"},
        {"rbIsIndex", "<ISINDEX> Insert Index Search", "ISINDEX"},
        {"rbLI", "<LI> List Item", "LI"},
        {"rbP", "<P> End of Paragraph", "P"},
    };
    setPage(QString());
    for (const Case& c : cases) {
        // All rows share one document, so text and selection are put back before each command.
        doc->page().setText(QStringLiteral("axb"));
        doc->page().setSelection(1, 1);
        onDialog<TOtherDLG>([&c](TOtherDLG& d) {
            EXPECT_FALSE(child<QPushButton>(d, "OKBtn")->isEnabled());
            child<QPushButton>(d, "OKBtn")->click(); // refused while disabled
            // Accepting would have hidden the dialog, so being visible shows that the click on the
            // disabled button had no effect.
            EXPECT_TRUE(d.isVisible());
            auto* rb = d.findChild<QRadioButton*>(QString::fromLatin1(c.button));
            // ASSERT_TRUE leaves only this handler, not the test, which is enough to avoid using a
            // null button.
            ASSERT_TRUE(rb) << c.button;
            EXPECT_EQ(rb->text(), QString::fromLatin1(c.caption));
            rb->click();
            EXPECT_TRUE(child<QPushButton>(d, "OKBtn")->isEnabled());
            child<QPushButton>(d, "OKBtn")->click();
        });
        child<QToolButton>(frame, "sbOther")->click();
        const QString open = "<" + QString::fromLatin1(c.tag) + ">";
        EXPECT_EQ(doc->page().text(), "a" + open + "xb") << c.button;
        // These tags have no closing part, so the caret goes right behind the tag and the selected
        // x is kept but no longer selected. For BR: 1 + 4 = 5.
        EXPECT_EQ(doc->page().selStart(), 1 + int(open.size())) << c.button;
        EXPECT_EQ(doc->page().selLength(), 0) << c.button;
    }
}

// Moving the choice from LI to BR unchecks LI on the way; that must not disable OK again, and the
// tag name must follow the later click.
TEST(OtherTagsDialog, OkStaysEnabledOnceAChoiceWasMade) {
    TOtherDLG d;
    child<QRadioButton>(d, "rbLI")->click();
    child<QRadioButton>(d, "rbBR")->click();
    EXPECT_TRUE(child<QPushButton>(d, "OKBtn")->isEnabled());
    EXPECT_EQ(d.tagName(), QStringLiteral("BR"));
}

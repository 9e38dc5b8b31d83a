// What the five tag dialogs share: their windows, focus and tab order, Help, Cancel, and the
// commands and menu items that open them.
#include "Dlgent.h"
#include "Dlgform.h"
#include "Dlgh.h"
#include "Dlghr.h"
#include "Dlgimg.h"
#include "Dlglink.h"
#include "Dlglist.h"
#include "Dlgother.h"
#include "Help.h"
#include "Label3d.h"
#include "PageFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <memory>

namespace {

// One row of expectations for a dialog. The make function returns a new dialog without a parent,
// so whoever calls it owns the result; the tests below hand it straight to a unique_ptr, which
// destroys it at the end of each round.
struct Kind {
    const char* cls;
    std::function<QDialog*()> make;
    const char* caption;
    // Compared with QWidget::size(), which leaves out the window's frame and title bar.
    QSize client;
    const char* title;
};

// The table is built on the first call and shared by the tests after that. It holds only functions
// that make dialogs, so building it creates no widget, and each test gets fresh dialogs that carry
// no state over from another.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"THDlg", [] { return new THDlg; }, "Dialog", {317, 274}, "Headings"},
        {"TFormDlg", [] { return new TFormDlg; }, "Dialog", {521, 315}, "Formating"},
        {"TOtherDLG", [] { return new TOtherDLG; }, "Other Stuff", {317, 244}, "Other Stuff"},
        {"TLinkDLG", [] { return new TLinkDLG; }, "Links & Anchors", {433, 263}, "Links & Anchors"},
        {"TListDlg", [] { return new TListDlg; }, "Insert List", {449, 377}, "Insert List"},
    };
    return all;
}

// The named controls that Tab visits, in order, starting from the first.
QStringList tabOrder(QDialog& d) {
    QStringList names;
    QWidget* w = &d;
    // Qt's focus chain is a ring, so the walk begins at the dialog itself and ends when it comes
    // round to it again. The dialog has to be stepped past before the comparison, hence the test
    // at the bottom of the loop.
    do {
        w = w->nextInFocusChain();
        // The bit test also accepts StrongFocus and WheelFocus, which include TabFocus, and drops
        // ClickFocus. Whether a control is enabled or visible is not asked: TOtherDLG's OKBtn is
        // listed although it is disabled until a choice is made.
        if (w != &d && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    } while (w != &d);
    return names;
}

} // namespace

TEST(TagDialogs, WindowTitleSizeAndButtons) {
    for (const Kind& k : kinds()) {
        std::unique_ptr<QDialog> d(k.make());
        // The name comes from the meta-object, so it is the class's own only if the class declares
        // Q_OBJECT; otherwise it would be that of a base class. The command tests further down
        // tell the dialogs apart by these same names.
        EXPECT_EQ(QString::fromLatin1(d->metaObject()->className()), QString::fromLatin1(k.cls));
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(k.caption)) << k.cls;
        // The dialog has not been shown yet, so this size must already be set once the constructor
        // has run.
        EXPECT_EQ(d->size(), k.client) << k.cls;
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << k.cls; // not resizable
        auto* title = d->findChild<TLabelD3*>(QStringLiteral("LabelD31"));
        ASSERT_TRUE(title) << k.cls;
        EXPECT_EQ(title->text(), QString::fromLatin1(k.title)) << k.cls;
        EXPECT_EQ(title->font().pixelSize(), 27) << k.cls;
        EXPECT_TRUE(title->font().bold()) << k.cls;
        EXPECT_EQ(title->TextStyle(), tsRecessed) << k.cls;
        // The rectangle is in the dialog's own coordinates, starting at 0,0, and a child's
        // geometry() is relative to its parent, so the two can be compared directly for buttons
        // placed on the dialog itself.
        const QRect r = d->rect();
        for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"}) {
            auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_TRUE(b) << k.cls << ' ' << name;
            EXPECT_TRUE(r.contains(b->geometry())) << k.cls << ' ' << name;
        }
        EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(),
                  QStringLiteral("Cancel"));
    }
    // The "&" of this title is a plain character.
    TLinkDLG link;
    EXPECT_FALSE(link.findChild<TLabelD3*>(QStringLiteral("LabelD31"))->ShowAccelChar());
}

TEST(TagDialogs, HelpShowsTopicSix) {
    ScriptedPrompts prompts;
    Help::setHelpFile(QCoreApplication::applicationDirPath() + QStringLiteral("/kedo.hlp"));
    for (const Kind& k : kinds()) {
        std::unique_ptr<QDialog> d(k.make());
        // One viewer serves all the dialogs and does not exist before the first Help click. Its
        // source is emptied each round, or the "6" left by the previous dialog would satisfy the
        // check even if this button did nothing.
        if (Help::viewer())
            Help::viewer()->setSource(QUrl());
        d->findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
        ASSERT_NE(Help::viewer(), nullptr) << prompts.messages().join('|').toStdString();
        EXPECT_EQ(Help::viewer()->source().fragment(), QStringLiteral("6")) << k.cls;
    }
    // The viewer outlives the dialogs that opened it, so it is closed here by hand.
    Help::viewer()->close();
}

TEST(TagDialogs, FocusStartsInTheFirstFieldToTypeOrOnOkAndTabFollowsTheForm) {
    const std::pair<const char*, QStringList> orders[] = {
        {"THDlg",
         {"txtHead", "cbAlign", "rbH1", "rbH2", "rbH3", "rgH4", "rbH5", "rbH6", "OKBtn",
          "CancelBtn", "HelpBtn"}},
        {"TFormDlg",
         {"rbAddress", "rbBold", "rbBlink",      "rbBQ",  "rbCenter",  "rbCite", "rbCode",
          "rbDFN",     "rbEM",   "rbI",          "rbKBD", "rbP",       "rbPre",  "rbSample",
          "rbStrong",  "rbTT",   "RadioButton8", "OKBtn", "CancelBtn", "HelpBtn"}},
        {"TOtherDLG",
         {"rbBR", "rbDT", "rbDD", "rbIsIndex", "rbLI", "rbP", "OKBtn", "CancelBtn", "HelpBtn"}},
        {"TLinkDLG",
         {"rbHref", "rbName", "cbHREF", "txtPath", "txtHREFName", "txtHRefText", "txtName",
          "txtNameText", "OKBtn", "CancelBtn", "HelpBtn"}},
        {"TListDlg",
         {"rbUL", "rbOL", "rbDIR", "rbMenu", "rbDL", "cbType", "txtStart", "txtHeading", "editList",
          "txtAdd", "cmdAdd", "cbSorted", "cmdRemove", "listTerms", "cmdUpdate", "editDef", "OKBtn",
          "CancelBtn", "HelpBtn"}},
    };
    for (const Kind& k : kinds()) {
        std::unique_ptr<QDialog> d(k.make());
        for (const auto& [cls, order] : orders)
            if (QString::fromLatin1(cls) == QString::fromLatin1(k.cls)) {
                EXPECT_EQ(tabOrder(*d), order) << k.cls;
            }
        // QDialog settles its initial focus when it is shown, so the focus is read only after this
        // and after the pending events have run. The tab order above needs no window.
        d->show();
        QApplication::processEvents();
        // Where the dialog has a field to type, what is typed at once goes there.
        const std::pair<const char*, const char*> first[] = {
            {"THDlg", "txtHead"},  {"TLinkDLG", "txtPath"}, {"TListDlg", "txtHeading"},
            {"TFormDlg", "OKBtn"}, {"TOtherDLG", nullptr}, // OK is disabled until a choice
        };
        for (const auto& [cls, name] : first)
            if (QString::fromLatin1(cls) == QString::fromLatin1(k.cls)) {
                // The dialog's own focusWidget() is asked, not the application's, so the window
                // need not be the active one. A null name means only that the focus must not be on
                // OK.
                if (name)
                    EXPECT_EQ(d->focusWidget()->objectName(), QString::fromLatin1(name)) << k.cls;
                else
                    EXPECT_NE(d->focusWidget(), d->findChild<QPushButton*>("OKBtn"));
            }
    }
}

TEST(TagDialogs, OkIsTheDefaultButtonButForTheListDialogsTerms) {
    for (const Kind& k : kinds()) {
        std::unique_ptr<QDialog> d(k.make());
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("OKBtn"))->isDefault()) << k.cls;
    }
    // Enter in the term field adds the term; in the fields of the other kinds it presses OK.
    TListDlg d;
    // Choosing a kind moves the default from one button to the other, and choosing another kind
    // must move it back. Both buttons are checked each time, so that neither keeps it by mistake.
    child<QRadioButton>(d, "rbDL")->click();
    EXPECT_TRUE(child<QPushButton>(d, "cmdAdd")->isDefault());
    EXPECT_FALSE(child<QPushButton>(d, "OKBtn")->isDefault());
    child<QRadioButton>(d, "rbOL")->click();
    EXPECT_TRUE(child<QPushButton>(d, "OKBtn")->isDefault());
    EXPECT_FALSE(child<QPushButton>(d, "cmdAdd")->isDefault());
    const std::pair<QRadioButton*, const char*> hints[] = {
        {child<QRadioButton>(d, "rbUL"), "Unordered List"},
        {child<QRadioButton>(d, "rbOL"), "Ordered List"},
        {child<QRadioButton>(d, "rbDIR"), "Directory Listing"},
        {child<QRadioButton>(d, "rbMenu"), "Menu List"},
        {child<QRadioButton>(d, "rbDL"), "Definition List"},
    };
    for (const auto& [rb, hint] : hints)
        EXPECT_EQ(rb->toolTip(), QString::fromLatin1(hint));
}

using TagCommands = PageTest;

TEST_F(TagCommands, CancelLeavesThePageAndItsSelectionAsTheyWere) {
    struct Command {
        const char* button;
        const char* dialog;
        std::function<void(QDialog&)> fill; // as a user might, then Cancel
    };
    const Command commands[] = {
        {"sbHeading", "THDlg",
         [](QDialog& d) {
             child<QRadioButton>(d, "rgH4")->click();
             child<QLineEdit>(d, "txtHead")->setText("x");
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        {"sbFormat", "TFormDlg",
         [](QDialog& d) {
             child<QRadioButton>(d, "rbBold")->click();
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        {"sbOther", "TOtherDLG",
         [](QDialog& d) {
             child<QRadioButton>(d, "rbBR")->click();
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        {"sbLink", "TLinkDLG",
         [](QDialog& d) {
             child<QLineEdit>(d, "txtPath")->setText("p.htm");
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        {"sbLists", "TListDlg",
         [](QDialog& d) {
             child<QPlainTextEdit>(d, "editList")->setPlainText("a\nb");
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        {"sbEntity", "TEntDlg",
         [](QDialog& d) {
             child<QPushButton>(d, "ClearBtn")->click();
             // Setting the row moves the selection but sends no click signal, so the click handler
             // is called directly on the next line.
             child<QListWidget>(d, "listEntity")->setCurrentRow(33); // "A"
             static_cast<TEntDlg&>(d).listEntityClick();
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        {"sbImage", "TImgDlg",
         [](QDialog& d) {
             // Key by key, the field emits textEdited as it does for a user; setText would emit
             // only textChanged.
             QTest::keyClicks(child<QLineEdit>(d, "txtImage"), "a.gif");
             QTest::keyClicks(child<QLineEdit>(d, "txtALT"), "all of it");
             child<QCheckBox>(d, "cbIsMap")->click();
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        // The tool column's Rules... fires the document's Horizontal Rules.
        {"sbBar", "THRDlg",
         [](QDialog& d) {
             child<QLineEdit>(d, "txtSize")->setText(QStringLiteral("4"));
             child<QCheckBox>(d, "cbShade")->click();
             child<QPushButton>(d, "CancelBtn")->click();
         }},
        // Closing the window is Cancel too.
        {"sbHeading", "THDlg", [](QDialog& d) { d.close(); }},
    };
    setPage(QStringLiteral("first line\r\nsecond line"), 6, 10);
    memo().setCaret(0);
    memo().replaceSelection(QStringLiteral("!")); // an undo step and a changed page
    // The inserted "!" shifts the text by one, so 6 to 16 now covers " line", the CR LF and "sec":
    // a selection across a line break, which is harder to restore than one within a line.
    memo().setSelection(6, 10);
    const PageState before = state();
    for (const Command& c : commands) {
        SCOPED_TRACE(c.button);
        // The script must be queued before the click, because the dialog opens and closes within
        // the click.
        prompts.dialogs.push_back([fill = c.fill](QDialog& d) {
            fill(d);
            return ScriptedPrompts::result(d);
        });
        child<QToolButton>(frame, c.button)->click();
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_EQ(prompts.asked.back().text, QString::fromLatin1(c.dialog));
        EXPECT_EQ(state(), before);
    }
    // The list is not cleared between rounds, so nine rows must leave nine entries; one more would
    // mean that a command asked something else as well.
    EXPECT_EQ(prompts.asked.size(), std::size(commands));
    // A single undo must take back the "!". Had a cancelled dialog left an undo step of its own,
    // that step would be undone instead and the "!" would remain.
    undo();
    EXPECT_EQ(page(), QStringLiteral("first line\r\nsecond line"));
}

TEST_F(TagCommands, WhatIsTypedAtOnceFillsTheFirstFieldAndEnterPressesOk) {
    // The heading dialog's first field starts with the selection, so typing replaces it. The link
    // dialog's is the path, so "Hello" stays as the link's text. The list goes on lines of its own
    // after the selection's line, which is left whole.
    const struct {
        const char* button;
        const char* page; // afterwards, from "Hello world" with "Hello" selected
    } commands[] = {
        {"sbHeading", "<H1>My garden</H1> world"}, // the selection's text is replaced
        {"sbLink", "<A HREF=\"My garden\">Hello</A> world"},
        {"sbLists", "Hello world\r\n<UL>\r\n<LH>My garden\r\n</UL>"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.button);
        setPage(QStringLiteral("Hello world"), 0, 5);
        prompts.dialogs.push_back([](QDialog& d) {
            QWidget* typed = d.focusWidget(); // where the keyboard is as the dialog opens
            QTest::keyClicks(typed, QStringLiteral("My garden"));
            // The field lets Return through to the dialog, which then clicks its default button.
            QTest::keyClick(typed, Qt::Key_Return);
            return ScriptedPrompts::result(d);
        });
        child<QToolButton>(frame, c.button)->click();
        EXPECT_EQ(page(), QString::fromLatin1(c.page));
    }
}

TEST_F(TagCommands, ALongSelectionIsReplacedWhole) {
    // The words come to 43890 characters and the last line with its CR LF to 15 more, 43905 in
    // all. A QLineEdit holds 32767 by default, so passing the selection through such a field would
    // cut it.
    QString big;
    for (int i = 0; i < 5000; ++i)
        big += QStringLiteral("word%1 ").arg(i); // far beyond 255, and beyond 32767
    big += QStringLiteral("\r\nlast line END");
    const std::pair<QToolButton*, QString> cases[] = {
        {child<QToolButton>(frame, "sbHeading"), "<H1>" + big + "</H1>"},
        {child<QToolButton>(frame, "sbLink"), "<A HREF=\"\">" + big + "</A>"},
    };
    for (const auto& [button, expected] : cases) {
        // The brackets lie just outside the selection, so a replacement that is one character too
        // long or too short shows at either end.
        setPage("[" + big + "]", 1, int(big.size()));
        ASSERT_EQ(doc->SelectedText(), big);
        prompts.dialogs.push_back([](QDialog& d) {
            // OK is pressed with no field touched: the selection itself must come back, line break
            // included, and the link's path stays empty.
            d.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return ScriptedPrompts::result(d);
        });
        button->click();
        EXPECT_EQ(memo().text(), "[" + expected + "]") << button->objectName().toStdString();
    }
}

TEST_F(TagCommands, TheDocumentsHtmlItemsOpenTheDialogs) {
    setPage(QStringLiteral("text"));
    const std::pair<QAction*, const char*> items[] = {
        {item(*doc, "mHeadings"), "THDlg"},  {item(*doc, "mCFormat"), "TFormDlg"},
        {item(*doc, "mOther"), "TOtherDLG"}, {item(*doc, "mLinks"), "TLinkDLG"},
        {item(*doc, "mLists"), "TListDlg"},
    };
    for (const auto& [action, cls] : items) {
        EXPECT_TRUE(action->isEnabled()) << cls;
        prompts.dialogs.push_back([](QDialog& d) {
            d.reject();
            return ScriptedPrompts::result(d);
        });
        // Cleared each round, so that exactly one entry, at index 0, belongs to this item.
        prompts.asked.clear();
        action->trigger();
        ASSERT_EQ(prompts.asked.size(), 1u) << cls;
        EXPECT_EQ(prompts.asked[0].text, QString::fromLatin1(cls));
    }
}

// What the five tag dialogs share: their windows, focus and tab order, Help, Cancel, and the
// commands and menu items that open them.
#include "DialogFixture.h"
#include "Dlgform.h"
#include "Dlgh.h"
#include "Dlglink.h"
#include "Dlglist.h"
#include "Dlgother.h"
#include "Help.h"
#include "Label3d.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <memory>

namespace {

struct Kind {
    const char* cls;
    std::function<QDialog*()> make;
    const char* caption;
    QSize client;
    const char* title;
};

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
    do {
        w = w->nextInFocusChain();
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
        EXPECT_EQ(QString::fromLatin1(d->metaObject()->className()), QString::fromLatin1(k.cls));
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(k.caption)) << k.cls;
        EXPECT_EQ(d->size(), k.client) << k.cls;
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << k.cls; // not resizable
        auto* title = d->findChild<TLabelD3*>(QStringLiteral("LabelD31"));
        ASSERT_TRUE(title) << k.cls;
        EXPECT_EQ(title->text(), QString::fromLatin1(k.title)) << k.cls;
        EXPECT_EQ(title->font().pixelSize(), 27) << k.cls;
        EXPECT_TRUE(title->font().bold()) << k.cls;
        EXPECT_EQ(title->TextStyle(), tsRecessed) << k.cls;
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
        if (Help::viewer())
            Help::viewer()->setSource(QUrl());
        d->findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
        ASSERT_NE(Help::viewer(), nullptr) << prompts.messages().join('|').toStdString();
        EXPECT_EQ(Help::viewer()->source().fragment(), QStringLiteral("6")) << k.cls;
    }
    Help::viewer()->close();
}

TEST(TagDialogs, FocusStartsOnOkAndTabFollowsTheForm) {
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
        d->show();
        QApplication::processEvents();
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("OKBtn"));
        if (QString::fromLatin1(k.cls) == QStringLiteral("TOtherDLG"))
            EXPECT_NE(d->focusWidget(), ok); // disabled until a choice is made
        else
            EXPECT_EQ(d->focusWidget(), ok) << k.cls;
    }
}

TEST(TagDialogs, OnlyTheListDialogsOkIsNoDefaultButton) {
    for (const Kind& k : kinds()) {
        std::unique_ptr<QDialog> d(k.make());
        const bool list = QString::fromLatin1(k.cls) == QStringLiteral("TListDlg");
        EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("OKBtn"))->isDefault(), !list) << k.cls;
    }
    TListDlg d;
    EXPECT_TRUE(d.cmdAdd->isDefault());
    const std::pair<QRadioButton*, const char*> hints[] = {
        {d.rbUL, "Unordered List"}, {d.rbOL, "Ordered List"},    {d.rbDIR, "Directory Listing"},
        {d.rbMenu, "Menu List"},    {d.rbDL, "Definition List"},
    };
    for (const auto& [rb, hint] : hints)
        EXPECT_EQ(rb->toolTip(), QString::fromLatin1(hint));
}

using TagCommands = DialogFixture;

TEST_F(TagCommands, CancelLeavesThePageAndItsSelectionAsTheyWere) {
    // Each fills its dialog as a user might, then cancels.
    const std::pair<QToolButton*, std::function<void(QDialog&)>> commands[] = {
        {frame.sbHeading,
         [](QDialog& d) {
             auto& h = static_cast<THDlg&>(d);
             h.rgH4->click();
             h.txtHead->setText("x");
             h.CancelBtn->click();
         }},
        {frame.sbFormat,
         [](QDialog& d) {
             auto& f = static_cast<TFormDlg&>(d);
             f.rbBold->click();
             f.CancelBtn->click();
         }},
        {frame.sbOther,
         [](QDialog& d) {
             auto& o = static_cast<TOtherDLG&>(d);
             o.rbBR->click();
             o.CancelBtn->click();
         }},
        {frame.sbLink,
         [](QDialog& d) {
             auto& l = static_cast<TLinkDLG&>(d);
             l.txtPath->setText("p.htm");
             l.CancelBtn->click();
         }},
        {frame.sbLists,
         [](QDialog& d) {
             auto& l = static_cast<TListDlg&>(d);
             l.editList->setPlainText("a\nb");
             l.CancelBtn->click();
         }},
        // Closing the window is Cancel too.
        {frame.sbHeading, [](QDialog& d) { d.close(); }},
    };
    page(QStringLiteral("first line\r\nsecond line"), 6, 10);
    doc->memo->setCaret(0);
    doc->memo->replaceSelection(QStringLiteral("!")); // an undo step and a changed page
    doc->memo->setSelection(6, 10);
    const PageState before = state();
    for (const auto& [button, fill] : commands) {
        prompts.dialogs.push_back([fill = fill](QDialog& d) {
            fill(d);
            return ScriptedPrompts::result(d);
        });
        button->click();
        EXPECT_EQ(state(), before) << button->objectName().toStdString();
    }
    EXPECT_EQ(prompts.asked.size(), std::size(commands));
    doc->memo->undo();
    EXPECT_EQ(doc->memo->text(), QStringLiteral("first line\r\nsecond line"));
}

TEST_F(TagCommands, ALongSelectionIsReplacedWhole) {
    QString big;
    for (int i = 0; i < 5000; ++i)
        big += QStringLiteral("word%1 ").arg(i); // far beyond 255, and beyond 32767
    big += QStringLiteral("\r\nlast line END");
    const std::pair<QToolButton*, QString> cases[] = {
        {frame.sbHeading, "<H1>" + big + "</H1>"},
        {frame.sbLink, "<A HREF=\"\">" + big + "</A>"},
    };
    for (const auto& [button, expected] : cases) {
        page("[" + big + "]", 1, int(big.size()));
        ASSERT_EQ(doc->SelectedText(), big);
        prompts.dialogs.push_back([](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return ScriptedPrompts::result(d);
        });
        button->click();
        EXPECT_EQ(doc->memo->text(), "[" + expected + "]") << button->objectName().toStdString();
    }
}

TEST_F(TagCommands, WithoutADocumentNothingIsShown) {
    for (QToolButton* b :
         {frame.sbHeading, frame.sbFormat, frame.sbOther, frame.sbLink, frame.sbLists}) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
    }
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TagCommands, TheDocumentsHtmlItemsOpenTheDialogs) {
    page(QStringLiteral("text"));
    const std::pair<QAction*, const char*> items[] = {
        {doc->mHeadings, "THDlg"}, {doc->mCFormat, "TFormDlg"}, {doc->mOther, "TOtherDLG"},
        {doc->mLinks, "TLinkDLG"}, {doc->mLists, "TListDlg"},
    };
    for (const auto& [item, cls] : items) {
        EXPECT_TRUE(item->isEnabled()) << cls;
        prompts.dialogs.push_back([](QDialog& d) {
            d.reject();
            return ScriptedPrompts::result(d);
        });
        prompts.asked.clear();
        item->trigger();
        ASSERT_EQ(prompts.asked.size(), 1u) << cls;
        EXPECT_EQ(prompts.asked[0].text, QString::fromLatin1(cls));
    }
}

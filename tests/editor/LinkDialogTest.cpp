// The links and anchors dialog: the element builder, the two modes, and the command.
#include "Dlglink.h"
#include "PageFixture.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
// Tests how link fields become an anchor element, and how the dialog collects those fields and
// hands the result to the page. The two small helpers fill a LinkFields for either mode, so the
// table can compare BuildLink's output without a dialog. The dialog tests then work TLinkDLG
// through its child widgets and read tagText after OK, and the command tests do the same from a
// handler queued before the sbLink click, comparing the page afterwards.
LinkFields href(const QString& protocol, const QString& path, const QString& place,
                const QString& text) {
    LinkFields f;
    f.protocol = protocol;
    f.path = path;
    f.placeName = place;
    f.hrefText = text;
    return f;
}
// Setting named is what selects the Name form; the hyperlink fields keep their defaults.
LinkFields named(const QString& name, const QString& text) {
    LinkFields f;
    f.named = true;
    f.name = name;
    f.nameText = text;
    return f;
}
} // namespace

// A hyperlink is protocol, path and place joined without separators, except that a place that
// isn't empty gets a # in front: "FILE:", "page.htm" and "top" give FILE:page.htm#top. The HREF
// attribute is written even when all three are empty.
TEST(BuildLink, Table) {
    // 284 characters, so the place, the link text and the closing tag all lie beyond the 255 mark.
    const QString longPath = QString(280, QLatin1Char('p')) + QStringLiteral(".htm");
    const struct {
        LinkFields fields;
        QString expected;
    } cases[] = {
        {href("FILE:", "page.htm", "top", "Next"), "<A HREF=\"FILE:page.htm#top\">Next</A>"},
        {href("", "page.htm", "", "Next"), "<A HREF=\"page.htm\">Next</A>"},
        {named("top", ""), "<A Name=\"top\"></A>"},
        {href("", "", "", "Home"), "<A HREF=\"\">Home</A>"},
        {href("", "", "top", "Home"), "<A HREF=\"#top\">Home</A>"},
        // The protocol is followed directly by the path: nothing such as "//" is added.
        {href("HTTP:", "//example.org/a.htm", "", "x"),
         "<A HREF=\"HTTP://example.org/a.htm\">x</A>"},
        {href("MAILTO:", "me@example.org", "", "Mail"),
         "<A HREF=\"MAILTO:me@example.org\">Mail</A>"},
        // Exactly as typed: no trimming, escaping or change of case.
        {href("", " a b ", " c ", "<b>&amp;</b>"), "<A HREF=\" a b # c \"><b>&amp;</b></A>"},
        {named(" Top ", "a & b"), "<A Name=\" Top \">a & b</A>"},
        // Only the mode decides: the other mode's fields are ignored.
        {[] {
             // Both modes are filled in on the same object, which neither helper does; with named
             // set, nothing of x, y or z may appear.
             LinkFields f = href("FTP:", "x", "y", "z");
             f.named = true;
             f.name = "n";
             f.nameText = "t";
             return f;
         }(),
         "<A Name=\"n\">t</A>"},
        // No cut at 255 characters.
        {href("HTTP:", longPath, "end", "T"), "<A HREF=\"HTTP:" + longPath + "#end\">T</A>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildLink(c.fields), c.expected) << c.expected.left(40).toStdString();
}

TEST(LinkDialog, OpensAsAnEmptyHyperlinkWithTheProtocolsInOrder) {
    TLinkDLG d;
    auto* cbHREF = child<QComboBox>(d, "cbHREF");
    QStringList items;
    for (int i = 0; i < cbHREF->count(); ++i)
        items << cbHREF->itemText(i);
    // The order is part of the check. The empty first entry stands for no protocol and is the one
    // selected at the start.
    EXPECT_EQ(items, (QStringList{"", "HTTP:", "FTP:", "GOPHER:", "MAILTO:", "NEWS:", "TELNET:",
                                  "TN3270:", "WAIS:", "FILE:", "NNTP:", "PROSPERO:"}));
    EXPECT_FALSE(cbHREF->isEditable());
    EXPECT_EQ(cbHREF->currentIndex(), 0);
    EXPECT_TRUE(child<QRadioButton>(d, "rbHref")->isChecked());
    // The dialog is never shown here, so isVisible would be false for both frames. isHidden tells
    // whether a frame itself was hidden, which is what the mode switch controls.
    EXPECT_FALSE(child<QFrame>(d, "pHREF")->isHidden());
    EXPECT_TRUE(child<QFrame>(d, "pName")->isHidden());
    child<QPushButton>(d, "OKBtn")->click();
    EXPECT_EQ(d.tagText(), QStringLiteral("<A HREF=\"\"></A>"));
}

TEST(LinkDialog, ModesShareOnePlaceAndKeepTheirFields) {
    TLinkDLG d;
    auto* txtHRefText = child<QLineEdit>(d, "txtHRefText");
    auto* txtNameText = child<QLineEdit>(d, "txtNameText");
    auto* pHREF = child<QFrame>(d, "pHREF");
    auto* pName = child<QFrame>(d, "pName");
    // One call fills the text fields of both modes, so the selection is there whichever mode the
    // user picks.
    d.SetInitialText(QStringLiteral("sel"));
    EXPECT_EQ(txtHRefText->text(), QStringLiteral("sel"));
    EXPECT_EQ(txtNameText->text(), QStringLiteral("sel"));
    txtHRefText->setText(QStringLiteral("changed"));
    EXPECT_EQ(txtNameText->text(), QStringLiteral("sel")); // independent once filled

    child<QRadioButton>(d, "rbName")->click();
    EXPECT_TRUE(pHREF->isHidden());
    EXPECT_FALSE(pName->isHidden());
    EXPECT_EQ(pName->geometry(), QRect(8, 88, 417, 129));
    // Both frames occupy the same rectangle, so exactly one of them may be showing at a time;
    // otherwise one would cover the other.
    EXPECT_EQ(pName->geometry(), pHREF->geometry());
    // Typed in the Name mode and then left behind: the result below must not contain it.
    child<QLineEdit>(d, "txtName")->setText(QStringLiteral("ignored"));
    child<QRadioButton>(d, "rbHref")->click();
    EXPECT_FALSE(pHREF->isHidden());
    EXPECT_TRUE(pName->isHidden());
    child<QLineEdit>(d, "txtPath")->setText(QStringLiteral("p.htm"));
    child<QPushButton>(d, "OKBtn")->click();
    // The text "changed" was typed before the switch to the other mode and back, so finding it
    // here shows that switching doesn't reset the fields.
    EXPECT_EQ(d.tagText(), QStringLiteral("<A HREF=\"p.htm\">changed</A>"));
}

using LinkCommand = PageTest;

TEST_F(LinkCommand, SelectionBecomesTheLinkText) {
    setPage(QStringLiteral("see Home page now"), 4, 9);
    onDialog<TLinkDLG>([](TLinkDLG& d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtHRefText")->text(), QStringLiteral("Home page"));
        EXPECT_EQ(child<QLineEdit>(d, "txtNameText")->text(), QStringLiteral("Home page"));
        // The box isn't editable, so setCurrentText works only with an entry that is in the list,
        // spelled exactly like this with its colon.
        child<QComboBox>(d, "cbHREF")->setCurrentText(QStringLiteral("HTTP:"));
        child<QLineEdit>(d, "txtPath")->setText(QStringLiteral("//example.org/"));
        child<QPushButton>(d, "OKBtn")->click();
    });
    child<QToolButton>(frame, "sbLink")->click();
    EXPECT_EQ(memo().text(),
              QStringLiteral("see <A HREF=\"HTTP://example.org/\">Home page</A> now"));
    // The caret ends behind the whole element: 4 for "see ", 30 for the opening tag, 9 for the
    // link text and 4 for the closing tag make 47.
    EXPECT_EQ(memo().selStart(), 47);
    EXPECT_EQ(memo().selLength(), 0);
}

TEST_F(LinkCommand, NamedAnchorAtTheCaret) {
    setPage(QStringLiteral("ab"), 1);
    onDialog<TLinkDLG>([](TLinkDLG& d) {
        // The dialog opens in hyperlink mode, so the mode has to be switched for the name to be
        // used.
        child<QRadioButton>(d, "rbName")->click();
        child<QLineEdit>(d, "txtName")->setText(QStringLiteral("top"));
        child<QLineEdit>(d, "txtNameText")->setText(QStringLiteral("Top"));
        child<QPushButton>(d, "OKBtn")->click();
    });
    child<QToolButton>(frame, "sbLink")->click();
    // With nothing selected the anchor goes in at offset 1, and a and b stay on either side of it.
    EXPECT_EQ(memo().text(), QStringLiteral("a<A Name=\"top\">Top</A>b"));
}

// The image dialog: the tag builder as a table, then the form's wiring and the Image command.
#include "Dlgimg.h"
#include "Label3d.h"
#include "PageFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Follows a picture's settings from ImageFields to the tag in a page. BuildImageTag is checked on
// plain values, TImgDlg through its widgets, and the command in a frame; PicturePath, which turns
// a chosen file into the text of the path field, has a table of its own. The builder and the
// dialog give the tag without angle brackets, and the brackets are there once the command has
// written it into the page. The values made here are used twice: as a row of the builder's table
// and as what the filled dialog must amount to.
ImageFields worked() {
    ImageFields f;
    f.image = QStringLiteral("logo.gif");
    f.horzAlign = QStringLiteral("ALIGN=LEFT");
    f.vertAlign = QStringLiteral("ALIGN=MIDDLE");
    f.border = true;
    f.thickness = QStringLiteral("0");
    f.size = true;
    f.width = QStringLiteral("100");
    f.height = QStringLiteral("50");
    f.space = true;
    f.vertical = QStringLiteral("5");
    f.horizontal = QStringLiteral("10");
    f.isMap = true;
    f.lowRes = QStringLiteral("logo_lo.gif");
    f.alt = QStringLiteral("Logo");
    return f;
}

// Leaves the other fields at their defaults, so a case built on it shows the effect of just the
// fields it sets.
ImageFields pathOnly(const char* path) {
    ImageFields f;
    f.image = QString::fromLatin1(path);
    return f;
}

// SRC is written even for an empty path. Size, spacing and border depend on their check box as
// well as on their numbers, and a pair is written whole or not at all.
TEST(ImageTagBuilder, BuildsTheAttributesInTheirFixedOrder) {
    struct Case {
        const char* what;
        ImageFields fields;
        QString expected;
    };
    // Filled by push_back because several cases are made from one f that changes between them.
    // Each push stores a copy, so a later change to f leaves the earlier rows alone.
    std::vector<Case> cases;
    cases.push_back({"worked example", worked(),
                     "IMG SRC=\"logo.gif\" ALIGN=LEFT ALIGN=MIDDLE BORDER=0 WIDTH=100 HEIGHT=50 "
                     "VSPACE=5 HSPACE=10 ISMAP LOWSRC=\"logo_lo.gif\" ALT=\"Logo\""});
    cases.push_back({"path only", pathOnly("a.gif"), "IMG SRC=\"a.gif\""});
    cases.push_back({"empty path still has a source", pathOnly(""), "IMG SRC=\"\""});
    {
        ImageFields f = pathOnly("a.gif");
        // The two alignments are separate fields that already hold the whole attribute, so with
        // both set ALIGN appears twice, the horizontal one first.
        f.horzAlign = QStringLiteral("ALIGN=RIGHT");
        f.vertAlign = QStringLiteral("ALIGN=TOP");
        cases.push_back(
            {"both alignments, horizontal first", f, "IMG SRC=\"a.gif\" ALIGN=RIGHT ALIGN=TOP"});
    }
    {
        ImageFields f = pathOnly("a.gif");
        // The width is set and the height still empty, so the pair is incomplete and neither
        // attribute is written. The next case turns this round.
        f.size = true;
        f.width = QStringLiteral("100");
        cases.push_back({"size with only a width", f, "IMG SRC=\"a.gif\""});
        f.width.clear();
        f.height = QStringLiteral("50");
        cases.push_back({"size with only a height", f, "IMG SRC=\"a.gif\""});
        // The height is still 50 from the case before, so both numbers are present here and the
        // cleared box alone keeps them out.
        f.size = false;
        f.width = QStringLiteral("100");
        cases.push_back({"width and height without Size", f, "IMG SRC=\"a.gif\""});
    }
    {
        ImageFields f = pathOnly("a.gif");
        f.space = true;
        // Zero counts as a value here, unlike in the rule dialog, where "0" means that the
        // attribute is left out.
        f.vertical = QStringLiteral("0");
        f.horizontal = QStringLiteral("0");
        cases.push_back({"zero spacing is a value", f, "IMG SRC=\"a.gif\" VSPACE=0 HSPACE=0"});
        // The vertical value is still "0", yet with its partner empty VSPACE is dropped too.
        f.horizontal.clear();
        cases.push_back({"space with one field empty", f, "IMG SRC=\"a.gif\""});
        f.space = false;
        // Both spacings hold a number again, so it is the unchecked box that drops them.
        f.horizontal = QStringLiteral("3");
        cases.push_back({"spacing without Space", f, "IMG SRC=\"a.gif\""});
    }
    {
        ImageFields f = pathOnly("a.gif");
        // The thickness has not been set, and a checked box alone does not produce a BORDER
        // attribute.
        f.border = true;
        cases.push_back({"border with empty thickness", f, "IMG SRC=\"a.gif\""});
        f.border = false;
        f.thickness = QStringLiteral("2");
        cases.push_back({"thickness without Border", f, "IMG SRC=\"a.gif\""});
    }
    {
        ImageFields f = pathOnly("a.gif");
        f.size = true;
        // The numbers go into the tag as text, so their leading zeros stay.
        f.width = QStringLiteral("007");
        f.height = QStringLiteral("010");
        f.alt = QStringLiteral("say \"hi\" <now> & then");
        cases.push_back({"numbers and text exactly as typed", f,
                         "IMG SRC=\"a.gif\" WIDTH=007 HEIGHT=010 ALT=\"say \"hi\" <now> & then\""});
    }
    {
        ImageFields f = pathOnly("a.gif");
        f.isMap = true;
        f.lowRes = QStringLiteral("lo.gif");
        cases.push_back({"map and low resolution", f, "IMG SRC=\"a.gif\" ISMAP LOWSRC=\"lo.gif\""});
    }
    {
        // The path is 304 characters long and the alternate text 300; both must come through
        // whole.
        const QString longPath = QString(300, QLatin1Char('p')) + QStringLiteral(".gif");
        const QString longAlt = QString(300, QLatin1Char('a'));
        ImageFields f;
        f.image = longPath;
        f.alt = longAlt;
        cases.push_back({"long path and alternate text are not cut", f,
                         "IMG SRC=\"" + longPath + "\" ALT=\"" + longAlt + "\""});
    }
    for (const Case& c : cases)
        EXPECT_EQ(BuildImageTag(c.fields), c.expected) << c.what;
}

// Unlike the rule dialog's fixture, this one does not show the dialog: clicks and keys are sent
// straight to the widgets. The pointers are found by searching dlg, so dlg has to be declared
// above them.
class ImageDialogForm : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
    TImgDlg dlg{nullptr};
    TLabelD3* LabelD31 = child<TLabelD3>(dlg, "LabelD31");
    QPushButton* OKBtn = child<QPushButton>(dlg, "OKBtn");
    QLineEdit* txtImage = child<QLineEdit>(dlg, "txtImage");
    QRadioButton* rbHNoAlign = child<QRadioButton>(dlg, "rbHNoAlign");
    QRadioButton* rbIgnore = child<QRadioButton>(dlg, "rbIgnore");
    QCheckBox* cbIsMap = child<QCheckBox>(dlg, "cbIsMap");
    QCheckBox* cbSize = child<QCheckBox>(dlg, "cbSize");
    QCheckBox* cbBorder = child<QCheckBox>(dlg, "cbBorder");
    QCheckBox* cbSpace = child<QCheckBox>(dlg, "cbSpace");
    QPushButton* HelpBtn = child<QPushButton>(dlg, "HelpBtn");
    QRadioButton* rbRight = child<QRadioButton>(dlg, "rbRight");
    QRadioButton* rbAbsbottom = child<QRadioButton>(dlg, "rbAbsbottom");
    QLineEdit* txtWidth = child<QLineEdit>(dlg, "txtWidth");
    QLineEdit* txtHeight = child<QLineEdit>(dlg, "txtHeight");
    QLineEdit* txtBorder = child<QLineEdit>(dlg, "txtBorder");
    QLineEdit* txtVertical = child<QLineEdit>(dlg, "txtVertical");
    QLineEdit* txtHorizontal = child<QLineEdit>(dlg, "txtHorizontal");
    QLineEdit* txtALT = child<QLineEdit>(dlg, "txtALT");
    QRadioButton* rbTop = child<QRadioButton>(dlg, "rbTop");
    QRadioButton* rbAbsMiddle = child<QRadioButton>(dlg, "rbAbsMiddle");
    QRadioButton* rbLeft = child<QRadioButton>(dlg, "rbLeft");
    QLineEdit* txtLowRes = child<QLineEdit>(dlg, "txtLowRes");
    QRadioButton* rbMiddle = child<QRadioButton>(dlg, "rbMiddle");
    QPushButton* bBrowse = child<QPushButton>(dlg, "bBrowse");
    QPushButton* Button1 = child<QPushButton>(dlg, "Button1");
    QPushButton* CancelBtn = child<QPushButton>(dlg, "CancelBtn");
};

TEST_F(ImageDialogForm, OpensWithItsDesignedState) {
    EXPECT_EQ(dlg.windowTitle(), "Insert Image");
    EXPECT_EQ(dlg.size(), QSize(485, 349));
    EXPECT_EQ(LabelD31->text(), "Insert Image");
    EXPECT_EQ(LabelD31->objectName(), "LabelD31");
    // The path field opens empty, and OK cannot be pressed without a path.
    EXPECT_FALSE(OKBtn->isEnabled());
    // Asks the dialog for its own focus widget, which is known even though the window is neither
    // shown nor active.
    EXPECT_EQ(dlg.focusWidget(), txtImage);
    EXPECT_TRUE(rbHNoAlign->isChecked());
    EXPECT_TRUE(rbIgnore->isChecked());
    for (QCheckBox* b : {cbIsMap, cbSize, cbBorder, cbSpace})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(HelpBtn->text(), "&Help");
    // Each group is a radio choice of its own: checking one leaves the other group alone.
    rbRight->click();
    rbAbsbottom->click();
    EXPECT_TRUE(rbRight->isChecked());
    EXPECT_TRUE(rbAbsbottom->isChecked());
    EXPECT_FALSE(rbHNoAlign->isChecked());
    EXPECT_FALSE(rbIgnore->isChecked());
}

// Covers the five number fields alike. Typing and pasting both pass through the filter, which
// takes the digits out of mixed text instead of refusing the whole of it.
TEST_F(ImageDialogForm, NumberFieldsKeepOnlyDigitsTypedOrPasted) {
    for (QLineEdit* e : {txtWidth, txtHeight, txtBorder, txtVertical, txtHorizontal}) {
        const std::string name = e->objectName().toStdString();
        QTest::keyClicks(e, "1a-2 3.");
        EXPECT_EQ(e->text(), "123") << name;
        // A refused key leaves a selection as it was instead of replacing it.
        e->selectAll();
        QTest::keyClicks(e, "x");
        EXPECT_EQ(e->text(), "123") << name;
        // Drops the selection and puts the cursor at the end, so that Backspace removes the 3
        // alone and not the whole number.
        e->end(false);
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->text(), "12") << name;
        // Only 4 and 5 survive from the pasted text, and they go in at the cursor behind "12",
        // giving 1245.
        QApplication::clipboard()->setText(QStringLiteral(" 4-x5\n"));
        e->paste();
        EXPECT_EQ(e->text(), "1245") << name;
    }
    // The other fields take any text.
    QTest::keyClicks(txtALT, "a-1 b");
    EXPECT_EQ(txtALT->text(), "a-1 b");
}

// The button follows the field's content however it changes, not just keystrokes: a path set by
// code, as setText does here, must enable it too.
TEST_F(ImageDialogForm, OkFollowsThePathField) {
    QTest::keyClicks(txtImage, "a");
    EXPECT_TRUE(OKBtn->isEnabled());
    QTest::keyClick(txtImage, Qt::Key_Backspace);
    EXPECT_FALSE(OKBtn->isEnabled());
    txtImage->setText(QStringLiteral("b.gif"));
    EXPECT_TRUE(OKBtn->isEnabled());
}

TEST_F(ImageDialogForm, AlignmentChoicesReachTheTag) {
    txtImage->setText(QStringLiteral("x.gif"));
    rbRight->click();
    rbHNoAlign->click(); // choosing no alignment again drops it
    rbTop->click();
    rbAbsMiddle->click();
    // Within a group the last click wins: no alignment replaced the right one, and ABSMIDDLE
    // replaced TOP. The no-alignment choice gives an empty string, which adds nothing to the tag.
    EXPECT_EQ(dlg.fields().horzAlign, "");
    EXPECT_EQ(dlg.fields().vertAlign, "ALIGN=ABSMIDDLE");
    rbLeft->click();
    OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.tagText(), "IMG SRC=\"x.gif\" ALIGN=LEFT ALIGN=ABSMIDDLE");
}

// Enters the values of worked() through the widgets and compares with the builder's own output. A
// failure here therefore points to a field that did not arrive; the exact wording of the tag is
// the table's concern.
TEST_F(ImageDialogForm, EveryFieldReachesTheTag) {
    QTest::keyClicks(txtImage, "logo.gif");
    QTest::keyClicks(txtLowRes, "logo_lo.gif");
    QTest::keyClicks(txtALT, "Logo");
    rbLeft->click();
    rbMiddle->click();
    cbBorder->click();
    QTest::keyClicks(txtBorder, "0");
    cbSize->click();
    QTest::keyClicks(txtWidth, "100");
    QTest::keyClicks(txtHeight, "50");
    cbSpace->click();
    QTest::keyClicks(txtVertical, "5");
    QTest::keyClicks(txtHorizontal, "10");
    cbIsMap->click();
    OKBtn->click();
    EXPECT_EQ(dlg.tagText(), BuildImageTag(worked()));
}

TEST_F(ImageDialogForm, BrowseOnANeverSavedPageGivesTheFileNamePartOrChangesNothing) {
    // The answers are used up in order, one for each file dialog; nullopt stands for a cancelled
    // one.
    prompts.files = {QStringLiteral("/home/user/pictures/logo.gif"), std::nullopt,
                     QStringLiteral("/srv/www/img/logo_lo.gif")};
    bBrowse->click();
    EXPECT_EQ(txtImage->text(), "logo.gif");
    EXPECT_TRUE(OKBtn->isEnabled());
    bBrowse->click(); // cancelled
    EXPECT_EQ(txtImage->text(), "logo.gif");
    // This button serves the low resolution field: its answer lands in txtLowRes.
    Button1->click();
    EXPECT_EQ(txtLowRes->text(), "logo_lo.gif");
    // The cancelled dialog is recorded as well, so three are expected for two chosen files.
    ASSERT_EQ(prompts.asked.size(), 3u);
    // Both browse buttons must ask in the same way: same title, filter and default extension, and
    // no folder, as the page has no file yet.
    for (const Asked& a : prompts.asked) {
        EXPECT_EQ(a.kind, Asked::OpenFile);
        EXPECT_EQ(a.file.title, "Choose Graphic File");
        EXPECT_EQ(a.file.filter, "Graphic Files (*.jpg *.gif *.png *.svg *.webp *.jpeg)|"
                                 "*.jpg;*.gif;*.png;*.svg;*.webp;*.jpeg|All Files (*.*)|*.*");
        EXPECT_TRUE(a.file.anyLetterCase);
        EXPECT_EQ(a.file.defaultExt, "htm");
        EXPECT_EQ(a.file.folder, ""); // where the platform's dialog starts
    }
}

TEST_F(ImageDialogForm, BrowseStartsBesideASavedPageAndGivesThePathFromIt) {
    // The page's file must be known before browsing: it gives both the folder the dialog starts in
    // and the base of the path written. From /srv/www/index.htm, the picture
    // /srv/www/img/garden.png becomes img/garden.png.
    dlg.setPageFile(QStringLiteral("/srv/www/index.htm"));
    prompts.files = {QStringLiteral("/srv/www/img/garden.png"), QStringLiteral("/srv/www/low.gif")};
    bBrowse->click();
    EXPECT_EQ(txtImage->text(), "img/garden.png");
    Button1->click();
    EXPECT_EQ(txtLowRes->text(), "low.gif");
    ASSERT_EQ(prompts.asked.size(), 2u);
    for (const Asked& a : prompts.asked)
        EXPECT_EQ(a.file.folder, "/srv/www/");
}

TEST(PicturePath, RelativeToThePagesFolder) {
    struct Case {
        const char* page;
        const char* picture;
        const char* written;
    };
    // The base is the page's folder, not its file. A page in /srv/www/about has to go up one level
    // to reach /srv/www/img, hence ../img/garden.png. Letter case and blanks are kept, and with no
    // page file just the picture's name is left.
    const Case cases[] = {
        {"/srv/www/index.htm", "/srv/www/logo.gif", "logo.gif"},
        {"/srv/www/index.htm", "/srv/www/img/garden.png", "img/garden.png"},
        {"/srv/www/index.htm", "/srv/www/img/icons/Dot.WEBP", "img/icons/Dot.WEBP"},
        {"/srv/www/about/index.htm", "/srv/www/img/garden.png", "../img/garden.png"},
        {"/srv/www/index.htm", "/srv/www/my pictures/a b.svg", "my pictures/a b.svg"},
        {"/page.htm", "/pics/x.jpg", "pics/x.jpg"},
        {"", "/srv/www/img/garden.png", "garden.png"}, // never saved
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturePath(QString::fromUtf8(c.page), QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.written))
            << c.page << " " << c.picture;
}

TEST_F(ImageDialogForm, CancelEmptiesTheOutput) {
    QTest::keyClicks(txtImage, "a.gif");
    OKBtn->click(); // an output that Cancel must not leave behind
    // Makes sure that there is a tag to be emptied; without it the check after Cancel would also
    // pass on an output that was never filled.
    ASSERT_EQ(dlg.tagText(), "IMG SRC=\"a.gif\"");
    CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.tagText(), "");
}

class ImageCommand : public PageTest {
protected:
    // Selects "abc", the three characters from position 10, so that a test can tell whether the
    // tag lands before, after or in place of the selection.
    ImageCommand() { setPage(QStringLiteral("0123456789abcdefgh"), 10, 3); }
};

// The tag goes in front of the selected text, which stays, whereas the rule command writes behind
// it. The tag is 17 characters long with its brackets, so from position 10 the caret ends at 27
// with nothing selected.
TEST_F(ImageCommand, OkWritesTheTagOpenOnlyAtTheSelection) {
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TImgDlg&>(d);
        QTest::keyClicks(child<QLineEdit>(dlg, "txtImage"), "a.gif");
        child<QPushButton>(dlg, "OKBtn")->click();
        return ScriptedPrompts::result(d);
    });
    item(*doc, "mImage")->trigger(); // the menu item clicks the tool button
    ASSERT_EQ(prompts.asked.size(), 1u);
    // For a dialog the recorded text is its class name, which shows that the image dialog was the
    // one opened.
    EXPECT_EQ(prompts.asked[0].text, "TImgDlg");
    EXPECT_EQ(memo().text(), "0123456789<IMG SRC=\"a.gif\">abcdefgh");
    EXPECT_EQ(memo().selStart(), 27);
    EXPECT_EQ(memo().selLength(), 0);
    EXPECT_TRUE(memo().modified());
}

// The first use leaves a path, an alignment and a checked box behind. The second looks at those
// three before filling them again, so a dialog that kept its state between uses would fail here.
TEST_F(ImageCommand, EachUseStartsFromTheInitialState) {
    for (int use = 0; use < 2; ++use)
        prompts.dialogs.push_back([use](QDialog& d) {
            // Both callbacks are queued before the first dialog opens, so the loop counter is
            // captured by value; a reference would refer to a variable that is gone by then.
            auto& dlg = dynamic_cast<TImgDlg&>(d);
            if (use == 1) {
                EXPECT_EQ(child<QLineEdit>(dlg, "txtImage")->text(), "");
                EXPECT_TRUE(child<QRadioButton>(dlg, "rbHNoAlign")->isChecked());
                EXPECT_FALSE(child<QCheckBox>(dlg, "cbIsMap")->isChecked());
            }
            child<QLineEdit>(dlg, "txtImage")->setText(QStringLiteral("b.gif"));
            child<QRadioButton>(dlg, "rbRight")->click();
            child<QCheckBox>(dlg, "cbIsMap")->click();
            child<QPushButton>(dlg, "OKBtn")->click();
            return ScriptedPrompts::result(d);
        });
    child<QToolButton>(frame, "sbImage")->click();
    // Moves the caret to the start so that the two tags land apart: the first stands at 10, and
    // the second goes in at 0, ahead of the digits.
    memo().setCaret(0);
    child<QToolButton>(frame, "sbImage")->click();
    EXPECT_EQ(memo().text(), "<IMG SRC=\"b.gif\" ALIGN=RIGHT ISMAP>0123456789"
                             "<IMG SRC=\"b.gif\" ALIGN=RIGHT ISMAP>abcdefgh");
}

} // namespace

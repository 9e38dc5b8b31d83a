// The new page dialog: the skeleton as a table of field values, then the wiring of the form.
#include "Dlgnew.h"

#include "FormChildren.h"
#include "Help.h"
#include "ScriptedPrompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Gives the nine lines a page starts out with. body is joined straight to <BODY, so a non-empty
// one has to bring its own leading blank, as the expected attribute strings do. The sixth line is
// empty because that is where the caret goes.
QStringList skeleton(const QString& title, const QString& body) {
    return {QStringLiteral("<HTML>"),
            QStringLiteral("<HEAD>"),
            QStringLiteral("<TITLE>%1</TITLE>").arg(title),
            QStringLiteral("</HEAD>"),
            QStringLiteral("<BODY%1>").arg(body),
            QString(),
            QStringLiteral(" "),
            QStringLiteral("</BODY>"),
            QStringLiteral("</HTML>")};
}

// Ticks all five colours but sets only the background's value. The others keep their defaults,
// which the expected strings rely on: TEXT 000000, LINK and ALINK 0000FF, VLINK 800080.
NewPageFields allColours(TColor background) {
    NewPageFields f;
    f.background = f.text = f.link = f.aLink = f.vLink = true;
    f.backgroundColor = background;
    return f;
}

} // namespace

// TColor keeps red in its lowest byte and blue in the third, while HTML wants red first, so the
// bytes swap ends: 0x0005AB12 becomes "12AB05". Values such as C0C0C0 read the same both ways, so
// it takes rows such as 0x000A0B0C to catch a missing swap.
TEST(NewPage, ColorToHexWritesRedGreenBlue) {
    const struct {
        TColor value;
        const char* hex;
    } cases[] = {
        {0x0005AB12, "12AB05"}, {0x00C0C0C0, "C0C0C0"}, {0x00FF0000, "0000FF"},
        {0x00000000, "000000"}, {0x00FFFFFF, "FFFFFF"}, {0x000A0B0C, "0C0B0A"},
        {0x000000FF, "FF0000"}, {0x00800080, "800080"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToHex(c.value), QLatin1String(c.hex)) << std::hex << c.value;
}

TEST(NewPage, SkeletonFromTheFields) {
    struct Case {
        const char* name;
        NewPageFields fields;
        QString body;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing entered", {}, QString()});
    {
        NewPageFields f = allColours(0x00FFFFFF);
        f.title = QStringLiteral("My Page");
        cases.push_back({"worked example: white background", f,
                         QStringLiteral(" BGCOLOR=\"FFFFFF\" TEXT=\"000000\" LINK=\"0000FF\" "
                                        "ALINK=\"0000FF\" VLINK=\"800080\"")});
    }
    {
        NewPageFields f;
        f.backgroundGraphic = QStringLiteral("name");
        cases.push_back({"picture name only", f, QStringLiteral(" BACKGROUND=\"name\"")});
    }
    {
        NewPageFields f;
        // The picture name is there, but the ticked colour takes its place. No colour was set, so
        // C0C0C0 is the default.
        f.backgroundGraphic = QStringLiteral("sky.gif");
        f.background = true;
        cases.push_back(
            {"checked background wins over the picture", f, QStringLiteral(" BGCOLOR=\"C0C0C0\"")});
    }
    {
        NewPageFields f = allColours(0x00FFFFFF);
        f.background = false;
        f.backgroundGraphic = QStringLiteral("sky.gif");
        cases.push_back({"background unchecked again: the picture, and the four colours", f,
                         QStringLiteral(" BACKGROUND=\"sky.gif\" TEXT=\"000000\" LINK=\"0000FF\" "
                                        "ALINK=\"0000FF\" VLINK=\"800080\"")});
    }
    {
        NewPageFields f;
        f.text = true;
        cases.push_back({"text alone, initial colour", f, QStringLiteral(" TEXT=\"000000\"")});
    }
    {
        NewPageFields f;
        f.vLink = true;
        cases.push_back({"visited link alone", f, QStringLiteral(" VLINK=\"800080\"")});
    }
    {
        NewPageFields f;
        // A chosen colour is not enough: without link set, nothing is written.
        f.linkColor = 0x0000FF00;
        cases.push_back({"link colour chosen, box unchecked", f, QString()});
    }
    {
        // Every colour different, so that a colour written under the wrong name shows.
        NewPageFields f = allColours(0x00332211);
        f.textColor = 0x00665544;
        f.linkColor = 0x00998877;
        f.aLinkColor = 0x00CCBBAA;
        f.vLinkColor = 0x00FFEEDD;
        cases.push_back({"each colour under its own name, in order", f,
                         QStringLiteral(" BGCOLOR=\"112233\" TEXT=\"445566\" LINK=\"778899\" "
                                        "ALINK=\"AABBCC\" VLINK=\"DDEEFF\"")});
    }
    {
        NewPageFields f;
        f.title = QStringLiteral("Tom & Jerry <b>\"here\"</b>");
        cases.push_back({"title written as typed", f, QString()});
    }
    {
        NewPageFields f;
        f.title = QString(300, QLatin1Char('t'));
        // The name is 269 characters long and the title 300, so the caret position below is
        // checked for long text too.
        f.backgroundGraphic = QStringLiteral("pictures/") + QString(260, QLatin1Char('p'));
        cases.push_back({"long title and picture name are never cut", f,
                         QStringLiteral(" BACKGROUND=\"%1\"").arg(f.backgroundGraphic)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is checked first as the attribute text alone and then inside the whole page, so
        // the page has to use the same attributes that BodyAttributes() gives.
        EXPECT_EQ(BodyAttributes(c.fields), c.body);
        const PageSkeleton s = BuildPageSkeleton(c.fields);
        EXPECT_EQ(s.lines, skeleton(c.fields.title, c.body));
        // 50 is what precedes the caret in an empty page: 6, 6, 15, 7 and 6 characters for the
        // first five lines, plus two for each line end. Title and body lie before the caret, so
        // their lengths are added. A change to the fixed text of those five lines changes this
        // number.
        EXPECT_EQ(s.caretPos, 50 + c.fields.title.size() + c.body.size());
        // The caret stands at the start of the sixth line of the page as it will be written.
        const QString page = s.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        EXPECT_EQ(page.left(s.caretPos).count(QStringLiteral("\r\n")), 5);
        // The rest begins with the line end of the empty sixth line, so what is typed at the caret
        // fills that line.
        EXPECT_EQ(page.mid(s.caretPos), QStringLiteral("\r\n \r\n</BODY>\r\n</HTML>\r\n"));
    }
}

TEST(NewPage, WorkedExampleNumbers) {
    NewPageFields f = allColours(0x00FFFFFF);
    f.title = QStringLiteral("My Page");
    // The five attributes are 17, 14, 14, 15 and 15 characters long, each with its leading blank.
    // With a title of 7 the caret is at 50 + 7 + 75 = 132.
    EXPECT_EQ(BodyAttributes(f).size(), 75);
    EXPECT_EQ(BuildPageSkeleton(f).caretPos, 132);
    EXPECT_EQ(BuildPageSkeleton(NewPageFields()).caretPos, 50);
}

// The controls of a new page dialog, found by their names.
struct NewPageControls {
    // Has to stay first: the initialisers below use it, and they run in order of declaration. It
    // is a reference, so the dialog must outlive this struct. Giving only the dialog in braces, as
    // in c{d}, lets all the other members initialise themselves.
    const QObject& form;
    QLineEdit* txtTitle = child<QLineEdit>(form, "txtTitle");
    QGroupBox* GroupBox3 = child<QGroupBox>(form, "GroupBox3");
    QLineEdit* txtBackground = child<QLineEdit>(form, "txtBackground");
    QGroupBox* GroupBox2 = child<QGroupBox>(form, "GroupBox2");
    QPushButton* bBrowse = child<QPushButton>(form, "bBrowse");
    QGroupBox* GroupBox1 = child<QGroupBox>(form, "GroupBox1");
    TColorPanel* pBackground = child<TColorPanel>(form, "pBackground");
    QCheckBox* cbBackground = child<QCheckBox>(form, "cbBackground");
    TColorPanel* pText = child<TColorPanel>(form, "pText");
    TColorPanel* pLink = child<TColorPanel>(form, "pLink");
    TColorPanel* pALink = child<TColorPanel>(form, "pALink");
    TColorPanel* pVLink = child<TColorPanel>(form, "pVLink");
    QCheckBox* cbText = child<QCheckBox>(form, "cbText");
    QCheckBox* cbLink = child<QCheckBox>(form, "cbLink");
    QCheckBox* cbALink = child<QCheckBox>(form, "cbALink");
    QCheckBox* cbVLink = child<QCheckBox>(form, "cbVLink");
    QPushButton* OKBtn = child<QPushButton>(form, "OKBtn");
    QPushButton* CancelBtn = child<QPushButton>(form, "CancelBtn");
    QPushButton* HelpBtn = child<QPushButton>(form, "HelpBtn");
};

TEST(NewPageForm, ControlsAndInitialState) {
    TNewDlg d;
    const NewPageControls c{d};
    EXPECT_EQ(d.windowTitle(), QStringLiteral("New Page Setup"));
    EXPECT_EQ(d.size(), QSize(407, 354));
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "not resizable";

    auto* title = d.findChild<TLabelD3*>(QStringLiteral("LabelD31"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Create New Page"));
    EXPECT_EQ(title->TextStyle(), tsRecessed);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pixelSize(), 32);
    // Tested as a bit, since alignment() can hold a vertical flag as well.
    EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);

    const struct {
        const char* name;
        const char* caption;
    } groups[] = {
        {"GroupBox3", "Title"}, {"GroupBox2", "Background Graphic"}, {"GroupBox1", "Colors"}};
    for (const auto& g : groups) {
        auto* box = d.findChild<QGroupBox*>(QLatin1String(g.name));
        ASSERT_NE(box, nullptr) << g.name;
        EXPECT_EQ(box->title(), QLatin1String(g.caption));
        EXPECT_TRUE(box->font().bold());
        EXPECT_EQ(box->font().pixelSize(), 11);
    }
    for (const char* name : {"txtTitle", "txtBackground"}) {
        auto* e = d.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_TRUE(e->isEnabled());
    }
    EXPECT_EQ(c.txtTitle->parentWidget(), c.GroupBox3);
    EXPECT_EQ(c.txtBackground->parentWidget(), c.GroupBox2);
    EXPECT_EQ(c.bBrowse->parentWidget(), c.GroupBox2);
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("bBrowse"))->text(),
              QStringLiteral("&Browse"));

    // One row per colour: the tick box, its panel and the sample text the panel shows in its own
    // font colour. The background panel has no sample text.
    const struct {
        const char* box;
        const char* caption;
        const char* panel;
        const char* text;
        QColor font;
    } rows[] = {
        {"cbBackground", "&Background", "pBackground", "", Qt::black},
        {"cbText", "Text", "pText", "This is how Text will look.", Qt::black},
        {"cbLink", "Link", "pLink", "This is how a Link will look.", Qt::blue},
        {"cbALink", "Active Link", "pALink", "This is how an Active Link will look.", Qt::blue},
        {"cbVLink", "Visited Link", "pVLink", "This is how a Visited Link will look.",
         QColor(0x80, 0, 0x80)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.box);
        auto* box = d.findChild<QCheckBox*>(QLatin1String(r.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QLatin1String(r.caption));
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->parentWidget(), c.GroupBox1);
        auto* panel = d.findChild<TColorPanel*>(QLatin1String(r.panel));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->text(), QLatin1String(r.text));
        EXPECT_EQ(panel->color(), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(panel->fontColor(), r.font);
        EXPECT_EQ(panel->toolTip(), QStringLiteral("Click here to change color."));
        EXPECT_TRUE(panel->font().bold());
        EXPECT_EQ(panel->font().family(), QFont(QStringLiteral("Arial")).family());
        // Beside its box.
        EXPECT_LT(std::abs(panel->geometry().center().y() - box->geometry().center().y()), 6);
        EXPECT_GT(panel->x(), box->x());
    }
    for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"})
        EXPECT_NE(d.findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;

    // Every control lies inside the client area.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // findChildren() goes down through all levels, but geometry() is relative to the parent,
        // so only direct children can be compared with the dialog's rectangle.
        if (w->parentWidget() == &d) {
            EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

TEST(NewPageForm, TitleHasTheFocusWhenShown) {
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    // Being exposed is enough here: the dialog is asked for its own focus widget, which does not
    // depend on the window being active.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.focusWidget(), c.txtTitle);
}

TEST(NewPageForm, BackgroundColourColoursEveryPanelAndChecksEveryBox) {
    ScriptedPrompts prompts;
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    c.txtBackground->setText(QStringLiteral("sky.gif"));

    prompts.colors.push_back(std::nullopt); // cancelled: nothing changes
    QTest::mouseClick(c.pBackground, Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Color);
    EXPECT_EQ(prompts.asked[0].color, QColor(0xC0, 0xC0, 0xC0)) << "preset to the panel's colour";
    EXPECT_FALSE(c.cbBackground->isChecked());
    EXPECT_TRUE(c.txtBackground->isEnabled());

    // One accepted colour does three things: it colours all five panels, ticks all five boxes and
    // disables the picture field and its button.
    prompts.colors.push_back(QColor(0x12, 0xAB, 0x05));
    QTest::mouseClick(c.pBackground, Qt::LeftButton);
    for (TColorPanel* p : {c.pBackground, c.pText, c.pLink, c.pALink, c.pVLink})
        EXPECT_EQ(p->color(), QColor(0x12, 0xAB, 0x05)) << p->objectName().toStdString();
    for (QCheckBox* b : {c.cbBackground, c.cbText, c.cbLink, c.cbALink, c.cbVLink})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_FALSE(c.txtBackground->isEnabled());
    EXPECT_FALSE(c.bBrowse->isEnabled());
    EXPECT_EQ(c.txtBackground->text(), QStringLiteral("sky.gif")) << "kept while disabled";
    // The panels take the colour as their ground only. The font colours behind TEXT, LINK, ALINK
    // and VLINK are still the initial ones.
    EXPECT_EQ(d.BodyAttributes(),
              QStringLiteral(" BGCOLOR=\"12AB05\" TEXT=\"000000\" LINK=\"0000FF\" "
                             "ALINK=\"0000FF\" VLINK=\"800080\""));

    // The next colour is preset from the panel; a second choice with the box already checked
    // still leaves the picture off.
    prompts.colors.push_back(QColor(Qt::white));
    QTest::mouseClick(c.pBackground, Qt::LeftButton);
    EXPECT_EQ(prompts.asked.back().color, QColor(0x12, 0xAB, 0x05));
    EXPECT_FALSE(c.txtBackground->isEnabled());

    // Unchecking Background switches the picture back on; the other boxes stay checked.
    QTest::mouseClick(c.cbBackground, Qt::LeftButton);
    EXPECT_FALSE(c.cbBackground->isChecked());
    EXPECT_TRUE(c.txtBackground->isEnabled());
    EXPECT_TRUE(c.bBrowse->isEnabled());
    // The name that was kept while the field was disabled is used again, in place of BGCOLOR.
    EXPECT_EQ(d.BodyAttributes(),
              QStringLiteral(" BACKGROUND=\"sky.gif\" TEXT=\"000000\" "
                             "LINK=\"0000FF\" ALINK=\"0000FF\" VLINK=\"800080\""));
    // Ticking the box by hand disables the picture just as the colour choice did.
    QTest::mouseClick(c.cbBackground, Qt::LeftButton);
    EXPECT_FALSE(c.txtBackground->isEnabled());
    EXPECT_FALSE(c.bBrowse->isEnabled());
}

TEST(NewPageForm, TextPanelsChangeTheirFontColourOnly) {
    ScriptedPrompts prompts;
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    const struct {
        TColorPanel* panel;
        QCheckBox* box;
        QColor initial;
    } rows[] = {{c.pText, c.cbText, Qt::black},
                {c.pLink, c.cbLink, Qt::blue},
                {c.pALink, c.cbALink, Qt::blue},
                {c.pVLink, c.cbVLink, QColor(0x80, 0, 0x80)}};
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.panel->objectName().toStdString());
        // Every row gets a red part of its own, 10, 20, 30 and 40, so no colour chosen in one row
        // can pass for that of another.
        const QColor chosen(10 * ++n, 100, 200);
        prompts.colors.push_back(chosen);
        QTest::mouseClick(r.panel, Qt::LeftButton);
        EXPECT_EQ(prompts.asked.back().color, r.initial) << "preset to the font colour";
        EXPECT_EQ(r.panel->fontColor(), chosen);
        EXPECT_EQ(r.panel->color(), QColor(0xC0, 0xC0, 0xC0));
        // A font colour leaves the box alone, in contrast to the background panel, where a choice
        // ticks all the boxes.
        EXPECT_FALSE(r.box->isChecked());

        prompts.colors.push_back(std::nullopt);
        QTest::mouseClick(r.panel, Qt::LeftButton);
        EXPECT_EQ(r.panel->fontColor(), chosen) << "a cancelled choice changes nothing";
    }
    EXPECT_EQ(d.BodyAttributes(), QString()) << "colours without their boxes are not written";
    // cbLink is in the second row, so its colour is (20, 100, 200), in hex 14, 64 and C8. Ticking
    // the box is enough to bring in the colour chosen before.
    c.cbLink->setChecked(true);
    EXPECT_EQ(d.BodyAttributes(), QStringLiteral(" LINK=\"1464C8\""));
}

TEST(NewPageForm, BrowseTakesTheFileNamePart) {
    ScriptedPrompts prompts;
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    c.txtBackground->setText(QStringLiteral("old.gif"));
    prompts.files.push_back(std::nullopt);
    QTest::mouseClick(c.bBrowse, Qt::LeftButton);
    EXPECT_EQ(c.txtBackground->text(), QStringLiteral("old.gif"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    // A reference into prompts.asked, so it is read before the next click adds an entry, which may
    // move the others.
    const FileDialogSpec& spec = prompts.asked[0].file;
    EXPECT_EQ(spec.title, QStringLiteral("Choose Graphic File"));
    EXPECT_EQ(spec.filter,
              QStringLiteral("Graphic Files (*.jpg *.gif)|*.jpg;*.gif|All Files (*.*)|*.*"));
    EXPECT_EQ(spec.defaultExt, QStringLiteral("htm"));

    // Only the folders are cut off; the blank in the name stays as it is.
    prompts.files.push_back(QStringLiteral("/home/user/site/pictures/sky blue.gif"));
    QTest::mouseClick(c.bBrowse, Qt::LeftButton);
    EXPECT_EQ(c.txtBackground->text(), QStringLiteral("sky blue.gif"));
}

TEST(NewPageForm, OkBuildsTheSkeletonAndCloses) {
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    QTest::keyClicks(c.txtTitle, QStringLiteral("My Page"));
    c.cbVLink->setChecked(true);
    QTest::mouseClick(c.OKBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    // pageLines() and caretPos() are read after the dialog has closed, so the result has to be
    // kept beyond that point.
    EXPECT_EQ(d.pageLines(),
              skeleton(QStringLiteral("My Page"), QStringLiteral(" VLINK=\"800080\"")));
    // 50 for the fixed text, 7 for "My Page" and 15 for the one attribute with its leading blank.
    EXPECT_EQ(d.caretPos(), 50 + 7 + 15);
}

TEST(NewPageForm, CancelClosesWithoutResult) {
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    QTest::mouseClick(c.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The page is built by OK, so a cancelled dialog has no lines to hand over.
    EXPECT_TRUE(d.pageLines().isEmpty());
}

TEST(NewPageForm, HelpShowsContextTwo) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kedo.hlp"));
    {
        // The inner block closes the file, which writes its contents out, before the help viewer
        // reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The anchor "2" is the target the dialog's Help button asks for; "Contents" is there as
        // another place to land, so that the fragment check means something.
        f.write("<html><body><a name=\"Contents\">Contents</a><p>x</p><a name=\"2\">New page</a>"
                "</body></html>");
    }
    // The help file is set for the whole program, so the former one is noted here and put back at
    // the end for the tests that follow.
    const QString before = Help::helpFile();
    Help::setHelpFile(file);
    TNewDlg d;
    const NewPageControls c{d};
    d.show();
    QTest::mouseClick(c.HelpBtn, Qt::LeftButton);
    ASSERT_NE(Help::viewer(), nullptr);
    // source() is the address the viewer shows, and its fragment is the anchor jumped to.
    EXPECT_EQ(Help::viewer()->source().fragment(), QStringLiteral("2"));
    Help::viewer()->close();
    Help::setHelpFile(before);
}

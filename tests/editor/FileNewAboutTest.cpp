// File > New and Help > About on the frame, driven through the menu items and the scripted
// prompts.
#include "Dlgabout.h"
#include "Dlgnew.h"
#include "PageFixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives File > New and Help > About through the real menu items and dialogs, then checks which
// prompt came up, what the dialog holds and which page results. A handler is queued in
// ScriptedPrompts before the menu item is triggered, because the dialog runs inside trigger() or
// click(). The handler finds its widgets by object name, presses one and hands the dialog's result
// back. The test then reads the recorded prompts and the frame's list of documents.
std::function<int(QDialog&)> clickOnNewDlg(std::function<void(TNewDlg&)> fill, const char* button) {
    return [fill, button](QDialog& dlg) {
        auto* d = qobject_cast<TNewDlg*>(&dlg);
        EXPECT_NE(d, nullptr) << "the new page dialog";
        // EXPECT_NE does not leave the lambda, and ASSERT_NE cannot stand where a value is
        // returned, so the null case needs its own return.
        if (!d)
            return int(QDialog::Rejected);
        if (fill)
            fill(*d);
        // The fields are filled before this click, since the click ends the dialog; the result is
        // read only afterwards.
        QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        return ScriptedPrompts::result(dlg);
    };
}

} // namespace

TEST(FileNew, CancelCreatesNoWindow) {
    ScriptedPrompts prompts;
    TMDIMain frame;
    ASSERT_TRUE(child<QAction>(frame, "mFileNew")->isEnabled());
    prompts.dialogs.push_back(clickOnNewDlg({}, "CancelBtn"));
    child<QAction>(frame, "mFileNew")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Dialog);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("New Page Setup"));
    EXPECT_TRUE(frame.documents().isEmpty());
}

TEST(FileNew, OkOpensAnUntitledPageWithTheSkeleton) {
    ScriptedPrompts prompts;
    TMDIMain frame;
    frame.show();
    // This answers the colour prompt that the click on pBackground brings up, so it must be queued
    // before the dialog runs.
    prompts.colors.push_back(QColor(Qt::white));
    prompts.dialogs.push_back(clickOnNewDlg(
        [](TNewDlg& d) {
            QTest::keyClicks(child<QLineEdit>(d, "txtTitle"), QStringLiteral("My Page"));
            QTest::mouseClick(child<TColorPanel>(d, "pBackground"), Qt::LeftButton);
        },
        "OKBtn"));
    child<QToolButton>(frame, "sbNew")->click(); // the tool button fires the menu item
    ASSERT_EQ(frame.documents().size(), 1);
    TMDIEdit* doc = frame.documents().first();
    EXPECT_EQ(frame.activeDocument(), doc);
    EXPECT_EQ(doc->caption(), QStringLiteral("Untitled"));
    EXPECT_TRUE(doc->filePath().isEmpty());
    const QString body = QStringLiteral("<BODY BGCOLOR=\"FFFFFF\" TEXT=\"000000\" LINK=\"0000FF\" "
                                        "ALINK=\"0000FF\" VLINK=\"800080\">");
    EXPECT_EQ(doc->page().text(), QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>My Page</TITLE>\r\n"
                                                 "</HEAD>\r\n") +
                                      body + QStringLiteral("\r\n\r\n \r\n</BODY>\r\n</HTML>\r\n"));
    EXPECT_EQ(doc->page().selStart(), 132);
    EXPECT_EQ(doc->page().selLength(), 0);
    EXPECT_EQ(doc->page().lineOfPos(132), 5);
    EXPECT_EQ(child<QPlainTextEdit>(*doc, "EditMemo")->textCursor().blockNumber(), 5)
        << "the caret on the empty sixth line";
    EXPECT_TRUE(doc->page().modified()) << "a new page counts as changed";
    EXPECT_FALSE(canUndo(*doc)) << "the skeleton is no edit to take back";

    // A second New opens a second page of its own.
    prompts.dialogs.push_back(clickOnNewDlg({}, "OKBtn"));
    child<QAction>(frame, "mFileNew")->trigger();
    ASSERT_EQ(frame.documents().size(), 2);
    TMDIEdit* second = frame.documents().at(1);
    EXPECT_EQ(second->page().line(2), QStringLiteral("<TITLE></TITLE>"));
    // Without a title the head takes 42 characters, which leaves 8: a BODY tag of 6, so one
    // without colour attributes, and its line break. No colour was picked this time.
    EXPECT_EQ(second->page().selStart(), 50);
    EXPECT_EQ(doc->page().line(2), QStringLiteral("<TITLE>My Page</TITLE>"));
    // Both pages are changed: leaving asks about each of them.
    prompts.answers.push_back(Answer::No);
    prompts.answers.push_back(Answer::No);
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(prompts.asked.back().kind, Asked::Confirm);
}

TEST(FileNew, TheDocumentsNewFiresTheFrames) {
    ScriptedPrompts prompts;
    TMDIMain frame;
    prompts.dialogs.push_back(clickOnNewDlg({}, "OKBtn"));
    child<QAction>(frame, "mFileNew")->trigger();
    ASSERT_EQ(frame.documents().size(), 1);
    prompts.dialogs.push_back(clickOnNewDlg({}, "CancelBtn"));
    item(*frame.documents().first(), "mFileNew")->trigger();
    EXPECT_EQ(prompts.asked.back().caption, QStringLiteral("New Page Setup"));
    EXPECT_EQ(frame.documents().size(), 1);
    // The new page counts as changed, and no answer is queued for a question about it.
    frame.documents().first()->setClosingWithoutQuery();
}

TEST(HelpAbout, ShowsTheBoxAndOkClosesIt) {
    ScriptedPrompts prompts;
    TMDIMain frame;
    ASSERT_TRUE(child<QAction>(frame, "mHelpAbout")->isEnabled());
    // Set near the end of the handler, so the test also fails if the box never opened or the
    // handler left early.
    bool checked = false;
    prompts.dialogs.push_back([&checked](QDialog& dlg) {
        auto* d = qobject_cast<TAboutDLG*>(&dlg);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(d->size(), QSize(298, 213));
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        auto* panel = d->findChild<QFrame*>(QStringLiteral("Panel1"));
        auto* icon = d->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("OKButton"));
        EXPECT_TRUE(panel && icon && ok);
        if (!panel || !icon || !ok)
            return int(QDialog::Rejected);
        EXPECT_EQ(panel->geometry(), QRect(8, 8, 281, 161));
        // The picture fills the panel inside its two bevels.
        EXPECT_EQ(icon->parentWidget(), panel);
        // The bevels take two pixels on each side: 281 - 4 = 277 wide and 161 - 4 = 157 high,
        // which is the size expected next.
        EXPECT_EQ(icon->mapTo(panel, icon->contentsRect().topLeft()), QPoint(2, 2));
        EXPECT_EQ(icon->contentsRect().size(), QSize(277, 157));
        EXPECT_EQ(icon->pixmap().size(), QSize(277, 157));
        EXPECT_EQ(ok->geometry(), QRect(111, 178, 77, 27));
        EXPECT_TRUE(ok->font().bold());
        EXPECT_EQ(ok->font().pixelSize(), 11);
        EXPECT_EQ(d->focusWidget(), ok);
        // The key goes to the focused button, so Return alone must close the box.
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        checked = true;
        return ScriptedPrompts::result(dlg);
    });
    child<QAction>(frame, "mHelpAbout")->trigger();
    EXPECT_TRUE(checked);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("About"));
    EXPECT_TRUE(frame.documents().isEmpty());
}

TEST(HelpAbout, PictureIsDrawn) {
    // Not one flat colour: the picture has the page, the brackets and the name on it.
    const QImage img = TAboutDLG::programPicture(QSize(277, 157)).toImage();
    QSet<QRgb> colours;
    // Taking every third pixel each way gives 93 by 53 samples, 4929 in all, enough to tell a
    // drawing from a flat fill.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
}

// The frame: menus, documents, closing and exit, tool buttons, help.
#include "Help.h"
#include "PageFixture.h"

#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Exercises the main frame as a user would: opening, changing and closing pages, leaving the
// program, and using the tool buttons, menus, window layout and help. Most tests share a fixture
// that holds a temporary directory, the scripted prompts and a frame. A test queues the answers
// first, then triggers an item found by object name, and reads the result from the frame, the
// page, the recorded prompts or the file on disk. Where a page is closed, events are processed
// before the list of documents is checked.
QStringList menuTitles(QMainWindow& w) {
    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    return titles;
}

struct Frame : ::testing::Test {
    // The order of these three members matters. They are destroyed in reverse, so the frame goes
    // first, while the scripted prompts are still in place for anything it asks, and the directory
    // with the files goes last.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;

    // The local QFile is closed when the function returns, so the bytes are on disk before a
    // caller opens the path. Tests count on the default content being the four characters "text"
    // when they place the caret or a selection.
    QString file(const QString& name, const QByteArray& bytes = "text") {
        const QString p = dir.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    // Goes through the menu item and a queued file name. It returns whichever document is active
    // afterwards, which is the earlier window when the path is already open.
    TMDIEdit* open(const QString& p) {
        prompts.files.push_back(p);
        child<QAction>(frame, "mFileOpen")->trigger();
        return frame.activeDocument();
    }
    // Makes a changed page without a file path, so saving it has to ask for a name. The flag is
    // set after the text, so it holds whatever setText does to it.
    TMDIEdit* changedUntitled() {
        auto* doc = new TMDIEdit;
        doc->setWindowTitle(QStringLiteral("Untitled"));
        doc->page().setText(QStringLiteral("<HTML>"));
        doc->page().setModified(true);
        frame.addDocument(doc);
        return doc;
    }
};

} // namespace

TEST_F(Frame, DocumentMenusTakeThePlaceOfTheFramesFileMenu) {
    frame.show();
    EXPECT_EQ(menuTitles(frame), (QStringList{"&File", "Windows", "&Help"}));
    TMDIEdit* doc = open(file(QStringLiteral("a.htm")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(menuTitles(frame),
              (QStringList{"&File", "&Edit", "&Search", "&HTML", "Windows", "&Help"}));
    // The frame's own File menu has the same title, so only comparing the pointers shows that the
    // document's menu has taken its place.
    QMenu* first = frame.menuBar()->actions().first()->menu();
    EXPECT_EQ(first, doc->menus().first());
    EXPECT_EQ(first->objectName(), QStringLiteral("mFile"));
    item(*doc, "mClose")->trigger();
    // Gives any part of the closing that was posted to the event loop its turn before the list is
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(frame.documents().isEmpty());
    EXPECT_EQ(menuTitles(frame), (QStringList{"&File", "Windows", "&Help"}));
}

TEST_F(Frame, OpeningAnOpenPathActivatesItsWindow) {
    const QString p = file(QStringLiteral("page.htm"));
    TMDIEdit* first = open(p);
    first->page().setCaret(0);
    // The edit makes the page differ from the disk: reading the file again would bring back "text"
    // and lose it.
    first->page().replaceSelection(QStringLiteral("edit "));
    open(file(QStringLiteral("other.htm")));
    EXPECT_EQ(open(p), first);
    EXPECT_EQ(frame.documents().size(), 2);
    EXPECT_EQ(first->page().text(), QStringLiteral("edit text")); // not read again
    // Another spelling of the path is another string: a second window.
    const QString upper = dir.filePath(QStringLiteral("PAGE.htm"));
    // Where file names are case sensitive the second name needs a file of its own. Where they are
    // not, the copy fails because QFile::copy does not overwrite, and the name still reaches the
    // first file.
    QFile::copy(p, upper);
    EXPECT_NE(open(upper), first);
    EXPECT_EQ(frame.documents().size(), 3);
}

TEST_F(Frame, OneCancelStopsTheExit) {
    TMDIEdit* a = changedUntitled();
    TMDIEdit* b = changedUntitled();
    prompts.answers.push_back(Answer::Cancel);
    child<QAction>(frame, "mFileExit")->trigger();
    // Both pages must still be there, in their order: a Cancel may not leave some of them closed.
    EXPECT_EQ(frame.documents(), (QList<TMDIEdit*>{a, b}));
    ASSERT_EQ(prompts.asked.size(), 1u); // nothing more is asked
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Save Changes to \"Untitled\""));
    EXPECT_TRUE(prompts.asked[0].withCancel);
}

TEST_F(Frame, CloseQueryAnswers) {
    // Unchanged: no question.
    TMDIEdit* plain = open(file(QStringLiteral("p.htm")));
    // Opening the page recorded a file prompt, which would otherwise be counted as a question on
    // closing.
    prompts.asked.clear();
    item(*plain, "mClose")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(frame.documents().isEmpty());

    // Yes, then the save dialog cancelled: the page closes unsaved.
    changedUntitled();
    // The page has no path, so Yes leads on to a file prompt; the empty optional queued next
    // stands for cancelling it.
    prompts.answers.push_back(Answer::Yes);
    prompts.files.push_back(std::nullopt);
    item(*frame.activeDocument(), "mClose")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame.documents().isEmpty());

    // Cancel keeps it; No closes it without saving.
    TMDIEdit* doc = open(file(QStringLiteral("q.htm")));
    doc->page().setCaret(0);
    doc->page().replaceSelection(QStringLiteral("x"));
    prompts.answers.push_back(Answer::Cancel);
    item(*doc, "mClose")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.documents().size(), 1);
    // The Cancel before holds for that one attempt only, so closing again asks again and needs an
    // answer of its own.
    prompts.answers.push_back(Answer::No);
    item(*doc, "mClose")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame.documents().isEmpty());
    QFile f(dir.filePath(QStringLiteral("q.htm")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("text"));
}

TEST_F(Frame, YesSavesBeforeClosing) {
    TMDIEdit* doc = open(file(QStringLiteral("s.htm")));
    // Position 4 is just behind "text". The page has a path, so Yes writes there and no file name
    // is queued.
    doc->page().setCaret(4);
    doc->page().replaceSelection(QStringLiteral("!"));
    prompts.answers.push_back(Answer::Yes);
    item(*doc, "mClose")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame.documents().isEmpty());
    QFile f(dir.filePath(QStringLiteral("s.htm")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("text!"));
}

TEST_F(Frame, ToolButtonsDoNothingWithoutADocument) {
    int speedButtons = 0;
    for (QToolButton* b : frame.findChildren<QToolButton*>()) {
        const QString name = b->objectName();
        // Counted before the skip below, so New, Open and Exit are part of the total. The prefix
        // matters for the count alone: other tool buttons in the frame are clicked as well.
        speedButtons += name.startsWith(QLatin1String("sb"));
        if (name == QLatin1String("sbNew") || name == QLatin1String("sbOpen") ||
            name == QLatin1String("sbExit"))
            continue;
        EXPECT_TRUE(b->isEnabled()) << name.toStdString(); // enabled, and silent
        b->click();
    }
    EXPECT_EQ(speedButtons, 17 + 9);             // the tool bar and the tool column
    frame.InsertTag(QStringLiteral("B"), false); // the frame's own insertion, called directly
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(frame.documents().isEmpty());
    EXPECT_EQ(frame.activeDocument(), nullptr);
    EXPECT_TRUE(frame.isEnabled());
}

TEST_F(Frame, ToolButtonsFireTheActiveDocumentsItems) {
    TMDIEdit* doc = open(file(QStringLiteral("t.htm")));
    doc->page().setSelection(0, 4);
    child<QToolButton>(frame, "sbCut")->click();
    EXPECT_EQ(doc->page().text(), QString());
    child<QToolButton>(frame, "sbUndo")->click();
    EXPECT_EQ(doc->page().text(), QStringLiteral("text"));
    child<QToolButton>(frame, "sbSave")->click();
    // Saving has to come before Close: with the page unchanged there is nothing to ask, and no
    // answer is queued.
    EXPECT_FALSE(doc->page().modified());
    child<QToolButton>(frame, "sbClose")->click();
    QApplication::processEvents();
    EXPECT_TRUE(frame.documents().isEmpty());
}

TEST_F(Frame, WordWarpTogglesWrapAndScrollBars) {
    TMDIEdit* doc = open(file(QStringLiteral("w.htm")));
    QAction* wrap = item(*doc, "mEditWordWrap");
    auto* edit = child<QPlainTextEdit>(*doc, "EditMemo");
    EXPECT_FALSE(wrap->isChecked());
    EXPECT_EQ(wrap->text(), QStringLiteral("&Word Warp"));
    wrap->trigger();
    EXPECT_TRUE(wrap->isChecked());
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Wrapped lines fit the width, so there is nothing to scroll sideways; turning wrap off brings
    // the bar back.
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    wrap->trigger();
    EXPECT_FALSE(wrap->isChecked());
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Frame, DeleteRemovesOnlyASelection) {
    TMDIEdit* doc = open(file(QStringLiteral("d.htm"), "abcdef"));
    doc->page().setCaret(2);
    item(*doc, "mEditDelete")->trigger();
    EXPECT_EQ(doc->page().text(), QStringLiteral("abcdef"));
    // The arguments are a start and a length: 1 and 3 select "bcd", which leaves "aef". Select All
    // then covers those three characters.
    doc->page().setSelection(1, 3);
    item(*doc, "mEditDelete")->trigger();
    EXPECT_EQ(doc->page().text(), QStringLiteral("aef"));
    item(*doc, "mEditSelectAll")->trigger();
    EXPECT_EQ(doc->page().selLength(), 3);
}

TEST_F(Frame, HelpContentsUsesTheRealFileBesideTheProgram) {
    Help::setHelpFile(QStringLiteral("kedo.hlp"));
    child<QAction>(frame, "mContents")->trigger();
    // The command replaces the bare name set above with the full path, and the test reads that
    // change back from Help.
    EXPECT_EQ(Help::helpFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/kedo.hlp"));
    ASSERT_NE(Help::viewer(), nullptr) << prompts.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Help::viewer()->source().fragment(), QStringLiteral("Contents"));
    Help::viewer()->close();
}

TEST_F(Frame, F1UsesTheCurrentHelpFile) {
    Help::setHelpFile(QStringLiteral("kedo.hlp"));
    // Only a release is sent, without a press, so it is the release that the frame answers. This
    // way of opening help leaves the file name as it is, unlike the Contents item used below.
    QTest::keyRelease(&frame, Qt::Key_F1);
    EXPECT_EQ(Help::helpFile(),
              QStringLiteral("kedo.hlp")); // the bare name, found beside the program
    ASSERT_NE(Help::viewer(), nullptr);
    child<QAction>(frame, "mContents")->trigger();
    const QString full = Help::helpFile();
    EXPECT_TRUE(full.endsWith(QStringLiteral("/kedo.hlp")));
    QTest::keyRelease(&frame, Qt::Key_F1);
    EXPECT_EQ(Help::helpFile(), full);
    // The viewer is reached through Help and not through the frame, so the fixture would not
    // remove it for the next test.
    delete Help::viewer();
}

TEST_F(Frame, AnotherStartActivatesAMinimisedFrameWithoutRestoringIt) {
    frame.showMinimized();
    QApplication::processEvents();
    frame.activateFromAnotherStart();
    QApplication::processEvents();
    EXPECT_TRUE(frame.isMinimized());
    frame.showNormal();
    frame.activateFromAnotherStart();
    QApplication::processEvents();
    EXPECT_FALSE(frame.isMinimized());
}

// This builds its own frame and not the fixture's, because the frame has to be destroyed inside
// the test for the global pointer to be checked afterwards. The prompts are declared outside the
// block so that they outlive it.
TEST(FrameLifetime, ClosingTheShownFrameWithOpenDocumentsEndsCleanly) {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("x.htm"));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // The QFile stays in scope, so it is closed by hand to get the byte onto the disk before the
    // frame reads it.
    f.close();
    ScriptedPrompts prompts;
    {
        TMDIMain frame;
        frame.show();
        frame.openPath(p);
        frame.openPath(p + QStringLiteral("")); // same path: no second window
        QApplication::processEvents();
        EXPECT_EQ(frame.documents().size(), 1);
    } // the frame and its documents are destroyed here
    EXPECT_EQ(MDIMain, nullptr);
}

TEST_F(Frame, TileAndCascadeArrangeTheDocuments) {
    frame.resize(800, 600);
    frame.show();
    TMDIEdit* a = open(file(QStringLiteral("a.htm")));
    TMDIEdit* b = open(file(QStringLiteral("b.htm")));
    QApplication::processEvents();
    auto* area = child<QMdiArea>(frame, "ClientArea");
    // The document sits inside the window that the area moves and sizes, so positions are compared
    // on the parents.
    const QWidget* wa = a->parentWidget();
    const QWidget* wb = b->parentWidget();
    child<QAction>(frame, "mWindowsTileV")->trigger();
    EXPECT_EQ(wa->y(), wb->y()); // side by side
    EXPECT_LT(wa->x(), wb->x());
    EXPECT_EQ(wa->height(), area->viewport()->height());
    child<QAction>(frame, "mWindowsTileH")->trigger();
    EXPECT_EQ(wa->x(), wb->x()); // one above the other
    EXPECT_LT(wa->y(), wb->y());
    EXPECT_EQ(wa->width(), area->viewport()->width());
    child<QAction>(frame, "mWindowsCascade")->trigger();
    EXPECT_NE(wa->pos(), wb->pos());
}

TEST_F(Frame, FontBelongsToTheWindowAlone) {
    TMDIEdit* a = open(file(QStringLiteral("a.htm")));
    TMDIEdit* b = open(file(QStringLiteral("b.htm")));
    // QFont::family() gives the name that was asked for, so the comparison holds even where this
    // font is not installed.
    QFont chosen(QStringLiteral("Liberation Mono"));
    chosen.setPixelSize(20);
    prompts.fonts.push_back(chosen);
    item(*a, "mEditFont")->trigger();
    EXPECT_EQ(child<QPlainTextEdit>(*a, "EditMemo")->font().family(), chosen.family());
    EXPECT_EQ(child<QPlainTextEdit>(*a, "EditMemo")->font().pixelSize(), 20);
    EXPECT_EQ(child<QPlainTextEdit>(*b, "EditMemo")->font().pixelSize(), 13);
    prompts.fonts.push_back(std::nullopt); // cancelled: nothing changes
    item(*b, "mEditFont")->trigger();
    EXPECT_EQ(child<QPlainTextEdit>(*b, "EditMemo")->font().pixelSize(), 13);
}

// The program shows its frame while it is built: when its constructor returns every part shows,
// as in a frame built hidden and shown after, before anything else runs (it would be drawn
// without a part otherwise).
TEST(FrameStart, AFrameShownAsItIsBuiltHasEveryPartShown) {
    ScriptedPrompts prompts;
    // Lists the visible widgets below w as class and object name. Sorting makes two frames
    // comparable whatever order their parts were created in.
    auto shown = [](const QWidget& w) {
        QStringList names;
        for (const QWidget* c : w.findChildren<QWidget*>())
            if (c->isVisible())
                names << QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(' ') +
                             c->objectName();
        names.sort();
        return names;
    };
    TMDIMain later;
    later.showMaximized();
    const QStringList expected = shown(later);
    TMDIMain atOnce(nullptr, TMDIMain::Start::ShownMaximised);
    EXPECT_TRUE(atOnce.isVisible());
    EXPECT_TRUE(atOnce.windowState() & Qt::WindowMaximized);
    // No events are processed between building the frame and this check, so a part that is shown
    // only later by the event loop would be missing from the list.
    EXPECT_EQ(shown(atOnce), expected);
    // Two lists that lack the same part would still be equal, so the main parts are looked for by
    // name. The last entry ends in a space because the menu bar's object name is empty.
    for (const char* part : {"QToolButton sbNew", "QToolButton sbBar", "DocumentArea ClientArea",
                             "StatusLine StatusLine", "QMenuBar "})
        EXPECT_TRUE(expected.contains(QString::fromLatin1(part))) << part;
}

TEST(DocumentMenus, ItemsCaptionsKeysAndSeparatorsInTheirOrder) {
    ScriptedPrompts prompts;
    TMDIMain frame;
    auto* doc = new TMDIEdit(&frame);
    frame.addDocument(doc);
    // One line per menu: its title, then each item as name=caption[key]; "-" a separator.
    QStringList seen;
    for (QMenu* menu : doc->menus()) {
        QString line = menu->title() + QLatin1Char(':');
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                line += QStringLiteral(" -");
                continue;
            }
            // The Recent Pages entry has no object name, so its entry in the expected text begins
            // with the equals sign.
            line += QLatin1Char(' ') + a->objectName() + QLatin1Char('=') + a->text();
            if (!a->shortcut().isEmpty())
                line += QLatin1Char('[') + a->shortcut().toString(QKeySequence::PortableText) +
                        QLatin1Char(']');
        }
        seen << line;
    }
    const QStringList expected = {
        "&File: mFileNew=&New[Ctrl+N] mFileOpen=&Open[Ctrl+O] =Recent Pages "
        "mFileSave=&Save[Ctrl+S] mSaveAs=&Save As...[Ctrl+Shift+S] mClose=&Close[Ctrl+W] - "
        "mFilePref=&Preferences... mFileTest=&Test[Ctrl+T] "
        "mGraphics=&Graphic Editor mViewer=&Viewer - mFileExit=E&xit[Ctrl+Q]",
        "&Edit: mEditUndo=&Undo[Ctrl+Z] mEditRedo=&Redo[Ctrl+Y] mEditCut=C&ut[Ctrl+X] "
        "mEditCopy=&Copy\tCtrl+X "
        "mEditPaste=&Paste[Ctrl+V] mEditDelete=&Delete[Ctrl+Del] - mEditSelectAll=&Select All - "
        "mEditFont=&Font mEditWordWrap=&Word Warp - mEditCheckAsYouType=Check as You Type "
        "mEditColourMarkup=Colour Mark-up mEditLineNumbers=Line Numbers "
        "mEditComplete=Complete as You Type mEditCloseTags=Close Tags as You Type "
        "mEditMarkPairs=Mark Paired Tags mEditRenamePairs=Rename Paired Tags",
        "&Search: mSearchFind=&Find...[Ctrl+F] mSearchAgain=Find &Again[F3] "
        "mSearchReplace=&Replace...[Ctrl+H] - mSearchMatchingTag=Matching Tag[Ctrl+M] "
        "mSearchSelectElement=Select Element[Ctrl+Shift+M]",
        "&HTML: mComments=&Comments mEntities=&Entities... mCFormat=F&ormating... "
        "mHeadings=&Headings... mImage=&Images... mLinks=&Links... mLists=Li&sts... "
        "mOther=&Other Tags... mRules=Horizontal &Rules... mCheckPage=Check Page[F7] "
        "mNextMessage=Next Message[F8] mPreviousMessage=Previous Message[Shift+F8] "
        "mCharactersToReferences=Characters to References "
        "mReferencesToCharacters=References to Characters",
    };
    EXPECT_EQ(seen, expected);
    // Redo answers to Ctrl+Shift+Z as well.
    EXPECT_EQ(item(*doc, "mEditRedo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    // Recent Pages is the frame's submenu, the same in every File menu.
    EXPECT_EQ(doc->menus().first()->actions().at(2)->menu(), frame.recentPagesMenu());
    for (QMenu* menu : doc->menus())
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu()) {
                // The keys work while the window has the focus, and only there.
                EXPECT_TRUE(doc->actions().contains(a)) << a->objectName().toStdString();
                // Every open page has its own actions with the same keys. With a context covering
                // the whole window, Qt would find two pages' shortcuts ambiguous and fire neither.
                EXPECT_EQ(a->shortcutContext(), Qt::WidgetWithChildrenShortcut);
            }
    EXPECT_TRUE(item(*doc, "mEditWordWrap")->isCheckable());
    for (const char* name :
         {"mEditComplete", "mEditCloseTags", "mEditMarkPairs", "mEditRenamePairs"})
        EXPECT_TRUE(item(*doc, name)->isCheckable()) << name;
    EXPECT_FALSE(item(*doc, "mSearchAgain")->isEnabled());
}

TEST_F(Frame, TheDocumentsOpenAndExitAreTheFrames) {
    TMDIEdit* doc = changedUntitled();
    prompts.files.push_back(std::nullopt);
    item(*doc, "mFileOpen")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::OpenFile);
    prompts.answers.push_back(Answer::Cancel);
    item(*doc, "mFileExit")->trigger(); // the frame's Exit asks about the changed page
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("Save Changes to \"Untitled\""));
    // The cancelled Open added no page and the cancelled Exit removed none.
    EXPECT_EQ(frame.documents().size(), 1);
}

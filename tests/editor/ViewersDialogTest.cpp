// The preferences in the INI file: start-up loading, the Viewers dialog and its command.
#include "Dlgpref.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "PageFixture.h"
#include "ScriptedPrompts.h"

#include "TestFiles.h"
#include "TestIni.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <csignal>

#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace {

// A frame whose preferences live in a file of the test's own.
class Prefs : public ::testing::Test {
protected:
    // The path is set before a test builds its frame, because a frame reads its preferences while
    // it starts. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("kedo.INI"));
        setIniFilePathForTesting(ini);
    }
    // The frame goes first, while the path still names the test's own file. Only then is the
    // process-wide path put back, so that no later test meets a file in a folder that is about to
    // be removed.
    void TearDown() override {
        frame.reset();
        setIniFilePathForTesting(processIniFile());
    }
    // Kept out of SetUp so that a test can write the file first. On a second call the new frame
    // would be built before the old one is destroyed, so a test that wants a restart resets the
    // pointer itself.
    void makeFrame() { frame = std::make_unique<TMDIMain>(); }

    // The six values the frame works with, in the order of the keys.
    QStringList frameValues() const {
        // The engines come from the frame's preferences but the hints from the tooltips of the
        // tool buttons, so a comparison also proves that a hint reached its button.
        const Preferences& v = frame->preferences();
        return {v.TestEngine,    child<QToolButton>(*frame, "sbTest")->toolTip(),
                v.GraphicEngine, child<QToolButton>(*frame, "sbPaint")->toolTip(),
                v.ViewerEngine,  child<QToolButton>(*frame, "sbViewer")->toolTip()};
    }

    // Declared first and so destroyed last: the folder is removed after the members that may still
    // use it.
    QTemporaryDir dir;
    QString ini;
    ScriptedPrompts prompts;
    // Empty until makeFrame() is called. Declared after prompts, so that even without the reset in
    // TearDown the frame would go before them.
    std::unique_ptr<TMDIMain> frame;
};

// Deliberately uneven: a comment line, a section and keys in differing case, blanks around one
// equals sign, an empty value and CRLF line ends. Reading has to cope with these, and writing has
// to keep what it does not replace.
const QByteArray kStored = "; written by hand\r\n"
                           "[Preferences]\r\n"
                           "testengine = /usr/bin/firefox\r\n"
                           "TestHint=Show in Firefox\r\n"
                           "GraphicEngine=/usr/bin/gimp\r\n"
                           "GraphicHint=\r\n"
                           "ViewerEngine=/usr/bin/eog\r\n"
                           "VIEWERHINT=Look at it\r\n";

// What kStored must read as, in the order of frameValues(). "testengine = /usr/bin/firefox" gives
// the path without the blank before it, and "GraphicHint=" gives an empty string, which QString
// compares as equal to a null one.
const QStringList kStoredValues = {
    QStringLiteral("/usr/bin/firefox"), QStringLiteral("Show in Firefox"),
    QStringLiteral("/usr/bin/gimp"),    QString(),
    QStringLiteral("/usr/bin/eog"),     QStringLiteral("Look at it")};

TEST_F(Prefs, WithoutAnIniFileTheButtonsShowNoTooltip) {
    makeFrame();
    EXPECT_EQ(frameValues(), QStringList(6, QString()));
    EXPECT_FALSE(QFile::exists(ini)) << "reading creates no file";
}

TEST_F(Prefs, StartUpReadsTheSixKeys) {
    // Written before the frame is made; a file that came later would not reach the values read at
    // start-up.
    writeAll(ini, kStored);
    makeFrame();
    EXPECT_EQ(frameValues(), kStoredValues);
}

TEST_F(Prefs, ViewersShowsTheFileAndCancelWritesNothing) {
    writeAll(ini, kStored);
    makeFrame();
    // Changed by hand while the editor runs: the dialog shows it, the frame keeps its copy.
    QByteArray changed = kStored;
    // The path occurs once in the bytes, so just the first of the six values changes. The byte
    // array is a copy, which leaves kStored as it was for the comparisons below.
    changed.replace("/usr/bin/firefox", "/opt/new/browser");
    writeAll(ini, changed);

    QStringList shown;
    // Queued before the command is triggered, because the dialog is opened and answered within
    // trigger(). The capture by reference is sound for that reason: shown is still alive when the
    // callback runs. The cast to a reference throws if some other dialog opens.
    prompts.dialogs.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPrefDlg&>(d);
        shown = QStringList{dlg.txtBrowser->text(), dlg.txtBrowserHint->text(),
                            dlg.txtGraphic->text(), dlg.txtGraphicHint->text(),
                            dlg.txtViewer->text(),  dlg.txtViewerHint->text()};
        EXPECT_EQ(dlg.tbFiles->currentIndex(), 0);
        // The six edits are altered before Cancel, so that a dialog which saved or applied them
        // anyway would be caught by the comparisons of the file and the frame at the end.
        for (QLineEdit* e : {dlg.txtBrowser, dlg.txtBrowserHint, dlg.txtGraphic, dlg.txtGraphicHint,
                             dlg.txtViewer, dlg.txtViewerHint})
            e->setText(QStringLiteral("changed"));
        dlg.CancelBtn->click();
        return ScriptedPrompts::result(d);
    });
    child<QAction>(*frame, "mFileView")->trigger();

    // An assertion that ends the test, since the next lines index the first entry.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("TPrefDlg"));
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Viewers"));
    QStringList expectedShown = kStoredValues;
    expectedShown[0] = QStringLiteral("/opt/new/browser");
    EXPECT_EQ(shown, expectedShown);
    // Compared byte for byte: even rewriting the same values with other spacing or key case would
    // fail.
    EXPECT_EQ(readAll(ini), changed);
    // The frame still has the values of its own start, neither the edits thrown away nor the
    // browser path changed by hand in the file.
    EXPECT_EQ(frameValues(), kStoredValues);
}

TEST_F(Prefs, OkWithoutChangesCreatesTheFileWithAllSixKeys) {
    makeFrame();
    auto* doc = new TMDIEdit(frame.get());
    frame->addDocument(doc);
    prompts.dialogs.push_back([](QDialog& d) {
        dynamic_cast<TPrefDlg&>(d).OKBtn->click();
        return ScriptedPrompts::result(d);
    });
    item(*doc, "mFilePref")->trigger(); // the document's Preferences... is the frame's Viewers...

    // A file made from nothing gets the section name in capitals and plain LF line ends, and keys
    // with empty values are written too. An existing file keeps its own section spelling and CRLF,
    // as OkWritesAndAppliesTheSixValues shows.
    EXPECT_EQ(readAll(ini), QByteArray("[PREFERENCES]\nTestEngine=\nTestHint=\nGraphicEngine=\n"
                                       "GraphicHint=\nViewerEngine=\nViewerHint=\n"));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
}

TEST_F(Prefs, OkWritesAndAppliesTheSixValues) {
    writeAll(ini, kStored);
    makeFrame();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TPrefDlg&>(d);
        dlg.txtBrowser->setText(QStringLiteral("/opt/b/browser"));
        dlg.txtBrowserHint->setText(QString()); // an empty hint: no tooltip
        // The doubled backslashes are C++ escapes. The value holds single ones, and they must
        // reach the file and come back as they are, without any escaping by the INI code.
        dlg.txtGraphic->setText(QStringLiteral("C:\\PAINT\\PAINT.EXE"));
        dlg.txtGraphicHint->setText(QStringLiteral("Paint it"));
        dlg.txtViewer->setText(QStringLiteral("/opt/v/viewer --flag"));
        dlg.txtViewerHint->setText(QStringLiteral("View"));
        dlg.OKBtn->click();
        return ScriptedPrompts::result(d);
    });
    child<QAction>(*frame, "mFileView")->trigger();

    const QStringList expected = {
        QStringLiteral("/opt/b/browser"),       QString(),
        QStringLiteral("C:\\PAINT\\PAINT.EXE"), QStringLiteral("Paint it"),
        QStringLiteral("/opt/v/viewer --flag"), QStringLiteral("View")};
    EXPECT_EQ(frameValues(), expected);
    // The comment line, the spelling of the section and the CRLF line ends survive. The key lines
    // are replaced whole, so "testengine = " becomes "TestEngine=" and "VIEWERHINT=" becomes
    // "ViewerHint=", each at its old place and without a duplicate.
    EXPECT_EQ(readAll(ini), QByteArray("; written by hand\r\n"
                                       "[Preferences]\r\n"
                                       "TestEngine=/opt/b/browser\r\n"
                                       "TestHint=\r\n"
                                       "GraphicEngine=C:\\PAINT\\PAINT.EXE\r\n"
                                       "GraphicHint=Paint it\r\n"
                                       "ViewerEngine=/opt/v/viewer --flag\r\n"
                                       "ViewerHint=View\r\n"));
    // What was written is what the next start reads.
    frame.reset();
    // The old frame is already gone here, so the values can come only from the file.
    makeFrame();
    EXPECT_EQ(frameValues(), expected);
}

// Fills all six edits with new values, one of them longer than the others, and confirms.
void confirmNewValues(ScriptedPrompts& prompts, const QString& longGraphicEngine) {
    // The long value is captured by copy because the callback runs after this function has
    // returned, when the caller's temporary string no longer exists.
    prompts.dialogs.push_back([longGraphicEngine](QDialog& d) {
        auto& dlg = dynamic_cast<TPrefDlg&>(d);
        dlg.txtBrowser->setText(QStringLiteral("/new/browser"));
        dlg.txtBrowserHint->setText(QStringLiteral("new test hint"));
        dlg.txtGraphic->setText(longGraphicEngine);
        dlg.txtGraphicHint->setText(QStringLiteral("new paint hint"));
        dlg.txtViewer->setText(QStringLiteral("/new/viewer"));
        dlg.txtViewerHint->setText(QStringLiteral("new viewer hint"));
        dlg.OKBtn->click();
        return ScriptedPrompts::result(d);
    });
}

TEST_F(Prefs, AFailedWriteKeepsTheKeysBeforeItAndStopsThere) {
    writeAll(ini, kStored);
    makeFrame();
    // The third value is too long for the file-size limit set below, which stops writes for
    // root as well: the first two keys are written, the third fails.
    confirmNewValues(prompts, QString(64 * 1024, QLatin1Char('g')));
    // The limit holds for the whole process, so the old one is kept to be put back as soon as the
    // command has run.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, which a process may raise again up to the hard one. The
    // small file with two new values stays far below 8192 bytes, while the third value alone has
    // 65536 characters.
    small.rlim_cur = 8192;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the program can report. It has to be in place before the limit
    // is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    child<QAction>(*frame, "mFileView")->trigger();
    // Restored before any expectation, as a failure report may itself go to a file under the
    // limit. The signal's handler comes back after the limit, so there is no moment with a low
    // limit and a deadly signal.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // Exactly one message: after the third key fails, the remaining three are not tried and
    // reported in turn.
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Unable to write to ") + ini + '.'});
    // The frame takes over just what was written: new values at 0 and 1, the stored ones from 2
    // on. File and frame therefore agree after a partial failure.
    QStringList expected = kStoredValues;
    expected[0] = QStringLiteral("/new/browser");
    expected[1] = QStringLiteral("new test hint");
    EXPECT_EQ(frameValues(), expected);
    // Read afresh from disk. The section is asked for in capitals though the file spells it
    // "[Preferences]", and a missing key would give an empty string.
    const IniFile file(ini);
    QStringList inFile;
    for (const char* key :
         {"TestEngine", "TestHint", "GraphicEngine", "GraphicHint", "ViewerEngine", "ViewerHint"})
        inFile << file.ReadString(QStringLiteral("PREFERENCES"), QString::fromLatin1(key), {});
    EXPECT_EQ(inFile, expected);
}

TEST_F(Prefs, AFileThatCannotBeWrittenAppliesNothing) {
    // Tests run as root, where permission bits stop no write: a folder whose parent is a
    // regular file stands in for a read-only folder.
    writeAll(dir.filePath(QStringLiteral("plain")), "not a folder");
    // The member itself is changed, so that the expected message below names this path.
    ini = dir.filePath(QStringLiteral("plain/kedo.INI"));
    setIniFilePathForTesting(ini);
    makeFrame();
    // One value that is not empty tells "nothing applied" apart from "reset to empty", which would
    // look the same on a frame without a readable file.
    Preferences kept;
    kept.TestEngine = QStringLiteral("/kept/browser");
    frame->setPreferences(kept);
    confirmNewValues(prompts, QStringLiteral("/new/graphic"));
    child<QAction>(*frame, "mFileView")->trigger();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Unable to write to ") + ini + '.'});
    // The dialog is recorded as well, so the error is the last entry and not the first.
    ASSERT_EQ(prompts.asked.back().kind, Asked::Error);
    EXPECT_EQ(prompts.asked.back().caption, applicationTitle());
    EXPECT_EQ(frameValues(), (QStringList{QStringLiteral("/kept/browser"), QString(), QString(),
                                          QString(), QString(), QString()}));
}

// The dialog on its own.

struct PageOf {
    int index;
    const char* caption;
    const char* pathLabel;
    // Pointers to members let one loop serve the three pages: dlg.*p.path is that page's edit in
    // whichever dialog the loop has at hand.
    QLineEdit* TPrefDlg::*path;
    QLineEdit* TPrefDlg::*hint;
    QPushButton* TPrefDlg::*browse;
    // The stored value that a path is compared with when Browse decides about the hint.
    QString Preferences::*field;
    const char* browseTitle;
    // True when a cancelled file dialog ends the click. When false, the click goes on and may
    // still take a new hint from the path in the edit.
    bool cancelEndsClick;
};

const PageOf kPages[] = {
    {0, "Browser", "Path to Browser:", &TPrefDlg::txtBrowser, &TPrefDlg::txtBrowserHint,
     &TPrefDlg::cmdBrowse, &Preferences::TestEngine, "Path To Browser", true},
    {1, "Graphics Editor", "Path to Graphics Editor:", &TPrefDlg::txtGraphic,
     &TPrefDlg::txtGraphicHint, &TPrefDlg::bGBrowse, &Preferences::GraphicEngine,
     "Path To Graphic Editor", false},
    {2, "Graphics Viewer", "Path to Viewer:", &TPrefDlg::txtViewer, &TPrefDlg::txtViewerHint,
     &TPrefDlg::cmdViewer, &Preferences::ViewerEngine, "Path To Graphic Viewer", false},
};

TEST(PrefDlg, FormHasItsPagesAndTabOrder) {
    TPrefDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Viewers"));
    EXPECT_EQ(dlg.size(), QSize(427, 156));
    EXPECT_EQ(dlg.tbFiles->count(), 3);
    EXPECT_EQ(dlg.tbFiles->currentIndex(), 0);
    EXPECT_NE(dlg.findChild<QLabel*>(QStringLiteral("iMan")), nullptr);
    for (const PageOf& p : kPages) {
        EXPECT_EQ(dlg.tbFiles->tabText(p.index), QString::fromLatin1(p.caption));
        QStringList labels;
        for (QLabel* l : dlg.tbFiles->widget(p.index)->findChildren<QLabel*>())
            labels << l->text();
        // Comparing the whole list also fails on an extra label, not just on a wrong text.
        EXPECT_EQ(labels, (QStringList{QString::fromLatin1(p.pathLabel), QStringLiteral("Hint:")}));
        EXPECT_EQ((dlg.*p.browse)->text(), QStringLiteral("&Browse"));
    }
    // Path, Browse, hint on the first two pages; path, hint, Browse on the third; then the
    // buttons below the notebook.
    const QList<QWidget*> order = {dlg.txtBrowser, dlg.cmdBrowse,     dlg.txtBrowserHint,
                                   dlg.txtGraphic, dlg.bGBrowse,      dlg.txtGraphicHint,
                                   dlg.txtViewer,  dlg.txtViewerHint, dlg.cmdViewer,
                                   dlg.OKBtn,      dlg.CancelBtn,     dlg.HelpBtn};
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // The focus chain links widgets that take no focus too, such as labels, and these are
        // stepped over to find where Tab would go.
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after " << order[i]->objectName().toStdString();
    }
}

TEST(PrefDlg, BrowseFollowsItsPagesRules) {
    for (const PageOf& p : kPages) {
        SCOPED_TRACE(p.caption);
        TPrefDlg dlg;
        Preferences stored;
        stored.*p.field = QStringLiteral("/stored/prog");
        dlg.setPreferences(stored);
        QLineEdit* path = dlg.*p.path;
        QLineEdit* hint = dlg.*p.hint;
        // Made anew for each page, so that the count of questions starts at nought.
        ScriptedPrompts prompts;

        // A program chosen that differs from the stored one: its full path and its name.
        hint->setText(QStringLiteral("old hint"));
        prompts.files.push_back(QStringLiteral("/usr/local/bin/view.bin"));
        (dlg.*p.browse)->click();
        EXPECT_EQ(path->text(), QStringLiteral("/usr/local/bin/view.bin"));
        EXPECT_EQ(hint->text(), QStringLiteral("view.bin"));
        ASSERT_EQ(prompts.asked.size(), 1u);
        const FileDialogSpec& spec = prompts.asked[0].file;
        EXPECT_EQ(spec.title, QString::fromLatin1(p.browseTitle));
        EXPECT_EQ(spec.filter, QStringLiteral("Programs (*.exe)|*.exe"));
        EXPECT_TRUE(spec.executablesOnly);
        EXPECT_TRUE(spec.pathMustExist);
        EXPECT_TRUE(spec.fileMustExist);

        // The stored program chosen again: the hint stays.
        hint->setText(QStringLiteral("my hint"));
        // At this moment the edit shows /usr/local/bin/view.bin, so the choice does change the
        // path. The hint stays because the comparison is with the stored value, not with the text
        // in the edit.
        prompts.files.push_back(QStringLiteral("/stored/prog"));
        (dlg.*p.browse)->click();
        EXPECT_EQ(path->text(), QStringLiteral("/stored/prog"));
        EXPECT_EQ(hint->text(), QStringLiteral("my hint"));

        // Cancelled after a path was typed by hand: only the Browser page ends the click.
        path->setText(QStringLiteral("/typed/by/hand"));
        prompts.files.push_back(std::nullopt);
        (dlg.*p.browse)->click();
        EXPECT_EQ(path->text(), QStringLiteral("/typed/by/hand"));
        // The typed path differs from /stored/prog, so on the other two pages the hint becomes its
        // last part, "hand", although no file was chosen.
        EXPECT_EQ(hint->text(),
                  p.cancelEndsClick ? QStringLiteral("my hint") : QStringLiteral("hand"));
    }
}

TEST(PrefDlg, ApplyBrowseTable) {
    // The rule behind the rows: a chosen file replaces the path, and a cancel either ends the
    // click or keeps the path. The resulting path is then compared with field, and if it differs
    // the hint becomes the part after the last slash. "/typed/t" against "/a" gives "t", "/a"
    // against "/a" keeps "h", and an emptied path gives an empty hint.
    const struct {
        const char* name;
        const char* path;
        const char* hint;
        const char* field;
        std::optional<QString> chosen;
        bool endOnCancel;
        const char* newPath;
        const char* newHint;
    } cases[] = {
        {"chosen differs", "/a", "h", "/a", QStringLiteral("/x/VIEW.EXE"), false, "/x/VIEW.EXE",
         "VIEW.EXE"},
        {"chosen equals field", "/b", "h", "/a", QStringLiteral("/a"), false, "/a", "h"},
        {"chosen differs, empty hint", "", "", "", QStringLiteral("/x/y"), true, "/x/y", "y"},
        {"cancel ends the click", "/typed", "h", "/a", std::nullopt, true, "/typed", "h"},
        {"cancel goes on to the hint", "/typed/t", "h", "/a", std::nullopt, false, "/typed/t", "t"},
        {"cancel, path as stored", "/a", "h", "/a", std::nullopt, false, "/a", "h"},
        {"cancel, path without folder", "prog", "h", "/a", std::nullopt, false, "prog", "prog"},
        {"cancel, path emptied", "", "h", "/a", std::nullopt, false, "", ""},
    };
    for (const auto& c : cases) {
        const BrowseResult r = ApplyBrowse(QString::fromLatin1(c.path), QString::fromLatin1(c.hint),
                                           QString::fromLatin1(c.field), c.chosen, c.endOnCancel);
        EXPECT_EQ(r.path, QString::fromLatin1(c.newPath)) << c.name;
        EXPECT_EQ(r.hint, QString::fromLatin1(c.newHint)) << c.name;
    }
}

TEST(PrefDlg, EnteringAnEmptyHintGivesTheProgramsName) {
    TPrefDlg dlg;
    dlg.show();
    dlg.activateWindow();
    // Focus events reach only an active window; without one, the expectations below would fail for
    // a reason unrelated to the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    for (const PageOf& p : kPages) {
        SCOPED_TRACE(p.caption);
        // A widget on a hidden page cannot take the focus at once, so its page is brought to the
        // front first.
        dlg.tbFiles->setCurrentIndex(p.index);
        QLineEdit* path = dlg.*p.path;
        QLineEdit* hint = dlg.*p.hint;
        // Focus is put on the path first, so that the hint is really entered afterwards; setting
        // focus on a widget that already has it sends no event.
        path->setFocus();
        path->setText(QStringLiteral("/usr/bin/gimp"));
        hint->setFocus();
        EXPECT_EQ(hint->text(), QStringLiteral("gimp"));

        // A hint that holds text is left alone.
        path->setFocus();
        path->setText(QStringLiteral("/usr/bin/other"));
        hint->setText(QStringLiteral("mine"));
        hint->setFocus();
        EXPECT_EQ(hint->text(), QStringLiteral("mine"));
    }
}

TEST(PrefDlg, OkCopiesTheEditsIntoTheFields) {
    TPrefDlg dlg;
    // Six different letters in the order of the fields, so that two values swapped between edits
    // would show.
    dlg.setPreferences({"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(
        (QStringList{dlg.txtBrowser->text(), dlg.txtBrowserHint->text(), dlg.txtGraphic->text(),
                     dlg.txtGraphicHint->text(), dlg.txtViewer->text(), dlg.txtViewerHint->text()}),
        (QStringList{"a", "b", "c", "d", "e", "f"}));
    dlg.txtBrowser->setText(QStringLiteral("A"));
    dlg.txtViewerHint->setText(QStringLiteral("F"));
    EXPECT_EQ(dlg.preferences().TestEngine, QStringLiteral("a"))
        << "before OK the fields keep their values";
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const Preferences& v = dlg.preferences();
    // The two edited values are new and the four untouched ones come through OK unchanged.
    EXPECT_EQ((QStringList{v.TestEngine, v.TestHint, v.GraphicEngine, v.GraphicHint, v.ViewerEngine,
                           v.ViewerHint}),
              (QStringList{"A", "b", "c", "d", "e", "F"}));
}

// A path copied from a terminal with its final newline.
TEST_F(Prefs, ALineBreakPastedIntoAPathLosesNoSetting) {
    makeFrame();
    prompts.dialogs.push_back([](QDialog& d) {
        QApplication::clipboard()->setText(QStringLiteral("/usr/bin/viewer\n"));
        // Pasted by the keyboard, so that the text passes through the line edit's own handling as
        // a user's would.
        QTest::keyClick(child<QLineEdit>(d, "txtViewer"), Qt::Key_V, Qt::ControlModifier);
        child<QLineEdit>(d, "txtViewerHint")->setText(QStringLiteral("View it"));
        child<QPushButton>(d, "OKBtn")->click();
        return ScriptedPrompts::result(d);
    });
    child<QAction>(*frame, "mFileView")->trigger();
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    EXPECT_EQ(frame->preferences().ViewerEngine, QStringLiteral("/usr/bin/viewer"));
    EXPECT_EQ(child<QToolButton>(*frame, "sbViewer")->toolTip(), QStringLiteral("View it"));
    const QByteArray written = readAll(ini);
    // The line end right after the value shows that the pasted break added nothing to the entry.
    // The file is new, so its lines end in LF alone.
    EXPECT_TRUE(written.contains("ViewerEngine=/usr/bin/viewer\n")) << written.constData();
    EXPECT_TRUE(written.contains("ViewerHint=View it\n")) << written.constData();
}

} // namespace

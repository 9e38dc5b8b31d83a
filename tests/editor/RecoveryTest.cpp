// Recovery copies of the changed pages: written once typing pauses or at once when asked, gone
// when the page is saved or let go on purpose, offered at the next start; and the session's
// end, which asks as Exit does.
#include "Recovery.h"
#include "FileSizeLimit.h"
#include "FramePages.h"
#include "PageFixture.h"
#include "RecoveryFile.h"
#include "RecoveryOffer.h"
#include "RecoveryStore.h"
#include "SessionEnd.h"
#include "TestFiles.h"

#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds, over one temporary folder, what the editor runs with: a main frame, the pages seen
// through it, a store in the "recovery" subfolder and the copies made from both. A test types into
// pages, lets the copies be written or asks for them, and then looks at the files themselves.
// SessionEndTest derives from it, and SafetyNet borrows its type().
class Recovery : public ::testing::Test {
public:
    // The copies are made only once the store is open. If opening fails, the fatal assertion
    // leaves SetUp and the test's body does not run, so the bodies may use copies without a null
    // check.
    void SetUp() override {
        ASSERT_TRUE(store.open());
        copies = std::make_unique<RecoveryCopies>(pages, store);
    }

    QString folder() const { return dir.filePath(QStringLiteral("recovery")); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QStringList copyFiles() const {
        return QDir(folder()).entryList({QStringLiteral("*.copy")}, QDir::Files, QDir::Name);
    }
    // Wider than copyFiles(): whatever else a run keeps in the folder counts too, hidden files
    // included, so an empty result means that nothing at all is left.
    QStringList allFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    // The bytes go to disk as they are, so a test decides the encoding and the line breaks by what
    // it passes. A file of the same name is replaced.
    TMDIEdit* openPage(const QString& name, const QByteArray& bytes) {
        writeAll(file(name), bytes);
        return frame.openPath(file(name));
    }
    // The caret starts at 6, the length of "<HTML>", so typed text lands right after the tag. Such
    // a page counts as changed before a key is pressed: some tests expect a copy of it without
    // typing.
    TMDIEdit* newPage() {
        auto* doc = new TMDIEdit;
        doc->setWindowTitle(QStringLiteral("Untitled"));
        doc->startPage({QStringLiteral("<HTML>"), QStringLiteral("</HTML>")}, 6);
        frame.addDocument(doc);
        return doc;
    }
    // Keys carrying text, as a keyboard layout gives them (QTest's own know only ASCII).
    static void type(TMDIEdit* doc, const QString& text) {
        // sendEvent delivers at once, so the text has reached the editor on return without the
        // event loop having run. Tests that must keep timers from firing rely on this.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(child<QPlainTextEdit>(*doc, "EditMemo"), &press);
        }
    }
    // Lets the event loop run until n copies in all have been written.
    bool waitForWritten(int n) {
        const bool done = QTest::qWaitFor([&] { return copies->written() >= n; }, 5000);
        copies->drain();
        return done;
    }
    // Decodes the bytes on disk, not anything held in memory, so it sees what a later start would
    // see. Look at ok() before trusting the header or the text.
    RecoveryFile::Decoded copyOf(const TMDIEdit* doc) const {
        return RecoveryFile::decode(readAll(copies->copyPathOf(&doc->page())));
    }

    // Members are destroyed in reverse order: the copies first, then the store, the pages and the
    // frame they were made from, and the folder last. Keep this order when adding a member.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;
    FramePages pages{frame};
    RecoveryStore store{dir.filePath(QStringLiteral("recovery"))};
    std::unique_ptr<RecoveryCopies> copies;
};

} // namespace

TEST_F(Recovery, ACopyIsWrittenOnceTypingPauses) {
    // The byte \xe9 is é in ISO-8859-1, the encoding the page declares, so the header checked
    // below must name that one and not a default.
    TMDIEdit* saved =
        openPage(QStringLiteral("latin.htm"), "<meta charset=\"iso-8859-1\">\r\ncaf\xe9\r\n");
    TMDIEdit* untitled = newPage();
    type(saved, QStringLiteral("\u00e9t\u00e9 "));
    type(untitled, QStringLiteral("new"));
    // Typing goes on: nothing is written while the pause has not come.
    copies->setIdleDelay(60000);
    copies->setLongestWait(60000);
    // Twenty turns of the event loop give a timer that is already due the chance to fire. They
    // take far less than the 60 seconds set above, so a copy here would mean that the delay was
    // not heeded.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    copies->drain();
    EXPECT_EQ(copies->written(), 0);
    EXPECT_EQ(copyFiles(), QStringList());

    // Nothing is typed between this line and the wait, so the shorter delay has to take hold for
    // changes already pending, not just for the next key.
    copies->setIdleDelay(0); // the pause has come
    ASSERT_TRUE(waitForWritten(2));
    const RecoveryFile::Decoded s = copyOf(saved);
    ASSERT_TRUE(s.ok()) << s.problem.toStdString();
    EXPECT_FALSE(s.copy.header.untitled);
    EXPECT_EQ(s.copy.header.path, file(QStringLiteral("latin.htm")));
    EXPECT_EQ(s.copy.header.encoding, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(s.copy.text, saved->page().text());
    const RecoveryFile::Decoded u = copyOf(untitled);
    ASSERT_TRUE(u.ok()) << u.problem.toStdString();
    EXPECT_TRUE(u.copy.header.untitled);
    EXPECT_EQ(u.copy.header.encoding, QStringLiteral("windows-1252"));
    // Typed at offset 6, "new" stands between the tag and the first line break. Each of the two
    // lines given to startPage ends in CR LF.
    EXPECT_EQ(u.copy.text, QStringLiteral("<HTML>new\r\n</HTML>\r\n"));
    EXPECT_EQ(copies->written(), 2) << "a page was written more than once";

    // The next pause writes what was typed since.
    type(untitled, QStringLiteral("er"));
    ASSERT_TRUE(waitForWritten(3));
    EXPECT_EQ(copyOf(untitled).copy.text, QStringLiteral("<HTML>newer\r\n</HTML>\r\n"));
}

TEST_F(Recovery, TypingWithoutAPauseStillGetsACopyAfterTheLongestWait) {
    // With the pause a minute away, only the longest wait of 50 ms can bring about the copy this
    // test looks for.
    copies->setIdleDelay(60000);
    copies->setLongestWait(50);
    TMDIEdit* doc = newPage();
    // A key every few milliseconds: the pause never comes.
    int typed = 0;
    // Stops at the first copy, or after 200 keys. Those take at least 200 x 5 = 1000 ms, twenty
    // times the longest wait, so a copy that does not come fails the test instead of hanging it.
    for (; typed < 200 && copies->written() == 0; ++typed) {
        type(doc, QStringLiteral("k"));
        QTest::qWait(5);
    }
    copies->drain();
    ASSERT_EQ(copies->written(), 1);
    const RecoveryFile::Decoded d = copyOf(doc);
    ASSERT_TRUE(d.ok()) << d.problem.toStdString();
    // The page as it stood at one moment of the typing: how many keys it holds depends on how
    // fast this machine typed them while the longest wait ran out.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^<HTML>(k+)\r\n</HTML>\r\n$")).match(d.copy.text);
    ASSERT_TRUE(m.hasMatch()) << d.copy.text.toStdString();
    // Fewer keys than typed are allowed, as the loop may press more between the moment the text
    // was taken and the moment the write is counted.
    EXPECT_LE(m.capturedLength(1), typed);
}

TEST_F(Recovery, ACopyGoesWhenItsPageNeedsNoneAndStaysOtherwise) {
    // Each action is given the fixture, so that it can queue the answer to the question that
    // closing will ask before it closes the page.
    struct Case {
        const char* name;
        std::function<void(Recovery&, TMDIEdit*)> act;
        bool kept;
    };
    const Case cases[] = {
        {"saved", [](Recovery&, TMDIEdit* doc) { doc->mFileSaveClick(); }, false},
        {"undone back to the saved text", [](Recovery&, TMDIEdit* doc) { doc->mEditUndoClick(); },
         false},
        {"closed, No",
         [](Recovery& t, TMDIEdit* doc) {
             t.prompts.answers.push_back(Answer::No);
             doc->mCloseClick();
         },
         false},
        {"closed, Yes",
         [](Recovery& t, TMDIEdit* doc) {
             t.prompts.answers.push_back(Answer::Yes);
             doc->mCloseClick();
         },
         false},
        {"closed, Cancel",
         [](Recovery& t, TMDIEdit* doc) {
             t.prompts.answers.push_back(Answer::Cancel);
             doc->mCloseClick();
         },
         true},
    };
    copies->setIdleDelay(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case names the file, 0.htm to 4.htm, so no case opens a page that an
        // earlier one left open.
        TMDIEdit* doc = openPage(QStringLiteral("%1.htm").arg(&c - cases), "text");
        type(doc, QStringLiteral("x"));
        // Waits for a file rather than for a count, since written() adds up over the cases. That
        // works only if the folder holds no copy when a case begins, which the checks at its end
        // make sure of.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !copyFiles().isEmpty(); }, 5000));
        copies->drain();
        c.act(*this, doc);
        QCoreApplication::processEvents();
        copies->drain();
        EXPECT_EQ(copyFiles().size(), c.kept ? 1 : 0);
        if (c.kept) {
            // A page that no longer counts as modified needs no copy, so clearing the flag empties
            // the folder without saving or closing the page.
            doc->page().setModified(false); // for the next case
            copies->drain();
            EXPECT_EQ(copyFiles(), QStringList());
        }
    }
}

TEST_F(Recovery, ExitRemovesEveryCopyAndAFrameGoneWithoutItKeepsThem) {
    copies->setIdleDelay(0);
    newPage();
    TMDIEdit* b = openPage(QStringLiteral("b.htm"), "b");
    type(b, QStringLiteral("x"));
    // Two copies although only one page was typed into: the new page needs one as it stands.
    ASSERT_TRUE(waitForWritten(2));
    // Answered No twice: the frame closes, and with it goes every file of this run.
    prompts.answers = {Answer::No, Answer::No};
    frame.show();
    ASSERT_TRUE(frame.close());
    // Looks at all files and not just at the copies, so anything else the store put there has to
    // be gone as well.
    EXPECT_EQ(allFiles(), QStringList());
}

TEST_F(Recovery, AFrameGoneWithoutExitLeavesItsCopies) {
    // A second frame with its own pages and copies, so that it can be destroyed in mid-test while
    // the fixture's frame lives on. The store is shared, so its copies land in the same folder.
    auto other = std::make_unique<TMDIMain>();
    FramePages otherPages(*other);
    RecoveryCopies otherCopies(otherPages, store);
    otherCopies.setIdleDelay(0);
    auto* doc = new TMDIEdit;
    doc->setWindowTitle(QStringLiteral("Untitled"));
    doc->startPage({QStringLiteral("page")}, 0);
    other->addDocument(doc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherCopies.written() == 1; }, 5000));
    // The frame goes while otherPages and otherCopies, made from it, still exist. Both have to
    // bear that, and the loss of the page must not be taken for a page let go on purpose.
    other.reset(); // as a crash would: no close query, no Exit
    otherCopies.drain();
    EXPECT_EQ(copyFiles().size(), 1);
}

TEST_F(Recovery, WhenTheProgramIsToEndEveryChangedPageIsCopiedAtOnce) {
    // A minute's pause and no turn of the event loop after the typing leave writeAllNow() as the
    // only thing that can have written the copies.
    copies->setIdleDelay(60000);
    TMDIEdit* a = openPage(QStringLiteral("a.htm"), "a");
    TMDIEdit* b = newPage();
    TMDIEdit* unchanged = openPage(QStringLiteral("c.htm"), "c");
    type(a, QStringLiteral("typed"));
    type(b, QStringLiteral("also"));
    copies->writeAllNow(); // no event loop in between
    // The caret of an opened page is at its start, so the typed text comes before the "a" of the
    // file.
    EXPECT_EQ(copyOf(a).copy.text, QStringLiteral("typeda"));
    EXPECT_EQ(copyOf(b).copy.text, b->page().text());
    EXPECT_EQ(copyFiles().size(), 2);
    // An unchanged page still has a path for a copy, but no file may stand there.
    EXPECT_FALSE(QFile::exists(copies->copyPathOf(&unchanged->page())));
}

namespace {

// Copies left by a run that ended without Exit, in the same folder.
struct LeftBehind {
    // Paths of the three copies, in the order in which the offer lists them: rows 0, 1 and 2.
    QString latin, untitled, damaged;
};

// Writes through a second store on the same folder, which is destroyed on return. The files then
// belong to a session other than the one whose store makes the offer, which is what gets them
// offered.
LeftBehind leaveCopies(const QString& folder) {
    RecoveryStore dead(folder);
    // A check that does not return, because an ASSERT can only be used in a function returning
    // void.
    EXPECT_TRUE(dead.open());
    LeftBehind l{dead.copyPath(1), dead.copyPath(2), dead.copyPath(3)};
    // The path leads out of the recovery folder to latin.htm beside it, the same file as
    // file("latin.htm"), but spelled with "..". The tests expect that spelling back unchanged.
    dead.write(l.latin, RecoveryFile::encode({false, folder + QStringLiteral("/../latin.htm"),
                                              QStringLiteral("ISO-8859-1"), 1700000000000},
                                             {QStringLiteral("caf\u00e9\r\n")}));
    dead.write(l.untitled, RecoveryFile::encode(
                               {true, QString(), QStringLiteral("windows-1252"), 1700000001000},
                               {QStringLiteral("<P>new</P>")}));
    // The length is passed because the bytes hold zeros: taken as a C string they would end after
    // 9 of the 13. The eight letters, the 1 and four zeros are all there is, so decoding finds the
    // copy cut short.
    dead.write(l.damaged, QByteArray("KEDOCOPY\x01\x00\x00\x00\x00", 13));
    return l;
}

QTreeWidget* listOf(QDialog& d) {
    return d.findChild<QTreeWidget*>(QStringLiteral("listCopies"));
}

// A failed ASSERT leaves only this function. The dialog's handler that called it goes on and still
// returns the dialog's result.
void click(QDialog& d, const char* button) {
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
}

} // namespace

TEST_F(Recovery, RecoverOpensTheGoodCopiesAsChangedPagesAndKeepsTheDamagedOne) {
    const LeftBehind left = leaveCopies(folder());
    // Queued before the offer is made, as the dialog is answered from within offerRecovery(). The
    // handler runs while the dialog exists and returns its result.
    prompts.dialogs.push_back([&](QDialog& d) {
        QTreeWidget* list = listOf(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Recover Pages"));
        EXPECT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0), folder() + QStringLiteral("/../latin.htm"));
        // The count takes in the line break: four letters of "café" and CR LF make 6.
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("6 characters"));
        EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Untitled"));
        // With no header to be read, the row shows the path of the copy itself and the reason, in
        // place of a page's name.
        EXPECT_EQ(list->topLevelItem(2)->text(0),
                  QStringLiteral("Cannot be recovered: %1 (it is cut short)").arg(left.damaged));
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
        // A damaged copy starts unchecked, so a plain Recover or Discard passes it over and its
        // file stays.
        EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
        click(d, "cmdRecover");
        return ScriptedPrompts::result(d);
    });
    EXPECT_TRUE(offerRecovery(pages, store, *copies));
    // Shows that the handler was used. Had no dialog come up, the checks inside it would have been
    // skipped in silence.
    ASSERT_TRUE(prompts.dialogs.empty());

    const QList<TMDIEdit*> docs = frame.documents();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0]->filePath(), folder() + QStringLiteral("/../latin.htm"));
    EXPECT_EQ(docs[0]->caption(), QStringLiteral("latin.htm"));
    EXPECT_EQ(docs[0]->page().text(), QStringLiteral("caf\u00e9\r\n"));
    EXPECT_TRUE(docs[0]->page().modified());
    EXPECT_FALSE(canUndo(*docs[0])) << "the recovered text is no edit to take back";
    EXPECT_EQ(docs[1]->filePath(), QString());
    EXPECT_EQ(docs[1]->caption(), QStringLiteral("Untitled"));
    EXPECT_EQ(docs[1]->page().text(), QStringLiteral("<P>new</P>"));
    EXPECT_TRUE(docs[1]->page().modified());

    // The old copies gave way to this run's own; the damaged one stays.
    EXPECT_FALSE(QFile::exists(left.latin));
    EXPECT_FALSE(QFile::exists(left.untitled));
    EXPECT_TRUE(QFile::exists(left.damaged));
    // Read without waiting: the recovered pages have their own copies on disk by the time the
    // offer returns, when the old ones are already gone.
    EXPECT_EQ(copyOf(docs[0]).copy.text, QStringLiteral("caf\u00e9\r\n"));
    EXPECT_EQ(copyOf(docs[1]).copy.text, QStringLiteral("<P>new</P>"));

    // Saved, the page is written in the encoding it had, where it was.
    docs[0]->mFileSaveClick();
    // Nothing in this test wrote latin.htm before, so these bytes come from the save alone. The é
    // is one byte again, since the copy's header named ISO-8859-1.
    EXPECT_EQ(readAll(file(QStringLiteral("latin.htm"))), "caf\xe9\r\n");
    copies->drain();
    EXPECT_FALSE(QFile::exists(copies->copyPathOf(&docs[0]->page())));
}

TEST_F(Recovery, ARecoveredPageSavesInTheEncodingItHad) {
    struct Case {
        const char* encoding;
        QString text; // without a declaration: the page's own encoding decides
        QByteArray saved;
    };
    // The euro sign tells the encodings apart: three bytes in UTF-8, the single byte \x80 in
    // windows-1252. ISO-8859-1 has no such character, so its case does without.
    const Case cases[] = {
        {"UTF-8", QStringLiteral("caf\u00e9 \u20ac"), "caf\xc3\xa9 \xe2\x82\xac"},
        {"ISO-8859-1", QStringLiteral("caf\u00e9"), "caf\xe9"},
        {"windows-1252", QStringLiteral("caf\u00e9 \u20ac"), "caf\xe9 \x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString path = file(QStringLiteral("%1.htm").arg(QLatin1String(c.encoding)));
        {
            // In a block of its own, so that this store is gone before the offer looks for copies
            // left behind.
            RecoveryStore dead(folder());
            ASSERT_TRUE(dead.open());
            ASSERT_TRUE(dead.write(
                dead.copyPath(1),
                RecoveryFile::encode({false, path, QLatin1String(c.encoding), 0}, {c.text})));
        }
        prompts.dialogs.push_back([](QDialog& d) {
            click(d, "cmdRecover");
            return ScriptedPrompts::result(d);
        });
        ASSERT_TRUE(offerRecovery(pages, store, *copies));
        ASSERT_EQ(frame.documents().size(), 1);
        TMDIEdit* doc = frame.documents().constFirst();
        EXPECT_EQ(PageFile::encodingName(doc->pageEncoding()), QLatin1String(c.encoding));
        // Questions add up over the cases, so the number before the save is what counts, not
        // whether the list is empty.
        const size_t askedBefore = prompts.asked.size();
        doc->mFileSaveClick();
        EXPECT_EQ(prompts.asked.size(), askedBefore) << "a question on saving";
        EXPECT_EQ(readAll(path), c.saved);
        // The windows are deleted, not closed, so no question comes up. The next case counts on
        // being the only one with a document.
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
    }
}

// A copy keeps what the page's saves write besides its text: LF breaks for a page read with
// them, and windows-1252 for a page read so against its UTF-8 declaration.
TEST_F(Recovery, ARecoveredPageSavesTheLineBreaksAndTheEncodingItWasReadWith) {
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray saved; // after "x" typed at the start, recovered and saved
        bool lf;
        const char* overruled;
    };
    // In the last case \xfd cannot occur in UTF-8, so the declaration is passed over and the page
    // read as windows-1252. There \xc3\xa9 is two characters, not one é, and they have to come
    // back as the same two bytes. Text recovered under the declared encoding would be saved with
    // other bytes.
    const Case cases[] = {
        {"lf", "<p>a</p>\n<p>b</p>\n", "x<p>a</p>\n<p>b</p>\n", true, ""},
        {"crlf", "<p>a</p>\r\n", "x<p>a</p>\r\n", false, ""},
        {"declared utf-8, not utf-8", "<meta charset=\"utf-8\">\n<p>caf\xfd \xc3\xa9</p>\n",
         "x<meta charset=\"utf-8\">\n<p>caf\xfd \xc3\xa9</p>\n", true, "utf-8"},
    };
    copies->setIdleDelay(60000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("page.htm"));
        TMDIEdit* doc = openPage(QStringLiteral("page.htm"), c.file);
        ASSERT_NE(doc, nullptr);
        type(doc, QStringLiteral("x"));
        copies->writeAllNow();
        const RecoveryFile::Decoded copy = copyOf(doc);
        ASSERT_TRUE(copy.ok()) << copy.problem.toStdString();
        // Both are checked in the copy itself before recovery, so a failure tells whether the
        // writing or the recovering lost them.
        EXPECT_EQ(copy.copy.header.lfBreaks, c.lf);
        EXPECT_EQ(copy.copy.header.overruledLabel, QLatin1String(c.overruled));
        // The page still holds the typed "x". It is marked before its window is deleted, and it
        // has to be gone by the offer, after which just the recovered page may be open.
        doc->setClosingWithoutQuery();
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
        {
            // The copy as a run that ended without Exit leaves it.
            RecoveryStore dead(folder());
            ASSERT_TRUE(dead.open());
            // The header and text as decoded are encoded again, so a field that either direction
            // drops shows up in the saved bytes.
            ASSERT_TRUE(dead.write(dead.copyPath(1),
                                   RecoveryFile::encode(copy.copy.header, {copy.copy.text})));
        }
        // Other content goes in first, so that the comparison below holds only if the save
        // replaced the whole file.
        writeAll(path, "overwritten by the save");
        prompts.dialogs.push_back([](QDialog& d) {
            click(d, "cmdRecover");
            return ScriptedPrompts::result(d);
        });
        ASSERT_TRUE(offerRecovery(pages, store, *copies));
        ASSERT_EQ(frame.documents().size(), 1);
        TMDIEdit* recovered = frame.documents().constFirst();
        // Holds for all three cases: the pages without a declaration are read as windows-1252 as
        // well.
        EXPECT_EQ(recovered->encodingName(), QStringLiteral("windows-1252"));
        recovered->mFileSaveClick();
        EXPECT_EQ(readAll(path), c.saved);
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
    }
}

TEST_F(Recovery, TheOfferDiscardsOnlyWhatIsCheckedAndClosingItKeepsEverything) {
    // The answer acts on the open dialog; the rest says which of the three files must still exist
    // afterwards and how many pages must be open.
    struct Case {
        const char* name;
        std::function<void(QDialog&)> answer;
        bool latin, untitled, damaged; // kept afterwards
        int pages;                     // opened
    };
    // The two good copies start checked and the damaged one unchecked. So a plain discard spares
    // row 2, while unchecking row 0 before Recover leaves just the untitled page to open.
    const Case cases[] = {
        {"closed", [](QDialog& d) { d.reject(); }, true, true, true, 0},
        {"discard", [](QDialog& d) { click(d, "cmdDiscard"); }, false, false, true, 0},
        {"discard with the damaged one checked, the untitled one not",
         [](QDialog& d) {
             listOf(d)->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
             listOf(d)->topLevelItem(2)->setCheckState(0, Qt::Checked);
             click(d, "cmdDiscard");
         },
         false, true, false, 0},
        {"recover the untitled one only",
         [](QDialog& d) {
             listOf(d)->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
             click(d, "cmdRecover");
         },
         true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what earlier cases left, so that the list again has just three rows and the row
        // numbers used above fit; "closed", for one, keeps all its files. Names that begin with
        // this run's session are its own and stay.
        for (const QString& name : QDir(folder()).entryList(QDir::Files))
            if (!name.startsWith(store.session()))
                QFile::remove(folder() + QLatin1Char('/') + name);
        const LeftBehind left = leaveCopies(folder());
        prompts.dialogs.push_back([&](QDialog& d) {
            c.answer(d);
            return ScriptedPrompts::result(d);
        });
        EXPECT_TRUE(offerRecovery(pages, store, *copies));
        EXPECT_EQ(QFile::exists(left.latin), c.latin);
        EXPECT_EQ(QFile::exists(left.untitled), c.untitled);
        EXPECT_EQ(QFile::exists(left.damaged), c.damaged);
        EXPECT_EQ(frame.documents().size(), c.pages);
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
    }
}

// Of five files named like copies, the first is good. Each of the others must be listed with its
// problem, without being read for ever or loaded whole, and must still exist after Recover.
TEST_F(Recovery, FilesNamedLikeCopiesThatAreNoneNeverKeepTheGoodOnesFromBeingOffered) {
    const QString page = file(QStringLiteral("good.htm"));
    const QByteArray good = RecoveryFile::encode({false, page, QStringLiteral("UTF-8"), 0},
                                                 {QStringLiteral("<P>kept</P>")});
    QStringList names;
    {
        RecoveryStore dead(folder());
        ASSERT_TRUE(dead.open());
        for (int i = 1; i <= 5; ++i)
            names << dead.copyPath(i);
        ASSERT_TRUE(dead.write(names[0], good));
    }
    // The native form of the names, for the POSIX calls below. They are held in variables because
    // constData() is good only as long as its array lives.
    const QByteArray at1 = QFile::encodeName(names[1]), at2 = QFile::encodeName(names[2]),
                     at3 = QFile::encodeName(names[3]);
    // Read, it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(at1.constData(), 0600), 0);
    // A terabyte of nothing after a good copy's bytes.
    writeAll(names[2], good);
    // Lengthens the file to 2^40 bytes, which read as zeros, without writing them. The good copy
    // at its start does not save it: the offer is to call it damaged.
    ASSERT_EQ(::truncate(at2.constData(), off_t(1) << 40), 0);
    // A header whose text is longer than any page's, in a file as long as it says: after the
    // path, the encoding's five units and the label passed over (none).
    QByteArray lying = good;
    // Where the count of the text's units stands. Path and encoding name take two bytes a unit,
    // each further 4 is a length, and the last length belongs to the empty label. A path of 20
    // units gives 28 + 40 + 4 + 10 + 4 = 86. A change to the header's layout must be followed
    // here.
    const qsizetype unitsAt = 28 + 2 * page.size() + 4 + 2 * 5 + 4;
    qToLittleEndian(quint64(1) << 39, lying.data() + unitsAt);
    writeAll(names[3], lying.left(unitsAt + 8));
    // 2^39 units of two bytes are 2^40 bytes, so the file is the 8 bytes of the count, that text
    // and 4 bytes more beyond unitsAt. Its size agrees with the header, and the copy must be
    // turned down for the size of the text alone.
    ASSERT_EQ(::truncate(at3.constData(), off_t(unitsAt + 8 + (quint64(1) << 40) + 4)), 0);
    // A page's path that is not absolute: saved, it would land wherever the editor runs.
    writeAll(names[4],
             RecoveryFile::encode({false, QStringLiteral("good.htm"), QStringLiteral("UTF-8"), 0},
                                  {QStringLiteral("<P>where?</P>")}));

    prompts.dialogs.push_back([&](QDialog& d) {
        QTreeWidget* list = listOf(d);
        EXPECT_EQ(list->topLevelItemCount(), 5);
        // The checks below take rows by number, and a missing row would be a null pointer. Giving
        // up here makes a wrong count a failed test and not a crash.
        if (list->topLevelItemCount() != 5)
            return int(QDialog::Rejected);
        EXPECT_EQ(list->topLevelItem(0)->text(0), page);
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
        // In the order of names[1] to names[4]: the pipe, the lengthened copy, the false header,
        // the relative path.
        const char* problems[] = {"it is not a regular file", "it is damaged",
                                  "it is too large to be a page's copy", "it is damaged"};
        for (int i = 1; i < 5; ++i) {
            EXPECT_EQ(list->topLevelItem(i)->text(0),
                      QStringLiteral("Cannot be recovered: %1 (%2)")
                          .arg(names[i], QLatin1String(problems[i - 1])));
            EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
        }
        click(d, "cmdRecover");
        return ScriptedPrompts::result(d);
    });
    EXPECT_TRUE(offerRecovery(pages, store, *copies));
    ASSERT_EQ(frame.documents().size(), 1);
    EXPECT_EQ(frame.documents().constFirst()->page().text(), QStringLiteral("<P>kept</P>"));
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(QFileInfo::exists(names[i])) << "a file not ours to remove went";
}

TEST_F(Recovery, WithNothingLeftBehindNothingIsOffered) {
    TMDIEdit* doc = newPage(); // this run's own copies are not offered
    copies->writeAllNow();
    // Makes sure there is a copy in the folder. Without one, the offer's false would say nothing
    // about a run's own copies being left out.
    ASSERT_TRUE(QFile::exists(copies->copyPathOf(&doc->page())));
    EXPECT_FALSE(offerRecovery(pages, store, *copies)); // a dialog would fail the test
}

namespace {

// Plays the session's side of the end: it says whether questions are allowed and notes what
// SessionEnd calls, so a test can tell a cancel from a release.
struct FakeRequest : SessionEnd::Request {
    bool allowed = true;
    bool cancelled = false;
    bool released = false;
    bool allowsInteraction() override { return allowed; }
    void cancel() override { cancelled = true; }
    void release() override { released = true; }
};

// Starts each test with two changed pages in a visible frame: saved.htm, now "new old", and an
// untitled page with an "x". The tests then call commitData(), as when the session asks, and
// quit(), as when it ends.
class SessionEndTest : public Recovery {
protected:
    void SetUp() override {
        // Comes first, since SessionEnd is given the plain pointer to the copies that it makes. On
        // the way out the order is right by itself: end belongs to the derived class and is
        // destroyed before the base's copies and frame.
        Recovery::SetUp();
        end = std::make_unique<SessionEnd>(frame, copies.get());
        // Keeps the pause from writing copies during a test, so those found come from the
        // session's end.
        copies->setIdleDelay(60000);
        frame.show();
        saved = openPage(QStringLiteral("saved.htm"), "old");
        untitled = newPage();
        type(saved, QStringLiteral("new "));
        type(untitled, QStringLiteral("x"));
    }
    std::unique_ptr<SessionEnd> end;
    TMDIEdit* saved = nullptr;
    TMDIEdit* untitled = nullptr;
};

} // namespace

TEST_F(SessionEndTest, WithoutLeaveToAskEveryChangedPageIsCopiedAndKept) {
    FakeRequest request;
    request.allowed = false;
    end->commitData(request);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(request.cancelled);
    EXPECT_EQ(copyOf(saved).copy.text, QStringLiteral("new old"));
    EXPECT_EQ(copyFiles().size(), 2);
    // With no agreement reached, quitting closes the frame without a question and leaves both
    // copies for the next start, unlike an answered Exit.
    end->quit();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(copyFiles().size(), 2);
}

TEST_F(SessionEndTest, CancelAsksTheSessionToStayAndAsksNoMore) {
    FakeRequest request;
    prompts.answers = {Answer::Cancel};
    end->commitData(request);
    EXPECT_TRUE(request.cancelled);
    EXPECT_FALSE(request.released) << "done asking would end the questions without the cancel";
    // There are two changed pages but one question: after Cancel the second page is not asked
    // about.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(end->agreed());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.documents().size(), 2);
}

TEST_F(SessionEndTest, AnsweredPagesEndWithTheSessionWithoutAnotherQuestion) {
    FakeRequest request;
    // Answers are used in the order the pages were opened: Yes saves saved.htm, No gives up the
    // untitled page.
    prompts.answers = {Answer::Yes, Answer::No};
    end->commitData(request);
    EXPECT_FALSE(request.cancelled);
    EXPECT_TRUE(request.released);
    EXPECT_EQ(readAll(file(QStringLiteral("saved.htm"))), "new old");
    ASSERT_TRUE(end->agreed());
    // Both pages are still open until the session ends the program.
    EXPECT_EQ(frame.documents().size(), 2);
    end->quit();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(prompts.asked.size(), 2u);
    // Both pages were settled by an answer, so the end clears the folder just as Exit does.
    EXPECT_EQ(allFiles(), QStringList());
}

TEST_F(SessionEndTest, APageChangedAfterTheAnswersIsCopiedWhenTheSessionEnds) {
    FakeRequest request;
    prompts.answers = {Answer::No, Answer::No};
    end->commitData(request);
    ASSERT_TRUE(end->agreed());
    type(untitled, QStringLiteral("y"));
    // The agreement covers the pages as they were when answered. One more key withdraws it, and
    // quit() then copies the page instead of asking a third time.
    EXPECT_FALSE(end->agreed());
    end->quit();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(copyOf(untitled).copy.text, untitled->page().text());
    // The "x" was typed in SetUp and the "y" after the answers, so the copy must be of the later
    // state.
    EXPECT_TRUE(copyOf(untitled).copy.text.contains(QStringLiteral("xy")));
}

namespace {

// Copies that cannot be kept, from the start or later on.
class SafetyNet : public ::testing::Test {
public:
    QString folder() const { return dir.filePath(QStringLiteral("recovery")); }
    // Empty if the label is missing or hidden. It asks isHidden(), the label's own state, because
    // isVisible() would also need the frame to be shown, which these tests do not do.
    QString figure() const {
        const auto* f = frame.findChild<QWidget*>(QStringLiteral("lblRecovery"));
        return f && !f->isHidden() ? f->accessibleName() : QString();
    }
    // A copy for the page is on disk now.
    bool waitForCopyOf(TMDIEdit* doc) {
        // Goes by the file and not by the count of writes, as the copy may come from any of
        // several tries.
        return QTest::qWaitFor(
            [&] {
                copies->drain();
                return QFile::exists(copies->copyPathOf(&doc->page()));
            },
            5000);
    }
    TMDIEdit* typedPage(const QString& text) {
        auto* doc = new TMDIEdit;
        doc->setWindowTitle(QStringLiteral("Untitled"));
        doc->startPage({QStringLiteral("<HTML>"), QStringLiteral("</HTML>")}, 6);
        frame.addDocument(doc);
        Recovery::type(doc, text);
        return doc;
    }
    // Unlike Recovery's SetUp, it does not open the store itself, so trouble with the folder has
    // to come out through the copies and the label. The short delays make tries follow each other
    // quickly.
    void startCopies() {
        if (!store)
            store = std::make_unique<RecoveryStore>(folder());
        copies = std::make_unique<RecoveryCopies>(pages, *store);
        showRecoveryProblems(frame, *copies);
        copies->setIdleDelay(0);
        copies->setLongestWait(20);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;
    FramePages pages{frame};
    std::unique_ptr<RecoveryStore> store;
    std::unique_ptr<RecoveryCopies> copies;
};

} // namespace

TEST_F(SafetyNet, AFolderThatCannotBeUsedIsToldOnceAndTriedUntilItCanBe) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> block;
        bool needsRoot;
    };
    // Each case puts something in the folder's place before the copies start. The link leads to a
    // folder that exists, and is still to be refused because it is a link.
    const Case cases[] = {
        {"a file", [](const QString& f) { writeAll(f, "x"); }, false},
        {"a link",
         [this](const QString& f) {
             ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
             ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), f));
         },
         false},
        {"another user's",
         [](const QString& f) {
             ASSERT_TRUE(QDir().mkpath(f));
             ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 12345, 12345), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // a folder of another user needs root to make
        c.block(folder());
        startCopies();
        EXPECT_TRUE(figure() == QStringLiteral("No recovery copies")) << figure().toStdString();
        TMDIEdit* doc = typedPage(QStringLiteral("typed"));
        // Tried again and again while typing goes on: the user is told once.
        for (int i = 0; i < 5; ++i) {
            // Longer than the longest wait of 20 ms, so there is time for a try between one key
            // and the next.
            QTest::qWait(30);
            Recovery::type(doc, QStringLiteral("."));
        }
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].startsWith(
            QStringLiteral("Kedo cannot keep recovery copies of the changed pages (%1: ")
                .arg(folder())))
            << prompts.messages()[0].toStdString();
        EXPECT_EQ(copies->written(), 0);

        // Once the folder can be used, the copy follows without another word.
        ::unlink(QFile::encodeName(folder()).constData());
        // Unlink has taken away a file or the link itself but cannot remove a folder, which is
        // left to this line. Done the other way round, the removal could go through the link into
        // the folder it leads to.
        QDir(folder()).removeRecursively();
        // Nothing is typed after the folder is freed, so the copy has to come from the retries
        // alone.
        ASSERT_TRUE(waitForCopyOf(doc));
        EXPECT_EQ(RecoveryFile::read(copies->copyPathOf(&doc->page())).copy.text,
                  doc->page().text());
        EXPECT_EQ(figure(), QString());
        EXPECT_EQ(prompts.messages().size(), 1);

        // The copies go before the store they use. With the store reset, startCopies() makes a new
        // one that meets the next obstacle afresh, and clearing the questions lets the next case
        // count messages from none.
        copies->endSession();
        copies.reset();
        store.reset();
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
        prompts.asked.clear();
        QDir(folder()).removeRecursively();
    }
}

TEST_F(SafetyNet, ACopyThatCannotBeWrittenIsToldAndTriedAgain) {
    // Started before the limit is set, so that the folder can be used and only the writing of the
    // copy fails.
    startCopies();
    TMDIEdit* doc;
    {
        // A copy is longer than this: the write stops short, as on a full disk.
        FileSizeLimit limit(64);
        doc = typedPage(QStringLiteral("typed while the disk was full"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !figure().isEmpty(); }, 5000));
        EXPECT_EQ(figure(), QStringLiteral("No recovery copies"));
        QTest::qWait(100); // a few more tries
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].contains(copies->copyPathOf(&doc->page())))
            << prompts.messages()[0].toStdString();
        // A write that stopped short must leave nothing under the copy's name, where a later start
        // would take it for a damaged copy.
        EXPECT_FALSE(QFile::exists(copies->copyPathOf(&doc->page())));
    }
    ASSERT_TRUE(waitForCopyOf(doc));
    EXPECT_EQ(RecoveryFile::read(copies->copyPathOf(&doc->page())).copy.text, doc->page().text());
    // Waited for separately, as the label may be cleared a little after the file appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return figure().isEmpty(); }, 5000));
    EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(SafetyNet, ACopyMadeToReplaceAnotherLeavesTheOtherUntilItIsOnDisk) {
    QString left;
    {
        RecoveryStore dead(folder());
        ASSERT_TRUE(dead.open());
        left = dead.copyPath(1);
        ASSERT_TRUE(
            dead.write(left, RecoveryFile::encode({true, QString(), QStringLiteral("UTF-8"), 0},
                                                  {QStringLiteral("the only copy")})));
    }
    startCopies();
    prompts.dialogs.push_back([](QDialog& d) {
        click(d, "cmdRecover");
        return ScriptedPrompts::result(d);
    });
    {
        // The limit covers just the offer: the page opens from the old copy, but its own cannot be
        // written yet.
        FileSizeLimit limit(64);
        ASSERT_TRUE(offerRecovery(pages, *store, *copies));
    }
    ASSERT_EQ(frame.documents().size(), 1);
    TMDIEdit* doc = frame.documents().constFirst();
    EXPECT_TRUE(QFile::exists(left)) << "the page's only copy went";
    EXPECT_EQ(RecoveryFile::read(left).copy.text, QStringLiteral("the only copy"));
    // Tried again, the page's own copy takes its place.
    ASSERT_TRUE(waitForCopyOf(doc));
    // The old copy may go only after the new one is on disk, so its removal gets a wait of its
    // own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            copies->drain();
            return !QFile::exists(left);
        },
        5000));
    EXPECT_EQ(RecoveryFile::read(copies->copyPathOf(&doc->page())).copy.text,
              QStringLiteral("the only copy"));
}

// Loading and saving pages: every byte comes back, line breaks of a file whose breaks are all LF
// stay LF and all others become CR LF, failures leave the file whole and are reported.
#include "PageFixture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Writes small files into a temporary folder, loads them into an editor window, edits and saves,
// then compares the bytes on disk with the page's text, flags and captions. Dialogs are scripted:
// a test queues file names, button numbers or answers in prompts before it triggers the menu
// action that uses them, and reads back in prompts.asked what was asked. The queues and that
// record outlive a single action, so tests that loop over cases clear the record for each case,
// and some check at the end that no queued choice is left over.
struct ChildFile : ::testing::Test {
    // Members are destroyed in reverse order: the frame goes first, while the prompts and the
    // folder with the test's files still exist.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;

    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ChildFile, LoadAndSaveKeepEveryByteAndLfBreaks) {
    struct Case {
        const char* name;
        QByteArray in;
        QString page;   // the text as the editor shows it, each break the positions CR LF
        QByteArray out; // what Save writes back
        // The two pure LF cases override this. A page without breaks, and an empty one, report
        // CRLF too.
        const char* lineBreak = "CRLF";
    };
    // A CR that no LF follows is a break of its own, so LF CR makes two breaks, and since one of
    // them is not LF the file is saved with CR LF. The Latin-1 cases are bytes that cannot be
    // UTF-8: in "a\xc3(b" the byte C3 needs a continuation byte after it and "(" is none, so every
    // byte is read as one character and comes back as it was.
    const Case cases[] = {
        {"lf", "a\nb\n", QStringLiteral("a\r\nb\r\n"), "a\nb\n", "LF"},
        {"lf, no final break", "a\n\nb", QStringLiteral("a\r\n\r\nb"), "a\n\nb", "LF"},
        {"lone cr", "a\rb", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"crlf kept, no final break", "a\r\nb", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"crlf and lf mixed", "a\r\nb\nc\n", QStringLiteral("a\r\nb\r\nc\r\n"), "a\r\nb\r\nc\r\n"},
        {"lf cr is two breaks", "a\n\rb", QStringLiteral("a\r\n\r\nb"), "a\r\n\r\nb"},
        {"no break at all", "ab", QStringLiteral("ab"), "ab"},
        {"latin-1", "caf\xe9\xa0\xff", QString::fromLatin1("caf\xe9\xa0\xff"), "caf\xe9\xa0\xff"},
        {"utf-8", "caf\xc3\xa9 \xe2\x82\xac", QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"),
         "caf\xc3\xa9 \xe2\x82\xac"},
        {"utf-8 with bom", "\xef\xbb\xbfx", QString(QChar(0xfeff)) + QLatin1Char('x'),
         "\xef\xbb\xbfx"},
        {"broken utf-8 is latin-1", "a\xc3(b", QString::fromLatin1("a\xc3(b"), "a\xc3(b"},
        {"empty", "", QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("page.htm"));
        writeAll(file, c.in);
        // A new window for each case, so neither the line breaks nor the encoding found in the
        // file before can carry over.
        TMDIEdit doc(&frame);
        doc.LoadDocument(file);
        EXPECT_EQ(doc.page().text(), c.page);
        EXPECT_FALSE(doc.page().modified());
        EXPECT_EQ(doc.page().selStart(), 0);
        EXPECT_EQ(doc.caption(), QStringLiteral("page.htm"));
        EXPECT_EQ(doc.lineBreakName(), QString::fromLatin1(c.lineBreak));
        // Loading leaves the flag clear, so it is set by hand; otherwise the check after the save
        // would pass even if the save did not clear it.
        doc.page().setModified(true);
        doc.mFileSaveClick();
        EXPECT_FALSE(doc.page().modified());
        EXPECT_EQ(readAll(file), c.out);
    }
}

// Lines typed into a page of LF breaks are written with LF, wherever they go and however they
// came in; page positions count each break as CR LF all the same.
TEST_F(ChildFile, LinesAddedToAnLfPageAreWrittenWithLf) {
    const QString file = path(QStringLiteral("lf.htm"));
    writeAll(file, "<p>one</p>\n<p>two</p>\n");
    TMDIEdit doc(&frame);
    doc.LoadDocument(file);
    // "<p>one</p>" fills positions 0 to 9 and its break counts as two, 10 and 11, so the next line
    // starts at 12, although the file has a single LF there.
    EXPECT_EQ(doc.page().lineStart(1), 12);
    doc.page().setCaret(12);
    doc.page().replaceSelection(QStringLiteral("<p>new</p>\r\n"));
    // The caret now stands after the inserted break, at the start of "<p>two</p>". The new line
    // goes below that whole line, not at the caret, which is why "<hr>" follows "<p>two</p>" in
    // the saved file.
    doc.InsertLinesAfterCaret({QStringLiteral("<hr>")});
    doc.page().setCaret(doc.page().length());
    // The lone CR is a break as well and is written as LF, like the CR LF inserted above.
    doc.page().replaceSelection(QStringLiteral("end\rlast"));
    doc.mFileSaveClick();
    EXPECT_EQ(readAll(file), QByteArray("<p>one</p>\n<p>new</p>\n<p>two</p>\n<hr>\nend\nlast"));
    // Save As keeps the page's breaks; a new page has CR LF.
    const QString other = path(QStringLiteral("other.htm"));
    prompts.files.push_back(other);
    item(doc, "mSaveAs")->trigger();
    EXPECT_EQ(readAll(other), readAll(file));
    TMDIEdit fresh(&frame);
    // Every line given is followed by a break, the empty second one too, hence two CR LF in the
    // file.
    fresh.startPage({QStringLiteral("<p>a</p>"), QString()}, 0);
    prompts.files.push_back(path(QStringLiteral("new.htm")));
    // The page has no name yet, so plain Save asks for one and takes the name queued above.
    item(fresh, "mFileSave")->trigger();
    EXPECT_EQ(readAll(path(QStringLiteral("new.htm"))), QByteArray("<p>a</p>\r\n\r\n"));
    EXPECT_EQ(fresh.lineBreakName(), QStringLiteral("CRLF"));
}

TEST_F(ChildFile, APageKeepsItsEncodingAndAsksBeforeACharacterItCannotWrite) {
    const QByteArray latin1Page = "<meta charset=\"iso-8859-1\">\r\ncaf\xe9";
    const QString euro = QString::fromUtf8("\xe2\x82\xac");
    // U+03A9 and U+1F600. The second takes two QChars, yet it must come out as one reference,
    // &#128512;, and as four bytes of UTF-8.
    const QString omegaGrin = QString::fromUtf8("\xce\xa9\xf0\x9f\x98\x80");
    // The order matters: the choices below are indexes into this list, 0 for UTF-8, 1 for
    // references, 2 for Cancel.
    const QStringList threeButtons = {QStringLiteral("Save as &UTF-8"),
                                      QStringLiteral("Write &references"),
                                      QStringLiteral("&Cancel")};
    struct Case {
        const char* name;
        QByteArray file;           // empty: a new page, saved through Save As
        QString typed;             // added at the end of the page
        std::optional<int> choice; // the button chosen; none: no question
        QByteArray saved;          // the file afterwards
        bool changed;              // the page's changed flag afterwards
        const char* encoding;
    };
    // Choosing UTF-8 also rewrites the charset in the page's meta tag, so that the file goes on
    // declaring what it holds. A page that declares ISO-8859-1 has no euro and must ask; an
    // undeclared "caf\xe9" is taken as windows-1252, where the euro is the byte 80, and is saved
    // without a question. "<missing>" is what readAll gives for a file that does not exist:
    // cancelling on a new page must not create one.
    const Case cases[] = {
        {"latin-1, a euro, as UTF-8", latin1Page, euro, 0,
         "<meta charset=\"utf-8\">\r\ncaf\xc3\xa9\xe2\x82\xac", false, "UTF-8"},
        {"latin-1, a euro, as a reference", latin1Page, euro, 1,
         "<meta charset=\"iso-8859-1\">\r\ncaf\xe9&#8364;", false, "ISO-8859-1"},
        {"latin-1, a euro, cancelled", latin1Page, euro, 2, latin1Page, true, "ISO-8859-1"},
        {"windows-1252 holds the euro", "caf\xe9", euro, std::nullopt, "caf\xe9\x80", false,
         "windows-1252"},
        {"utf-8 holds everything", "caf\xc3\xa9", omegaGrin, std::nullopt,
         "caf\xc3\xa9\xce\xa9\xf0\x9f\x98\x80", false, "UTF-8"},
        {"new page, as references", "", omegaGrin, 1, "&#937;&#128512;", false, "windows-1252"},
        {"new page, as UTF-8", "", omegaGrin, 0, "\xce\xa9\xf0\x9f\x98\x80", false, "UTF-8"},
        {"new page, cancelled", "", omegaGrin, 2, "<missing>", true, "windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        const QString file = path(QStringLiteral("page.htm"));
        // The cases share one file name. Without this, the cancelled new page would find the file
        // of the case before it instead of none.
        QFile::remove(file);
        TMDIEdit doc(&frame);
        if (!c.file.isEmpty()) {
            writeAll(file, c.file);
            doc.LoadDocument(file);
        } else {
            prompts.files.push_back(file);
        }
        doc.page().setCaret(doc.page().length());
        doc.page().replaceSelection(c.typed);
        if (c.choice)
            prompts.choices.push_back(*c.choice);
        item(doc, "mFileSave")->trigger();
        EXPECT_EQ(readAll(file), c.saved);
        EXPECT_EQ(doc.page().modified(), c.changed);
        EXPECT_EQ(doc.encodingName(), QString::fromLatin1(c.encoding));
        // A new page also brings up the dialog for its name, which is recorded in the same list,
        // so the encoding questions are picked out before they are counted.
        QList<Asked> questions;
        for (const Asked& a : prompts.asked)
            if (a.kind == Asked::Question)
                questions << a;
        // An assertion that ends the test, since first() below needs a list that is not empty.
        ASSERT_EQ(questions.size(), c.choice ? 1 : 0);
        if (c.choice) {
            EXPECT_EQ(questions.first().buttons, threeButtons);
            EXPECT_TRUE(questions.first().text.contains(QStringLiteral("U+")));
        }
        // The answer is in the page too: the next save writes the same and asks nothing.
        if (!c.changed) {
            item(doc, "mFileSave")->trigger();
            EXPECT_EQ(readAll(file), c.saved);
            EXPECT_TRUE(prompts.choices.empty());
        }
    }
}

// A save first looks at everything the text control stores, deleted text too: what it finds
// there is only a reason to look at the page itself, and the question is asked, or not, by
// what the page holds.
TEST_F(ChildFile, ThePageItselfDecidesTheQuestion) {
    // The two surrogate halves of U+1F600. Alone, neither is a character that UTF-8 can hold.
    const QString high(QChar(0xd83d)), low(QChar(0xde00));
    struct Edit {
        int at, length; // the selection replaced; at -1: the end of the page
        QString text;
    };
    struct Case {
        const char* name;
        QByteArray file;
        std::vector<Edit> edits;
        std::optional<int> choice; // the button chosen; none: no question
        QByteArray saved;
    };
    // In the first case U+0100 is typed at position 4 and deleted again, so the page is plain
    // "café" and nothing is asked. In the second the halves are inserted one after the other and
    // lie side by side in the store, but in the page they stand at 1 and at the end: each is
    // written as its own reference, D83D as 55357 and DE00 as 56832. In the third an "x" typed
    // between the halves is deleted from position 2; the page then holds a whole pair, written as
    // the four bytes F0 9F 98 80.
    const Case cases[] = {
        {"windows-1252, a character it lacks typed and deleted",
         "caf\xe9",
         {{-1, 0, QString::fromUtf8("\xc4\x80")}, {4, 1, QString()}},
         std::nullopt,
         "caf\xe9"},
        {"utf-8, two lone halves that meet only in the store",
         "caf\xc3\xa9",
         {{1, 0, high}, {-1, 0, low}},
         0,
         "c&#55357;af\xc3\xa9&#56832;"},
        {"utf-8, a pair whose halves came apart in the store",
         "a\xc3\xa9",
         {{1, 0, high + QStringLiteral("x") + low}, {2, 1, QString()}},
         std::nullopt,
         "a\xf0\x9f\x98\x80\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        const QString file = path(QStringLiteral("page.htm"));
        writeAll(file, c.file);
        TMDIEdit doc(&frame);
        doc.LoadDocument(file);
        // Edits run in order, and each position counts in the text as the edits before it left it.
        for (const Edit& e : c.edits) {
            doc.page().setSelection(e.at < 0 ? doc.page().length() : e.at, e.length);
            doc.page().replaceSelection(e.text);
        }
        if (c.choice)
            prompts.choices.push_back(*c.choice);
        item(doc, "mFileSave")->trigger();
        EXPECT_EQ(readAll(file), c.saved);
        // Counts prompts of every kind: these pages have a file name, so a save has no other
        // reason to ask.
        EXPECT_EQ(prompts.asked.size(), c.choice ? 1u : 0u);
        EXPECT_FALSE(doc.page().modified());
    }
}

TEST_F(ChildFile, TheQuestionNamesTheCharacterItsLineAndTheEncoding) {
    const QString file = path(QStringLiteral("p.htm"));
    writeAll(file, "<meta charset=latin1>\r\nline two\r\nline \xe9");
    TMDIEdit doc(&frame);
    doc.LoadDocument(file);
    doc.page().setCaret(doc.page().lineStart(2) + 5);
    doc.page().replaceSelection(QString::fromUtf8("\xe2\x80\x9c\xe2\x80\x9d"));
    // Cancel is enough here, since the test is about the wording alone.
    prompts.choices.push_back(2);
    item(doc, "mFileSave")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const QString q = prompts.asked.front().text;
    // Both curly quotes are counted, but the character, line and reference expected are those of
    // the first: U+201C is 8220 in decimal. The declared "latin1" is named as ISO-8859-1.
    for (const QString& part :
         {QStringLiteral("\"p.htm\""), QStringLiteral("2 characters"), QStringLiteral("ISO-8859-1"),
          QStringLiteral("U+201C"), QStringLiteral("line 3"), QStringLiteral("&#8220;")})
        EXPECT_TRUE(q.contains(part)) << q.toStdString() << " lacks " << part.toStdString();
}

TEST_F(ChildFile, EachSaveWritesTheEncodingThePageDeclaresThen) {
    const QString file = path(QStringLiteral("p.htm"));
    writeAll(file, "<meta charset=\"iso-8859-1\">caf\xe9");
    TMDIEdit doc(&frame);
    doc.LoadDocument(file);
    EXPECT_EQ(doc.encodingName(), QStringLiteral("ISO-8859-1"));
    // The charset value starts at 15, after the 14 characters of <meta charset= and the quote, and
    // "iso-8859-1" is 10 long. The later selection takes 5, the length of "utf-8".
    doc.page().setSelection(15, 10);
    doc.page().replaceSelection(QStringLiteral("utf-8"));
    // The name follows the page's text at once, with no save in between. The é in the page stays
    // the same character; its bytes change from E9 to C3 A9 and back with the declaration.
    EXPECT_EQ(doc.encodingName(), QStringLiteral("UTF-8"));
    item(doc, "mFileSave")->trigger();
    EXPECT_EQ(readAll(file), QByteArray("<meta charset=\"utf-8\">caf\xc3\xa9"));
    doc.page().setSelection(15, 5);
    doc.page().replaceSelection(QStringLiteral("windows-1252"));
    item(doc, "mFileSave")->trigger();
    EXPECT_EQ(readAll(file), QByteArray("<meta charset=\"windows-1252\">caf\xe9"));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ChildFile, ACancelledSaveIsNoSave) {
    const QString file = path(QStringLiteral("p.htm"));
    const QByteArray old = "<meta charset=latin1>x";
    writeAll(file, old);
    auto* doc = new TMDIEdit(&frame);
    doc->LoadDocument(file);
    frame.addDocument(doc);
    doc->page().setCaret(doc->page().length());
    doc->page().replaceSelection(QString::fromUtf8("\xe2\x82\xac"));

    // Closing: Yes, then Cancel at the encoding question: the window stays.
    prompts.answers.push_back(Answer::Yes);
    // Two prompts in a row: the Yes above answers whether to save, and this 2 cancels the encoding
    // question that the save then asks.
    prompts.choices.push_back(2);
    EXPECT_FALSE(doc->FormCloseQuery());
    // Test: the browser is not started on the old file.
    prompts.answers.push_back(Answer::Yes);
    prompts.choices.push_back(2);
    item(*doc, "mFileTest")->trigger();
    // Save As: neither the name nor the caption changes, and nothing is written.
    const QString other = path(QStringLiteral("other.htm"));
    prompts.files.push_back(other);
    prompts.choices.push_back(2);
    item(*doc, "mSaveAs")->trigger();
    EXPECT_EQ(doc->filePath(), file);
    EXPECT_EQ(doc->caption(), QStringLiteral("p.htm"));
    EXPECT_FALSE(QFile::exists(other));

    EXPECT_EQ(readAll(file), old);
    EXPECT_TRUE(doc->page().modified());
    EXPECT_EQ(frame.documents().size(), 1);
    EXPECT_TRUE(prompts.messages().isEmpty()); // no "Must declare path to Browser"
    // One choice was queued for each of the three attempts; an empty queue shows that all three
    // got as far as the encoding question.
    EXPECT_TRUE(prompts.choices.empty());
    // The page is still changed, and no answer is left in the queue for a question at closing.
    doc->setClosingWithoutQuery();
}

TEST_F(ChildFile, UnreadableFilesOpenNoWindow) {
    // The length is given because a QByteArray built from the literal alone would end at the NUL
    // and hold just "ab".
    writeAll(path(QStringLiteral("nul.htm")), QByteArray("ab\0cd", 5));
    QDir(dir.path()).mkdir(QStringLiteral("folder.htm"));
    // Opening a pipe for reading blocks until something opens it for writing, so a load that did
    // not look at the file's type first would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.htm"))).constData(), 0600), 0);
    const QString refused = QStringLiteral(KEDO_TEST_DATA "/refused/");
    struct Case {
        QString file;
        QString message;
    };
    // QTextDocument uses these characters for its own structure: U+2029 separates paragraphs,
    // U+FDD0 and U+FDD1 mark the start and end of a frame. They could not come back as text, so
    // the file is refused at loading instead of being changed by a save.
    const Case cases[] = {
        {path(QStringLiteral("nul.htm")), QStringLiteral("contains NUL characters")},
        {path(QStringLiteral("folder.htm")), QStringLiteral("it is a folder")},
        {path(QStringLiteral("missing.htm")),
         QStringLiteral("Cannot open file ") + path(QStringLiteral("missing.htm"))},
        {path(QStringLiteral("pipe.htm")), QStringLiteral("it is not a regular file")},
        {refused + QStringLiteral("paragraph-separator.htm"),
         QStringLiteral("line 2 holds the character U+2029, which the editor cannot keep")},
        {refused + QStringLiteral("frame-mark-fdd0.htm"), QStringLiteral("character U+FDD0")},
        {refused + QStringLiteral("frame-mark-fdd1.htm"), QStringLiteral("character U+FDD1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.files.push_back(c.file);
        prompts.asked.clear();
        child<QAction>(frame, "mFileOpen")->trigger();
        EXPECT_TRUE(frame.documents().isEmpty());
        // Exactly one message for each refused file; the checks below take the first one and need
        // it to exist.
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages().first().contains(c.message))
            << prompts.messages().first().toStdString();
        EXPECT_TRUE(prompts.messages().first().endsWith(QLatin1Char('.')));
        EXPECT_EQ(prompts.asked.back().kind, Asked::Error);
    }
    EXPECT_EQ(readAll(path(QStringLiteral("nul.htm"))), QByteArray("ab\0cd", 5));
}

TEST_F(ChildFile, FailedSaveIsReportedAndThePageStaysChanged) {
    // A path below a plain file cannot be created by any user, whereas a folder without write
    // permission would not stop root.
    writeAll(path(QStringLiteral("plain")), "I am a file, not a folder");
    TMDIEdit doc(&frame);
    doc.page().setText(QStringLiteral("text"));
    doc.page().setModified(true);
    const QString impossible = path(QStringLiteral("plain/page.htm"));
    prompts.files.push_back(impossible);
    item(doc, "mSaveAs")->trigger();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first(), QStringLiteral("Cannot create file %1.").arg(impossible));
    EXPECT_TRUE(doc.page().modified());
    EXPECT_EQ(doc.filePath(), impossible); // Save As keeps the new name
    EXPECT_EQ(doc.caption(), QStringLiteral("page.htm"));
}

TEST_F(ChildFile, AWriteThatStopsShortIsReportedAndLeavesTheOldPage) {
    // A small page, and one of many blocks that stops in a later block.
    const struct {
        // The page is this many characters longer than the old 100 bytes: 400 bytes against a
        // limit of 150, and 716,900 against 307,200. The old file fits under both limits, so it is
        // the new text that fails.
        int typed;
        rlim_t limit; // the file may not grow past it
    } cases[] = {{300, 150}, {700 * 1024, 300 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.asked.clear();
        const QString file = path(QStringLiteral("page.htm"));
        const QByteArray old(100, 'o');
        writeAll(file, old);
        TMDIEdit doc(&frame);
        doc.LoadDocument(file);
        doc.page().setCaret(0);
        doc.page().replaceSelection(QString(c.typed, QLatin1Char('n')));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit lowered = saved;
        // Lowering the soft limit alone lets the process raise it again without privileges. A
        // write beyond it also raises SIGXFSZ, whose default action ends the process; the write
        // fails with an error that can be reported when that signal is ignored or handled.
        lowered.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        item(doc, "mFileSave")->trigger();
        // Restored before the checks, because the limit holds for the whole process and would also
        // hit whatever later tests write.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Stream write error.")});
        EXPECT_EQ(readAll(file), old);
        EXPECT_TRUE(doc.page().modified());
    }
}

TEST_F(ChildFile, SaveThroughALinkWritesTheFileItNamesAndKeepsItsPermissions) {
    const QString target = path(QStringLiteral("real.htm"));
    const QString link = path(QStringLiteral("link.htm"));
    writeAll(target, "old");
    // Owner may read and write, group may read, others nothing: a mode that differs from the usual
    // defaults, so a save that made a new file without copying it would show.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup);
    ASSERT_TRUE(QFile::link(target, link));
    TMDIEdit doc(&frame);
    doc.LoadDocument(link);
    doc.page().setSelection(0, 3);
    doc.page().replaceSelection(QStringLiteral("new"));
    doc.mFileSaveClick();
    // A save that put a new file in place of the path it was given would turn the link into a
    // regular file and leave "old" in the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("new"));
    // QFile reports the owner's and the current user's rights as separate flags. The mask leaves
    // out the owner's; the test made the file, so the user's flags say the same.
    const QFileDevice::Permissions mode =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & mode,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

TEST_F(ChildFile, SaveAsOffersTheWholePathAndTheDesignsFilter) {
    const QString longName = path(QString(100, QLatin1Char('n')) + QStringLiteral(".htm"));
    writeAll(longName, "x");
    TMDIEdit doc(&frame);
    doc.LoadDocument(longName);
    // Cancelling is enough, since the dialog's settings are recorded when it is asked for, and it
    // lets the test check that the page keeps its name.
    prompts.files.push_back(std::nullopt); // cancelled
    item(doc, "mSaveAs")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const FileDialogSpec& spec = prompts.asked.front().file;
    EXPECT_EQ(spec.fileName, longName); // never cut to 79 characters
    EXPECT_EQ(spec.title, QStringLiteral("Save HTML File."));
    EXPECT_EQ(spec.filter,
              QStringLiteral("HTML (*.htm)|*.htm;*.html|Text (*.txt)|*.txt|All (*.*)|*.*"));
    EXPECT_TRUE(spec.anyLetterCase);
    EXPECT_EQ(spec.defaultExt, QStringLiteral("htm"));
    EXPECT_TRUE(spec.overwritePrompt);
    EXPECT_EQ(doc.filePath(), longName);
}

TEST_F(ChildFile, FileOpenStartsBesideTheActivePageThenAtTheFileChosenBefore) {
    prompts.files.push_back(std::nullopt); // no page: where the platform's dialog starts
    child<QAction>(frame, "mFileOpen")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].file.folder, QString());
    EXPECT_EQ(prompts.asked[0].file.fileName, QString());

    auto* untitled = new TMDIEdit;
    frame.addDocument(untitled);
    prompts.files.push_back(std::nullopt); // a page never saved has no folder
    child<QAction>(frame, "mFileOpen")->trigger();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].file.folder, QString());

    const QString site = path(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    writeAll(site + QStringLiteral("/index.html"), "i");
    writeAll(path(QStringLiteral("other.htm")), "o");
    // Added last, this page becomes the active one, so its folder is the one Open should start in.
    auto* page = new TMDIEdit;
    page->LoadDocument(site + QStringLiteral("/index.html"));
    frame.addDocument(page);
    // This time a file is really chosen; the last part of the test depends on it being remembered.
    prompts.files.push_back(path(QStringLiteral("other.htm")));
    child<QAction>(frame, "mFileOpen")->trigger();
    ASSERT_EQ(prompts.asked.size(), 3u);
    // The two cancelled dialogs before left nothing to start from, so the active page's folder is
    // used, with no file name filled in.
    EXPECT_EQ(prompts.asked[2].file.folder, site + QLatin1Char('/'));
    EXPECT_EQ(prompts.asked[2].file.fileName, QString());

    // Back on the first page, Open still starts at the file chosen the time before.
    frame.openPath(site + QStringLiteral("/index.html"));
    prompts.files.push_back(std::nullopt);
    child<QAction>(frame, "mFileOpen")->trigger();
    ASSERT_EQ(prompts.asked.size(), 4u);
    // The file chosen before now wins over the active page, whose folder is "site".
    EXPECT_EQ(prompts.asked[3].file.fileName, path(QStringLiteral("other.htm")));
}

TEST_F(ChildFile, FileOpenListsHtmAndHtmlInAnyLetterCaseUnderTheOneEntry) {
    // No file is opened; the test needs just the settings the dialog was asked for with.
    prompts.files.push_back(std::nullopt);
    child<QAction>(frame, "mFileOpen")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const FileDialogSpec& spec = prompts.asked.front().file;
    // The label shows *.htm alone, but the pattern behind it matches both endings. Save As has a
    // longer filter of its own, so a change to one does not carry over to the other's expected
    // text.
    EXPECT_EQ(spec.filter, QStringLiteral("HTML Files (*.htm)|*.htm;*.html"));
    EXPECT_TRUE(spec.anyLetterCase);
    EXPECT_TRUE(spec.fileMustExist);
}

// Loading and saving pages: every byte comes back, line breaks become CR LF, failures leave the
// file whole and are reported.
#include "PageFixture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes small files into a temporary folder, opens them in the editor's real windows and compares
// the page's text, its changed flag and the bytes on disk afterwards. Dialogs are answered from a
// script: a test queues the file to choose before it triggers the command, then reads from the
// same object what was asked and reported. Members are built in order and destroyed in reverse, so
// the folder and the script exist before the frame and outlast it, and each document made in a
// test goes before its frame.
struct ChildFile : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;

    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ChildFile, LoadAndSaveKeepEveryByteButLineBreaks) {
    struct Case {
        const char* name;
        QByteArray in;
        QString page;   // the text as the editor shows it
        QByteArray out; // what Save writes back
    };
    // A CR followed by LF counts as one break, but LF followed by CR does not pair up, so "a\n\rb"
    // shows two breaks with an empty line between. In "a\xc3(b" the byte C3 needs a continuation
    // byte from 80 to BF after it and finds 28, so the whole text is read as Latin-1. A byte order
    // mark stays in the page as U+FEFF, which is how it can be written back.
    const Case cases[] = {
        {"lf", "a\nb\n", QStringLiteral("a\r\nb\r\n"), "a\r\nb\r\n"},
        {"lone cr", "a\rb", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"crlf kept, no final break", "a\r\nb", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"lf cr is two breaks", "a\n\rb", QStringLiteral("a\r\n\r\nb"), "a\r\n\r\nb"},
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
        TMDIEdit doc(&frame);
        doc.LoadDocument(file);
        EXPECT_EQ(doc.page().text(), c.page);
        EXPECT_FALSE(doc.page().modified());
        EXPECT_EQ(doc.page().selStart(), 0);
        EXPECT_EQ(doc.caption(), QStringLiteral("page.htm"));
        // Loading left the page unchanged, so it is marked changed here; otherwise the check after
        // the save would pass even if saving never cleared the flag.
        doc.page().setModified(true);
        doc.mFileSaveClick();
        EXPECT_FALSE(doc.page().modified());
        EXPECT_EQ(readAll(file), c.out);
    }
}

TEST_F(ChildFile, CharacterOutsideLatin1IsKeptByWritingUtf8) {
    const QString file = path(QStringLiteral("p.htm"));
    writeAll(file, "x");
    TMDIEdit doc(&frame);
    doc.LoadDocument(file);
    doc.page().setCaret(1);
    // The euro sign has no Latin-1 byte, and the lone "x" read from the file is the same in either
    // encoding. The three bytes E2 82 AC on disk therefore come from the save's own choice.
    doc.page().replaceSelection(QString::fromUtf8("\xe2\x82\xac"));
    doc.mFileSaveClick();
    EXPECT_EQ(readAll(file), QByteArray("x\xe2\x82\xac"));
}

TEST_F(ChildFile, UnreadableFilesOpenNoWindow) {
    // The length is given because a plain literal would end at the NUL and leave just "ab".
    writeAll(path(QStringLiteral("nul.htm")), QByteArray("ab\0cd", 5));
    QDir(dir.path()).mkdir(QStringLiteral("folder.htm"));
    struct Case {
        QString file;
        QString message;
    };
    const Case cases[] = {
        {path(QStringLiteral("nul.htm")), QStringLiteral("contains NUL characters")},
        {path(QStringLiteral("folder.htm")), QStringLiteral("it is a folder")},
        {path(QStringLiteral("missing.htm")),
         QStringLiteral("Cannot open file ") + path(QStringLiteral("missing.htm"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.files.push_back(c.file);
        // Cleared for each file, so that the count of one message below belongs to this file
        // alone.
        prompts.asked.clear();
        child<QAction>(frame, "mFileOpen")->trigger();
        EXPECT_TRUE(frame.documents().isEmpty());
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages().first().contains(c.message))
            << prompts.messages().first().toStdString();
        EXPECT_TRUE(prompts.messages().first().endsWith(QLatin1Char('.')));
        // The file dialog is recorded too, so the error has to be the last entry, not the first.
        EXPECT_EQ(prompts.asked.back().kind, Asked::Error);
    }
    // The refused file still has all five bytes, those after the NUL included.
    EXPECT_EQ(readAll(path(QStringLiteral("nul.htm"))), QByteArray("ab\0cd", 5));
}

TEST_F(ChildFile, FailedSaveIsReportedAndThePageStaysChanged) {
    writeAll(path(QStringLiteral("plain")), "I am a file, not a folder");
    TMDIEdit doc(&frame);
    doc.page().setText(QStringLiteral("text"));
    doc.page().setModified(true);
    // A path below an ordinary file cannot be created whatever the user's rights, so the save
    // fails even for root.
    const QString impossible = path(QStringLiteral("plain/page.htm"));
    prompts.files.push_back(impossible);
    item(doc, "mSaveAs")->trigger();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first(), QStringLiteral("Cannot create file %1.").arg(impossible));
    EXPECT_TRUE(doc.page().modified());
    EXPECT_EQ(doc.filePath(), impossible); // Save As keeps the new name
    EXPECT_EQ(doc.caption(), QStringLiteral("page.htm"));
}

TEST_F(ChildFile, SaveThroughALinkWritesTheFileItNamesAndKeepsItsPermissions) {
    const QString target = path(QStringLiteral("real.htm"));
    const QString link = path(QStringLiteral("link.htm"));
    writeAll(target, "old");
    // Read and write for the owner, read for the group, nothing for others: a file made afresh
    // would commonly be readable by others as well, and the check at the end would show it.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup);
    ASSERT_TRUE(QFile::link(target, link));
    TMDIEdit doc(&frame);
    doc.LoadDocument(link);
    doc.page().setSelection(0, 3);
    doc.page().replaceSelection(QStringLiteral("new"));
    doc.mFileSaveClick();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("new"));
    // Qt reports the owner's rights twice, as Owner and as User flags. The mask leaves the Owner
    // ones out, so the expected value names User, group and others.
    const QFileDevice::Permissions mode =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & mode,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

TEST_F(ChildFile, SaveAsOffersTheWholePathAndTheDesignsFilter) {
    // The name alone is 104 characters, past the 79 checked below even before the folder is added.
    const QString longName = path(QString(100, QLatin1Char('n')) + QStringLiteral(".htm"));
    writeAll(longName, "x");
    TMDIEdit doc(&frame);
    doc.LoadDocument(longName);
    prompts.files.push_back(std::nullopt); // cancelled
    item(doc, "mSaveAs")->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const FileDialogSpec& spec = prompts.asked.front().file;
    EXPECT_EQ(spec.fileName, longName); // never cut to 79 characters
    EXPECT_EQ(spec.title, QStringLiteral("Save HTML File."));
    EXPECT_EQ(spec.filter, QStringLiteral("HTML (*.htm)|*.htm|Text (*.txt)|*.txt|All (*.*)|*.*"));
    EXPECT_EQ(spec.defaultExt, QStringLiteral("htm"));
    EXPECT_TRUE(spec.overwritePrompt);
    // A cancelled dialog leaves the page its old path, whereas a save that fails after a name was
    // chosen keeps the new one.
    EXPECT_EQ(doc.filePath(), longName);
}

// A page that declares UTF-8 but is not UTF-8 (a stray byte in a long page) opens as
// windows-1252 with a word to the user, and its saves keep every byte until the page's
// declaration, or the user's answer to a save's question, says otherwise.
#include "PageFixture.h"
#include "TestFiles.h"

#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {

// Valid UTF-8 (an é) among bytes that are not: a stray 0xFD on line 3 and windows-1252's five
// undefined bytes on line 4.
const QByteArray kPage = "<meta charset=\"utf-8\">\r\n"
                         "<p>caf\xc3\xa9</p>\r\n"
                         "<p>stray \xfd</p>\r\n"
                         "<p>\x81\x8d\x8f\x90\x9d</p>\r\n";

struct DeclaredUtf8 : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;
    const QString file = dir.filePath(QStringLiteral("stray.htm"));

    TMDIEdit* open(const QByteArray& bytes) {
        writeAll(file, bytes);
        prompts.asked.clear();
        return frame.openPath(file);
    }
    // Replaces the declaration's label ("utf-8", at 15) by label.
    static void declare(TMDIEdit& doc, const QString& label) {
        const QString text = doc.page().text();
        const int at = int(text.indexOf(QLatin1String("charset=\""))) + 9;
        doc.page().setSelection(at, int(text.indexOf(QLatin1Char('"'), at)) - at);
        doc.page().replaceSelection(label);
    }
};

} // namespace

TEST_F(DeclaredUtf8, OpensAsWindows1252WithAWordAndSavesEveryByteBack) {
    TMDIEdit* doc = open(kPage);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first(),
              QStringLiteral("\"stray.htm\" declares the charset UTF-8, but line 3 is not UTF-8. "
                             "It is opened as windows-1252, every byte as it is, and saved so "
                             "while its declaration stands."));
    EXPECT_EQ(doc->encodingName(), QStringLiteral("windows-1252"));
    EXPECT_EQ(doc->encodingShown(), QStringLiteral("windows-1252 (declared UTF-8)"));
    EXPECT_TRUE(doc->page().text().contains(QString::fromUtf8("caf\xc3\x83\xc2\xa9")));
    EXPECT_FALSE(doc->page().modified());

    doc->mFileSaveClick();
    EXPECT_EQ(readAll(file), kPage);
    // An edit elsewhere changes only its own bytes; the declaration still stands.
    doc->page().setCaret(doc->page().length());
    doc->page().replaceSelection(QString::fromUtf8("\xe2\x80\x9c\xc3\xbd\xe2\x80\x9d"));
    doc->mFileSaveClick();
    EXPECT_EQ(readAll(file), kPage + "\x93\xfd\x94");
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.choices.empty());
}

TEST_F(DeclaredUtf8, TheDeclarationEditedSaysWhatTheSavesWrite) {
    struct Case {
        const char* name;
        const char* label;
        const char* encoding; // the status line's
        QByteArray saved;
        const char* undone; // the status line's once the declaration is undone
    };
    const Case cases[] = {
        {"windows-1252 declared: the same bytes", "windows-1252", "windows-1252",
         "<meta charset=\"windows-1252\">\r\n<p>caf\xc3\xa9</p>\r\n<p>stray \xfd</p>\r\n"
         "<p>\x81\x8d\x8f\x90\x9d</p>\r\n",
         "windows-1252 (declared UTF-8)"},
        // Another label for UTF-8 is the user's own declaration: the page as it shows is
        // written in UTF-8.
        {"UTF-8 declared anew", "UTF-8", "UTF-8",
         "<meta charset=\"UTF-8\">\r\n<p>caf\xc3\x83\xc2\xa9</p>\r\n<p>stray \xc3\xbd</p>\r\n"
         "<p>\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d</p>\r\n",
         "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMDIEdit* doc = open(kPage);
        ASSERT_NE(doc, nullptr);
        declare(*doc, QString::fromLatin1(c.label));
        EXPECT_EQ(doc->encodingShown(), QString::fromLatin1(c.encoding));
        doc->mFileSaveClick();
        EXPECT_EQ(readAll(file), c.saved);
        // Undone, the declaration read against stands again, over what the file now is.
        doc->mEditUndoClick();
        EXPECT_EQ(doc->encodingShown(), QString::fromLatin1(c.undone));
        doc->setClosingWithoutQuery();
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
    }
}

TEST_F(DeclaredUtf8, SaveAsUtf8AnsweredMakesThePageUtf8) {
    TMDIEdit* doc = open(kPage);
    ASSERT_NE(doc, nullptr);
    doc->page().setCaret(doc->page().length());
    doc->page().replaceSelection(QString::fromUtf8("\xe2\x86\x92")); // windows-1252 has no arrow
    prompts.choices.push_back(0);                                    // Save as UTF-8
    doc->mFileSaveClick();
    EXPECT_EQ(readAll(file),
              "<meta charset=\"utf-8\">\r\n<p>caf\xc3\x83\xc2\xa9</p>\r\n<p>stray \xc3\xbd</p>\r\n"
              "<p>\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d</p>\r\n\xe2\x86\x92");
    EXPECT_EQ(doc->encodingShown(), QStringLiteral("UTF-8"));
}

// A page that is UTF-8 as it declares, and one whose only declaration is another, are as
// before: no word, no change.
TEST_F(DeclaredUtf8, OnlyAPageReadAgainstItsDeclarationIsToldOf) {
    for (const QByteArray& bytes :
         {QByteArray("<meta charset=\"utf-8\">caf\xc3\xa9"),
          QByteArray("<meta charset=\"windows-1252\">caf\xfd\x81"), QByteArray("caf\xfd\x81")}) {
        TMDIEdit* doc = open(bytes);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_FALSE(doc->encodingShown().contains(QLatin1Char('(')));
        doc->mFileSaveClick();
        EXPECT_EQ(readAll(file), bytes);
        qDeleteAll(frame.findChildren<QMdiSubWindow*>());
    }
}

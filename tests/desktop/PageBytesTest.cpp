// A page's bytes through the real editor: the encoding a page declares, or that its bytes show,
// is the one it is written in; a character that encoding cannot write is asked about before
// anything is written; a file the text control would change is refused with a word and left
// as it is.
#include "KedoDesktop.h"
#include "Keymap.h"

using Desktop::Session;

namespace {

// A page declaring ISO-8859-1, with an accented letter of it; the caret goes to its end.
const QByteArray kLatin1Page = "<meta charset=\"iso-8859-1\">\r\nCaf\xE9\r\n";

struct EuroAnswer {
    const char* name;
    const char* keys; // in the question box
    QByteArray saved; // the file afterwards; the old bytes when nothing is written
};

void PrintTo(const EuroAnswer& a, std::ostream* os) {
    *os << a.name;
}

class EuroInLatin1 : public KedoTest, public ::testing::WithParamInterface<EuroAnswer> {};

struct Refused {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class RefusedFile : public KedoTest, public ::testing::WithParamInterface<Refused> {};

} // namespace

TEST_F(KedoTest, ANewPageDeclaringUtf8IsWrittenInUtf8) {
    startKedo();
    newPage();
    session().type(QStringLiteral("<meta charset=\"utf-8\">Café"));
    const QString path = session().file(QStringLiteral("cafe.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(
        session().waitForFile(path, newPageBytes("<meta charset=\"utf-8\">Caf\xC3\xA9"), &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(KedoTest, EveryLatin1AndWindowsCharacterTypedIsWrittenAsTyped) {
    // Each of them on its own key, with or without Shift; a key the editor reads wrongly, or a
    // character it turns into another (a no-break space into a space), shows in the bytes.
    const QString typed = Desktop::typedCharacters();
    startKedo();
    newPage();
    session().type(QStringLiteral("<meta charset=\"utf-8\">") + typed);
    const QString path = session().file(QStringLiteral("all.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(
        path, newPageBytes("<meta charset=\"utf-8\">" + typed.toUtf8()), &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_P(EuroInLatin1, IsAskedAboutBeforeAnythingIsWritten) {
    const EuroAnswer& a = GetParam();
    startKedo();
    const QString path = session().file(QStringLiteral("latin1.htm"));
    Session::writeFile(path, kLatin1Page);
    openPage(path);
    session().key(QStringLiteral("ctrl+End"));
    session().type(QStringLiteral("€"));
    save();
    ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm")))
        << "no question before the save; the file holds "
        << Desktop::describeBytes(Session::readFile(path)).toStdString();
    session().key(QString::fromLatin1(a.keys));
    backToFrame();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, a.saved, &why)) << why.toStdString();
    session().key(QStringLiteral("ctrl+q"));
    if (a.saved == kLatin1Page) {
        // Cancelled: the page is still changed, so leaving asks to save it.
        ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm"))) << "the page is no longer changed";
        session().key(QStringLiteral("alt+n"));
    }
    EXPECT_EQ(kedo().waitForExit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(Session::readFile(path), a.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EuroInLatin1,
    ::testing::Values(EuroAnswer{"SaveAsUtf8", "alt+u",
                                 "<meta charset=\"utf-8\">\r\nCaf\xC3\xA9\r\n\xE2\x82\xAC"},
                      EuroAnswer{"WriteReferences", "alt+r", kLatin1Page + "&#8364;"},
                      EuroAnswer{"Cancel", "Escape", kLatin1Page}),
    [](const ::testing::TestParamInfo<EuroAnswer>& info) { return std::string(info.param.name); });

TEST_F(KedoTest, AWindowsPageKeepsItsBytesAndTakesTypedQuotesInItsEncoding) {
    // No declaration and no UTF-8: windows-1252, with its quotes, its euro sign and a byte it
    // leaves undefined.
    const QByteArray page = "\x93quoted\x94 \x80 5 \x81\r\n";
    startKedo();
    const QString path = session().file(QStringLiteral("windows.htm"));
    Session::writeFile(path, page);
    openPage(path);
    session().key(QStringLiteral("ctrl+End"));
    session().type(QStringLiteral("“x”"));
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(path, page + "\x93x\x94", &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_P(RefusedFile, IsNotOpenedAndStaysAsItIs) {
    const Refused& r = GetParam();
    startKedo();
    const QString path = session().file(QStringLiteral("refused.htm"));
    Session::writeFile(path, r.bytes);
    chooseToOpen(path);
    ASSERT_TRUE(waitForDialog(QStringLiteral("Kedo"))) << "no error box";
    session().key(QStringLiteral("Return"));
    backToFrame();
    EXPECT_FALSE(pageOpen()) << "a document window opened";
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(Session::readFile(path), r.bytes);
}

INSTANTIATE_TEST_SUITE_P(Characters, RefusedFile,
                         ::testing::Values(Refused{"ParagraphSeparator", "one\xE2\x80\xA9two\r\n"},
                                           Refused{"NonCharacter", "one\xEF\xB7\x90two\r\n"}),
                         [](const ::testing::TestParamInfo<Refused>& info) {
                             return std::string(info.param.name);
                         });

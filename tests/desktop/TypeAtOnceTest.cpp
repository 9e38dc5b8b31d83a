// The Headings, Links and Lists dialogs take what the user types as soon as they open: the
// keyboard is in the first field to type (the page's selected text in it, selected), and Enter
// presses OK.
#include "KedoDesktop.h"

namespace {

struct Typed {
    const char* name;
    const char* item;   // its key in the HTML menu
    const char* dialog; // the dialog's title
    const char* result; // what the page's line "Hello", selected, becomes
};

void PrintTo(const Typed& t, std::ostream* os) {
    *os << t.name;
}

class TypeAtOnce : public KedoTest, public ::testing::WithParamInterface<Typed> {};

} // namespace

TEST_P(TypeAtOnce, GoesIntoTheFirstFieldAndEnterPressesOk) {
    const Typed& t = GetParam();
    startKedo();
    newPage();
    session().type(QStringLiteral("Hello"));
    session().key(QStringLiteral("shift+Home"));
    menuCommand(QStringLiteral("alt+h"), QString::fromLatin1(t.item));
    ASSERT_TRUE(waitForDialog(QString::fromLatin1(t.dialog)));
    session().type(QStringLiteral("My garden"));
    session().key(QStringLiteral("Return"));
    backToFrame();
    const QString path = session().file(QStringLiteral("page.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, newPageBytes(t.result), &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TypeAtOnce,
    ::testing::Values(Typed{"Headings", "h", "Dialog", "<H1>My garden</H1>"},
                      Typed{"Links", "l", "Links & Anchors", "<A HREF=\"My garden\">Hello</A>"},
                      // The list's lines go below the caret's line; the selection stays.
                      Typed{"Lists", "s", "Insert List",
                            "Hello\r\n<UL>\r\n<LH>My garden\r\n</UL>"}),
    [](const ::testing::TestParamInfo<Typed>& info) { return std::string(info.param.name); });

// File > Open lists the pages of a folder whatever the letter case of their extension, .htm
// and .html alike: a page is picked from the dialog's list, by typing its name there as a user
// picks an entry of a list, so only a listed page can be chosen.
#include "KedoDesktop.h"

#include <QDir>

using Desktop::Session;

namespace {

struct Listed {
    const char* name;
    const char* file;
};

void PrintTo(const Listed& l, std::ostream* os) {
    *os << l.name;
}

class OpenList : public KedoTest, public ::testing::WithParamInterface<Listed> {};

} // namespace

TEST_P(OpenList, PicksAPageFromTheList) {
    const Listed& l = GetParam();
    const QString folder = session().file(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"index.html", "PAGE.HTM", "About.HTML"})
        Session::writeFile(folder + QLatin1Char('/') + name, QByteArray(name) + "\r\n");
    startKedo();
    // The folder typed into the name field opens it; Shift+Tab goes on to its list of files.
    chooseToOpen(folder);
    session().key(QStringLiteral("shift+Tab"));
    // The list fills while the dialog reads the folder: a name typed before finds nothing, and
    // Enter then does nothing either, so the name is typed again a little later.
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        session().type(QString::fromLatin1(l.file));
        session().key(QStringLiteral("Return"));
        opened = session().waitForFocus(frame(), 2000);
    }
    ASSERT_TRUE(opened) << l.file << " was not found in the list; "
                        << session().describeDisplay().toStdString();
    session().type(QStringLiteral("x"));
    save();
    const QString path = folder + QLatin1Char('/') + l.file;
    QString why;
    EXPECT_TRUE(session().waitForFile(path, "x" + QByteArray(l.file) + "\r\n", &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Extensions, OpenList,
                         ::testing::Values(Listed{"Html", "index.html"},
                                           Listed{"UpperCaseHtm", "PAGE.HTM"},
                                           Listed{"UpperCaseHtml", "About.HTML"}),
                         [](const ::testing::TestParamInfo<Listed>& info) {
                             return std::string(info.param.name);
                         });

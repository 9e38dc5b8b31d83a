// Image > Browse through the real file dialog: it lists PNG, SVG and WebP pictures beside JPEG
// and GIF ones, whatever the letter case of their names, and the tag refers to the picture
// from the saved page's folder. A picture is picked from the dialog's list by typing its name
// there, so only a listed picture can be chosen.
#include "KedoDesktop.h"

#include <QDir>

using Desktop::Session;

namespace {

struct Picture {
    const char* name;
    const char* folder; // below the page's folder
    const char* file;
    const char* src; // what the tag says
};

void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.name;
}

class ImageBrowse : public KedoTest, public ::testing::WithParamInterface<Picture> {};

} // namespace

TEST_P(ImageBrowse, PicksAPictureFromTheListAndRefersToItFromThePage) {
    const Picture& p = GetParam();
    const QString site = session().file(QStringLiteral("site"));
    const QString folder = site + QLatin1Char('/') + QString::fromLatin1(p.folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    Session::writeFile(folder + QLatin1Char('/') + QString::fromLatin1(p.file), "picture");
    startKedo();
    newPage();
    saveAs(site + QStringLiteral("/index.htm"));
    menuCommand(QStringLiteral("alt+h"), QStringLiteral("i"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Insert Image")));
    // The path field has the keyboard; the Browse button beside it comes next.
    session().key(QStringLiteral("Tab"));
    session().key(QStringLiteral("space"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Choose Graphic File")));
    // The folder typed into the name field opens it; Shift+Tab goes on to its list of files.
    session().type(folder);
    session().key(QStringLiteral("Return"));
    session().key(QStringLiteral("shift+Tab"));
    // The list fills while the dialog reads the folder: a name typed before finds nothing, so
    // it is typed again a little later.
    bool chosen = false;
    for (int attempt = 0; attempt < 4 && !chosen; ++attempt) {
        session().type(QString::fromLatin1(p.file));
        session().key(QStringLiteral("Return"));
        chosen = Desktop::poll(
            [&] {
                return session().visibleWindows(QStringLiteral("^Choose Graphic File$")).empty();
            },
            2000);
    }
    ASSERT_TRUE(chosen) << p.file << " was not found in the list; "
                        << session().describeDisplay().toStdString();
    ASSERT_TRUE(waitForDialog(QStringLiteral("Insert Image")));
    session().key(QStringLiteral("Return")); // OK
    backToFrame();
    save();
    QString why;
    EXPECT_TRUE(session().waitForFile(site + QStringLiteral("/index.htm"),
                                      newPageBytes("<IMG SRC=\"" + QByteArray(p.src) + "\">"),
                                      &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageBrowse,
    ::testing::Values(Picture{"PngBelowThePage", "img", "garden.png", "img/garden.png"},
                      Picture{"GifBelowThePage", "img", "old.gif", "img/old.gif"},
                      Picture{"SvgBesideThePage", "", "Logo.SVG", "Logo.SVG"},
                      Picture{"WebpTwoFoldersDown", "img/icons", "dot.webp", "img/icons/dot.webp"}),
    [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

// File > Graphic Editor and File > Viewer through the real editor: the picture's name selected
// in a page is relative to the page, so the program starts in the page's folder with that name.
// argdump stands in for both programs and writes the folder it started in and its arguments.
#include "KedoDesktop.h"

#include <QDir>

using Desktop::Session;

namespace {

struct Tool {
    const char* name;
    const char* item; // its key in the File menu
};

void PrintTo(const Tool& t, std::ostream* os) {
    *os << t.name;
}

class GraphicTools : public KedoTest, public ::testing::WithParamInterface<Tool> {};

} // namespace

TEST_P(GraphicTools, StartInThePagesFolderWithTheSelectedName) {
    const QString argdump = QStringLiteral(KEDO_BIN_DIR "/argdump");
    ASSERT_TRUE(QFile::exists(argdump)) << argdump.toStdString();
    const QString site = session().file(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/img")));
    Session::writeFile(site + QStringLiteral("/img/garden.png"), "picture");
    const QString dump = session().file(QStringLiteral("dump"));
    KedoStart how;
    how.ini = "[PREFERENCES]\r\nGraphicEngine=" + argdump.toUtf8() +
              "\r\nViewerEngine=" + argdump.toUtf8() + "\r\n";
    how.extra.insert(QStringLiteral("ARGDUMP_FILE"), dump);
    startKedo(how);
    newPage();
    session().type(QStringLiteral("img/garden.png"));
    saveAs(site + QStringLiteral("/index.htm"));
    session().key(QStringLiteral("shift+Home"));
    menuCommand(QStringLiteral("alt+f"), QString::fromLatin1(GetParam().item));
    QString why;
    const QByteArray expected =
        QDir(site).canonicalPath().toUtf8() + '\0' + "img/garden.png" + '\0';
    EXPECT_TRUE(session().waitForFile(dump, expected, &why)) << why.toStdString();
    backToFrame();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, GraphicTools,
                         ::testing::Values(Tool{"GraphicEditor", "g"}, Tool{"Viewer", "v"}),
                         [](const ::testing::TestParamInfo<Tool>& info) {
                             return std::string(info.param.name);
                         });

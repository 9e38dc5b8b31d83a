// The installer's window driven as a person would, against the real program manager on the
// test's own session bus, with a disk made here.
#include "DesktopSession.h"
#include "FormMain.h"
#include "LineField.h"
#include "Pm.h"
#include "Prompts.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString desktopKey(const QString& file, const QString& key) {
    for (const QByteArray& line : readAll(file).split('\n'))
        if (line.startsWith((key + "=").toUtf8()))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return "<no " + key + ">";
}

// The store of the program manager, as the tests look at it.
QString groupFile(const QString& slug) {
    return QDir::homePath() + "/.local/share/desktop-directories/kedo-progman-" + slug +
           ".directory";
}
QString itemFile(const QString& group, const QString& item) {
    return QDir::homePath() + "/.local/share/applications/kedo-progman-" + group + "-" + item +
           ".desktop";
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        KEDO_REQUIRE_SESSION_BUS();
        if (QStandardPaths::findExecutable("mscompress").isEmpty())
            GTEST_SKIP() << "mscompress is not installed";
        home = std::make_unique<TempHome>();
        setApplicationTitle("Kedo Setup");
        disk = home->path() + "/disk/";
        QDir().mkpath(disk);
        program = "#!/bin/sh\necho started > \"$(dirname \"$0\")/ran\"\nexit 0\n";
        for (int i = 0; i < 200; ++i)
            program += "# padding line " + QByteArray::number(i) + "\n";
        help = QByteArray("<html><body><h1>Kedo</h1>").repeated(1) +
               QByteArray("<p>help text</p>\n").repeated(300) + "</body></html>";
        compressInto(program, "kedo.ex_");
        compressInto(help, "kedo.hl_");
    }
    void TearDown() override {
        f.reset();
        if (!TestBus::address().isEmpty())
            TestBus::stopOwner(RunningProgman::busName());
    }

    void compressInto(const QByteArray& data, const QString& diskName) {
        const QString plain = home->path() + "/stage";
        QFile out(plain);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        out.close();
        ASSERT_EQ(QProcess::execute("mscompress", {plain}), 0);
        ASSERT_TRUE(QFile::rename(plain + "_", disk + diskName));
    }

    void startProgman() { ASSERT_TRUE(progman.start()); }

    TFormMain& form() {
        if (!f) {
            f = std::make_unique<TFormMain>();
            f->SourceFolder = disk;
            f->show();
        }
        return *f;
    }

    // Ends the window, and with it the link; what was sent has then been carried out.
    void endSetup() { f.reset(); }

    void setEntries(const QString& path, const QString& group) {
        form().EditPath->setText(path);
        form().ComboGroups->setEditText(group);
    }

    std::unique_ptr<TempHome> home;
    QString disk;
    QByteArray program, help;
    RunningProgman progman;
    ScriptedPrompts prompts;
    std::unique_ptr<TFormMain> f;
};

TEST_F(Install, AWholeInstallFromTheDisk) {
    startProgman();
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    EXPECT_EQ(form().EditPath->text(), target);
    ASSERT_EQ(form().ComboGroups->count(), 1);
    EXPECT_EQ(form().ComboGroups->currentText(), "Kedo");

    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    endSetup();

    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_TRUE(QFileInfo(target + "/kedo.exe").isExecutable());
    EXPECT_EQ(readAll(target + "/kedo.hlp"), help);
    EXPECT_EQ(desktopKey(groupFile("kedo"), "Name"), "Kedo");
    const QString exeItem = itemFile("kedo", "kedo_2eexe");
    EXPECT_EQ(desktopKey(exeItem, "Name"), "Kedo.exe");
    EXPECT_EQ(desktopKey(exeItem, "Exec"), target + "/kedo.exe");
    EXPECT_EQ(desktopKey(itemFile("kedo", "kedo_2ehlp"), "Exec"),
              "xdg-open " + target + "/kedo.hlp");

    // The item starts the installed program.
    EXPECT_EQ(QProcess::execute(desktopKey(exeItem, "Exec"), {}), 0);
    EXPECT_EQ(readAll(target + "/ran"), QByteArray("started\n"));
}

TEST_F(Install, AMissingFolderIsCreatedOnlyAfterYes) {
    startProgman();
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        prompts.asked.clear();
        prompts.answers = {answer};
        setEntries("~/new kedo", "Kedo");
        QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].kind, Asked::Confirm);
        EXPECT_EQ(prompts.asked[0].text, "Directory " + (QDir::homePath() + "/new kedo").toUpper() +
                                             " does not exist. Ok to create?");
        EXPECT_EQ(QFileInfo::exists(QDir::homePath() + "/new kedo/kedo.exe"),
                  answer == Answer::Yes);
        EXPECT_EQ(form().isVisible(), answer == Answer::No);
    }
    endSetup();
    EXPECT_EQ(readAll(QDir::homePath() + "/new kedo/kedo.hlp"), help);
    EXPECT_TRUE(QFileInfo::exists(groupFile("kedo")));
}

TEST_F(Install, AFolderWhoseParentIsMissingIsNotCreated) {
    startProgman();
    const QString target = QDir::homePath() + "/no/such";
    prompts.answers = {Answer::Yes};
    setEntries(target, "Kedo");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_EQ(prompts.messages(), QStringList{"Could not create directory " + target});
    EXPECT_TRUE(form().isVisible());
    endSetup();
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/no"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

TEST_F(Install, AMissingHelpFileStopsBeforeTheGroup) {
    startProgman();
    QFile::remove(disk + "kedo.hl_");
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Error);
    EXPECT_EQ(prompts.asked[0].text, "Error opening source file \"" + disk + "kedo.hl_\".");
    EXPECT_EQ(prompts.asked[0].caption, "Kedo Setup");
    EXPECT_TRUE(form().isVisible());
    endSetup();
    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_FALSE(QFileInfo::exists(target + "/kedo.hlp"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

TEST_F(Install, AnEmptyPathOrGroupNameIsRefused) {
    startProgman();
    const std::pair<QString, QString> cases[] = {
        {"", "Kedo"}, {"/somewhere", ""}, {"", ""}, {"/somewhere", "   "}, {"/somewhere", " \t "}};
    for (const auto& c : cases) {
        prompts.asked.clear();
        setEntries(c.first, c.second);
        // Enter in the path field runs Install, the default button.
        QTest::keyClick(form().EditPath, Qt::Key_Return);
        EXPECT_EQ(prompts.messages(), QStringList{"Must have a path to install program!"});
        EXPECT_EQ(prompts.asked.at(0).kind, Asked::Message);
        EXPECT_EQ(form().EditPath->text(), DefaultInstallPath());
        EXPECT_TRUE(form().isVisible());
    }
    endSetup();
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/kedo"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

// A group name the program manager would not keep is refused with the error box, and the window
// stays for another name: the install never ends in silence with its items lost.
TEST_F(Install, AGroupNameThatCouldNotBeFoundAgainIsRefusedAloud) {
    startProgman();
    const QString target = QDir::homePath() + "/kedo";
    QDir().mkpath(target);
    setEntries(target, "Tools (new) ");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.at(0).kind, Asked::Error);
    EXPECT_EQ(prompts.messages(), QStringList{"Could not create grpup. Group name: Tools (new) ."});
    EXPECT_TRUE(form().isVisible());

    prompts.asked.clear();
    setEntries(target, "Tools (new)");
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    EXPECT_FALSE(form().isVisible());
    endSetup();
    EXPECT_EQ(desktopKey(groupFile("tools_20_28new_29"), "Name"), "Tools (new)");
    EXPECT_EQ(desktopKey(itemFile("tools_20_28new_29", "kedo_2eexe"), "Exec"),
              target + "/kedo.exe");
}

TEST_F(Install, ARelativePathGivesItemsWithAbsoluteCommandLines) {
    startProgman();
    const QString saved = QDir::currentPath();
    const QString here = home->path() + "/here";
    ASSERT_TRUE(QDir().mkpath(here + "/exists"));
    ASSERT_TRUE(QDir::setCurrent(here));
    const struct {
        const char* typed;
        const char* group;
        const char* slug;
        QString folder;
    } cases[] = {
        {"rel", "Made", "made", here + "/rel"},                               // asked for and made
        {"exists", "There", "there", here + "/exists"},                       // there already
        {"./exists/../exists", "Dots", "dots", here + "/./exists/../exists"}, // as typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.answers = {Answer::Yes};
        setEntries(c.typed, c.group);
        QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("|").toStdString();
        endSetup();
        EXPECT_EQ(readAll(c.folder + "/kedo.exe"), program);
        const QString exeItem = itemFile(c.slug, "kedo_2eexe");
        EXPECT_EQ(desktopKey(exeItem, "Exec"),
                  QFileInfo(c.folder + "/kedo.exe").absoluteFilePath());
        EXPECT_EQ(desktopKey(itemFile(c.slug, "kedo_2ehlp"), "Exec"),
                  "xdg-open " + QFileInfo(c.folder + "/kedo.hlp").absoluteFilePath());
        EXPECT_TRUE(QFileInfo(desktopKey(exeItem, "Exec")).isAbsolute());
        // The item works from any folder, as the desktop's menu starts it.
        ASSERT_TRUE(QDir::setCurrent(home->path()));
        QFile::remove(c.folder + "/ran");
        EXPECT_EQ(QProcess::execute(desktopKey(exeItem, "Exec"), {}), 0);
        EXPECT_EQ(readAll(c.folder + "/ran"), QByteArray("started\n"));
        ASSERT_TRUE(QDir::setCurrent(here));
    }
    QDir::setCurrent(saved);
}

TEST_F(Install, LineBreaksPastedIntoTheFieldsAreDropped) {
    startProgman();
    const QString target = QDir::homePath() + "/pasted";
    QDir().mkpath(target);
    for (QLineEdit* field : {form().EditPath, form().ComboGroups->lineEdit()}) {
        EXPECT_NE(qobject_cast<LineField*>(field), nullptr);
        field->clear();
    }
    // A path copied from a terminal with its final newline, a name of two lines.
    QApplication::clipboard()->setText(target + "\n");
    QTest::keyClick(form().EditPath, Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->setText("Web\r\nTools\n");
    QTest::keyClick(form().ComboGroups->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form().EditPath->text(), target);
    EXPECT_EQ(form().ComboGroups->currentText(), "WebTools");

    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    endSetup();
    EXPECT_EQ(readAll(target + "/kedo.exe"), program);
    EXPECT_EQ(desktopKey(groupFile("webtools"), "Name"), "WebTools");
}

TEST_F(Install, AnExistingKedoGroupIsListedTwice) {
    startProgman();
    {
        TProgMan pm;
        for (const char* g : {"Kedo", "games", "Accessories"})
            pm.CreateGroup(g);
    }
    EXPECT_EQ(form().ComboGroups->count(), 4);
    QStringList items;
    for (int i = 0; i < form().ComboGroups->count(); ++i)
        items << form().ComboGroups->itemText(i);
    EXPECT_EQ(items, QStringList({"Kedo", "Accessories", "games", "Kedo"}));
    EXPECT_EQ(form().ComboGroups->currentIndex(), 0);
}

TEST_F(Install, TheProgramManagerIsStartedWhenItIsNotRunning) {
    ASSERT_FALSE(TestBus::hasName(RunningProgman::busName()));
    QDir().mkpath(QDir::homePath() + "/kedo");
    form().ComboGroups->setEditText("Editors");
    EXPECT_TRUE(TestBus::hasName(RunningProgman::busName()));
    QTest::mouseClick(form().ButtonInstall, Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join("|").toStdString();
    endSetup();
    EXPECT_EQ(desktopKey(groupFile("editors"), "Name"), "Editors");
    EXPECT_TRUE(QFileInfo::exists(itemFile("editors", "kedo_2eexe")));
}

TEST_F(Install, CancelAndEscapeEndTheInstallerWithoutDoingAnything) {
    startProgman();
    QDir().mkpath(QDir::homePath() + "/kedo");
    for (const bool escape : {false, true}) {
        form();
        if (escape)
            QTest::keyClick(form().EditPath, Qt::Key_Escape);
        else
            QTest::mouseClick(form().ButtonCancel, Qt::LeftButton);
        EXPECT_FALSE(form().isVisible());
        endSetup();
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/kedo/kedo.exe"));
    EXPECT_FALSE(QFileInfo::exists(groupFile("kedo")));
}

// Remembers whether any window of the installer was on screen when the error box came.
class WatchingPrompts : public ScriptedPrompts {
public:
    void error(const QString& text, const QString& caption) override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormMain*>(w) && w->isVisible())
                windowShown = true;
        ScriptedPrompts::error(text, caption);
    }
    bool windowShown = false;
};

TEST(InstallWithoutABus, EndsBeforeTheWindowIsShown) {
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QTemporaryDir nowhere;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere.path() + "/no-bus").toLocal8Bit());
    WatchingPrompts prompts;
    const std::unique_ptr<TFormMain> form = CreateFormMain();
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, Asked::Error);
    EXPECT_EQ(prompts.asked[0].caption, "Application Error");
    EXPECT_TRUE(prompts.asked[0].text.contains("EProgManError"));
    EXPECT_TRUE(prompts.asked[0].text.contains("Failed to establish DDE Link"));
    EXPECT_FALSE(prompts.windowShown);
}

} // namespace

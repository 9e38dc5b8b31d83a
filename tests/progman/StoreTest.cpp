/*
 * Drives DesktopMenuStore, and TProgmanServer on top of it, inside a temporary home folder and
 * judges them mainly by the files they leave there. Command strings go into the server, which
 * keeps a current group for each conversation and has the store write groups and items; the
 * helpers then read single keys back or hand whole files to an outside validator. A group has to
 * exist before an item can be added to it, so the tests create groups first. Each test that
 * touches the disk makes its own TempHome before its store, so the counts and complete file lists
 * it expects hold only its own work.
 */
#include "Store.h"
#include "DesktopSession.h"
#include "FileSizeLimit.h"
#include "Server.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives a marker text, so a missing file is not mistaken for an empty
// one.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

// Returns the first matching line's text after the equals sign, still escaped as it stands in the
// file. Adding the sign to the key before comparing keeps "Name" from matching a longer key that
// begins the same way.
QString keyOf(const QString& file, const QString& key) {
    for (const QString& line : readAll(file).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QStringLiteral("<no key>");
}

// Returns void because ASSERT_TRUE needs that to leave the function. A failure here ends only this
// helper; the calling test runs on.
void makeFile(const QString& path, const QByteArray& data, bool executable) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    // Adds the owner's execute bit to the permissions the new file already has.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// desktop-file-validate's verdict on a file; empty when it passes.
QString validate(const QString& file) {
    QProcess p;
    // Both output streams are read as one, so a complaint is caught whichever of them it is
    // written to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("desktop-file-validate"), {file});
    p.waitForFinished(10000);
    const QString out = QString::fromLocal8Bit(p.readAll());
    // Passing takes both a zero exit code and no "error:" in the output; other remarks that come
    // with a zero exit code are dropped.
    return p.exitCode() == 0 && !out.contains(QLatin1String("error:")) ? QString() : out;
}

bool haveValidator() {
    return !QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty();
}

TEST(DesktopMenuStore, ExecQuotesArgumentsAsTheDesktopEntrySpecificationSays) {
    // A blank or a semicolon puts the whole argument in quotes, and inside them quote, dollar,
    // backtick and backslash each get a backslash. A percent sign is doubled instead, without
    // quotes, because a single one starts a field code. An empty argument has to appear as a pair
    // of quotes or it would vanish from the command.
    const std::pair<QStringList, const char*> cases[] = {
        {{"/home/u/kedo/kedo.exe"}, "/home/u/kedo/kedo.exe"},
        {{"/home/u/my apps/kedo.exe"}, "\"/home/u/my apps/kedo.exe\""},
        {{"xdg-open", "/d/a;b.hlp"}, "xdg-open \"/d/a;b.hlp\""},
        {{"/p", "100%"}, "/p 100%%"},
        {{"/p", "say \"hi\""}, "/p \"say \\\"hi\\\"\""},
        {{"/p", "$HOME`x`"}, "/p \"\\$HOME\\`x\\`\""},
        {{"/p", "a\\b"}, "/p \"a\\\\b\""},
        {{"/p", ""}, "/p \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(DesktopMenuStore::execLine(c.first), QString::fromUtf8(c.second));
    }
    // In the file the backslash is escaped once more: a literal one in a quoted argument is
    // four.
    EXPECT_EQ(DesktopMenuStore::escapeValue(DesktopMenuStore::execLine({"/p", "a\\b"})),
              QStringLiteral("/p \"a\\\\\\\\b\""));
}

TEST(DesktopMenuStore, ValuesSurviveEscaping) {
    // The values hold what a line-based key file could lose or misread: a leading blank, a
    // backslash, a line break, a tab, and the signs that separate keys and list entries.
    const QString cases[] = {"Kedo", " lead", "a\\b", "two\nlines", "tab\there", "x=y;z"};
    for (const QString& v : cases) {
        const QString e = DesktopMenuStore::escapeValue(v);
        // A raw line break would end the key's line and turn the rest of the value into a line of
        // its own.
        EXPECT_FALSE(e.contains(QLatin1Char('\n'))) << v.toStdString();
        EXPECT_EQ(DesktopMenuStore::unescapeValue(e), v);
    }
}

TEST(DesktopMenuStore, NoNameWritesOutsideItsFolders) {
    TempHome home;
    DesktopMenuStore store;
    // The last two names have 300 characters each and share the first 299, so shortening by simple
    // cutting would give both the same file.
    const QString hostile[] = {"../../.bashrc",
                               "/etc/passwd",
                               "..",
                               ".",
                               "a/b",
                               "x\\y",
                               QString(300, QLatin1Char('n')),
                               QString(299, QLatin1Char('n')) + "m"};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.left(20).toStdString());
        ASSERT_TRUE(store.createGroup(name));
        // The same name serves as group and as item title, so it takes part in all three file
        // names: directory, menu and item.
        ASSERT_TRUE(store.addItem(name, QStringLiteral("/bin/true"), name, QString()));
        // Stays well below the 255 bytes that common Linux file systems allow for one file name.
        EXPECT_LT(QFileInfo(store.itemFile(name, name)).fileName().size(), 200);
    }
    const QStringList folders = {DesktopMenuStore::directoriesFolder(),
                                 DesktopMenuStore::menusFolder(),
                                 DesktopMenuStore::applicationsFolder()};
    // Hidden files are included because a stray .bashrc would otherwise go unseen.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        // The folder must match one of the three exactly; a file in a subfolder of them fails as
        // well.
        const QString f = QFileInfo(it.next()).absolutePath();
        EXPECT_TRUE(folders.contains(f)) << f.toStdString();
        ++files;
    }
    // Every name has its own three files; the two long names differ only at the end.
    EXPECT_EQ(files, 3 * int(std::size(hostile)));
    // Eight names give eight groups and 24 files, so no two names were merged into one.
    EXPECT_EQ(store.groups().size(), int(std::size(hostile)));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.bashrc"));
}

TEST(DesktopMenuStore, GroupsAreKeptWithoutRegardToCase) {
    TempHome home;
    DesktopMenuStore store;
    EXPECT_FALSE(store.createGroup(QStringLiteral("  ")));
    ASSERT_TRUE(store.createGroup(QStringLiteral("Kedo")));
    // Creating a group again in other letter case succeeds but adds none, and the first spelling
    // is the one that stays.
    ASSERT_TRUE(store.createGroup(QStringLiteral("KEDO")));
    ASSERT_TRUE(store.createGroup(QStringLiteral("Games & Toys")));
    // The list comes back in alphabetical order, not in the order of creation.
    EXPECT_EQ(store.groups(), QStringList({"Games & Toys", "Kedo"}));
    EXPECT_TRUE(store.hasGroup(QStringLiteral("kedo")));
    EXPECT_EQ(store.groupName(QStringLiteral("kEdO")), QStringLiteral("Kedo"));
    // Read with an XML parser rather than compared as text, since the ampersand in the name must
    // be escaped for the file to be well formed.
    QXmlStreamReader xml(readAll(store.menuFile("Games & Toys")));
    QStringList categories;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Category")
            categories << xml.readElementText();
    // Checked after the loop because atEnd() also becomes true when the reader stops at an error.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The category is the lower-case name with unusual characters written as an underscore and
    // their hex code: blank becomes _20 and the ampersand _26, so "Games & Toys" ends in
    // games_20_26_20toys.
    EXPECT_EQ(categories, QStringList{"X-Kedo-Progman-games_20_26_20toys"});
}

TEST(DesktopMenuStore, ItemsRunProgramsAndOpenDocuments) {
    TempHome home;
    DesktopMenuStore store;
    // The blank in the folder name makes quoting necessary in Exec, and makes it harder to see
    // where the program ends in an unquoted command with arguments.
    const QString dir = home.path() + QStringLiteral("/my apps");
    makeFile(dir + "/kedo.exe", "#!/bin/sh\n", true);
    makeFile(dir + "/kedo.hlp", "<html></html>", false);
    ASSERT_TRUE(store.createGroup(QStringLiteral("Kedo")));
    ASSERT_TRUE(store.addItem("Kedo", dir + "/kedo.exe", "Kedo.exe", dir + "/kedo.exe"));
    ASSERT_TRUE(store.addItem("Kedo", dir + "/kedo.hlp", "Kedo.hlp", dir + "/kedo.hlp"));
    ASSERT_TRUE(store.addItem("Kedo", dir + "/kedo.exe --flag x", "With args", QString()));
    // Adding an item does not create its group: an unknown one is refused.
    EXPECT_FALSE(store.addItem("Nowhere", dir + "/kedo.exe", "Kedo.exe", QString()));

    const QString exe = store.itemFile("Kedo", "Kedo.exe");
    EXPECT_EQ(keyOf(exe, "Exec"), "\"" + dir + "/kedo.exe\"");
    EXPECT_EQ(keyOf(exe, "Name"), "Kedo.exe");
    EXPECT_EQ(keyOf(exe, "Categories"), "X-Kedo-Progman-kedo;");
    // A file that is not executable is opened through xdg-open instead of being run itself.
    EXPECT_EQ(keyOf(store.itemFile("Kedo", "Kedo.hlp"), "Exec"),
              "xdg-open \"" + dir + "/kedo.hlp\"");
    // The command came in unquoted, yet only the program's path is quoted in the result; --flag
    // and x remain separate arguments.
    EXPECT_EQ(keyOf(store.itemFile("Kedo", "With args"), "Exec"),
              "\"" + dir + "/kedo.exe\" --flag x");

    // A second add of the same name replaces the item.
    ASSERT_TRUE(store.addItem("Kedo", "/bin/true", "KEDO.EXE", QString()));
    // exe was worked out from "Kedo.exe" and the new command arrived under "KEDO.EXE", so both
    // spellings lead to the same file.
    EXPECT_EQ(keyOf(exe, "Exec"), "/bin/true");

    // Stands after the other checks because GTEST_SKIP leaves the test at once; without the
    // validator the checks above have still run.
    if (!haveValidator())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const QString& f : {exe, store.itemFile("Kedo", "Kedo.hlp"),
                             store.itemFile("Kedo", "With args"), store.directoryFile("Kedo")})
        EXPECT_EQ(validate(f), QString()) << f.toStdString();
}

TEST(DesktopMenuStore, StrangeNamesStillMakeValidFiles) {
    if (!haveValidator())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    TempHome home;
    DesktopMenuStore store;
    const QString names[] = {" leading blank", "back\\slash", "new\nline",
                             "semi;colon",     "Ünïcödé",     "quote \" and %f"};
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        // A line break is no part of a group's name (it could not be listed), but of an item's.
        const QString group = n.contains(QLatin1Char('\n')) ? QStringLiteral("Lines") : n;
        ASSERT_TRUE(store.createGroup(group));
        // The name is also part of the command, so its special characters must survive the quoting
        // of Exec as well as the escaping of Name.
        ASSERT_TRUE(store.addItem(group, "/bin/echo " + n, n, QString()));
        EXPECT_EQ(validate(store.itemFile(group, n)), QString());
        EXPECT_EQ(validate(store.directoryFile(group)), QString());
    }
    // Six names make six groups, with "Lines" standing in for the one that has a line break.
    EXPECT_EQ(store.groups().size(), int(std::size(names)));
}

// A group's name is kept and found again exactly, or refused when it is asked for: a name that
// ends in white space or holds a control character could not be listed or shown as typed, and
// every item sent into it would be lost.
TEST(DesktopMenuStore, AGroupNameIsKeptExactlyOrRefused) {
    TempHome home;
    DesktopMenuStore store;
    TProgmanServer server(store);
    // Quotes inside a quoted macro argument are doubled, so a "b" is sent as "a ""b""". The name
    // is taken by value because replace() changes it in place.
    const auto create = [](QString name) {
        return "[CreateGroup(\"" + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + "\")]";
    };
    const QString add = "[AddItem(/bin/true, \"True\", /bin/true)]";
    const QString refused[] = {
        "Tools (new) ",
        "Tools\t",
        QStringLiteral("Tools") + QChar(0xA0),   // NBSP
        QStringLiteral("Tools") + QChar(0x85),   // NEL
        QStringLiteral("Tools") + QChar(0x3000), // ideographic space
        "Tools\x7f",
        "To\x01ols",
        "tab\tinside",
        "two\nlines",
        "cr\rhere",
        QStringLiteral("line") + QChar(0x2028) + "separator",
        QStringLiteral("C1") + QChar(0x9B) + "control",
        " ",
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(store.createGroup(name));
        // The item command follows in the same execute, so this also shows that a refused group
        // does not let its item land elsewhere.
        EXPECT_FALSE(server.Execute("c", create(name) + add));
        EXPECT_EQ(server.CurrentGroup("c"), QString());
    }
    EXPECT_EQ(store.groups(), QStringList());
    QDirIterator none(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The streamed next() is evaluated only when the check fails, which is when there is a file to
    // name.
    EXPECT_FALSE(none.hasNext()) << "a refused group left " << none.next().toStdString();

    // White space is refused only at the end of a name, so a leading blank or an inner no-break
    // space is kept. The last name holds the macro syntax's own brackets and quotes, which must
    // not end the command early.
    const QString kept[] = {"Tools (new)",
                            " leading blank",
                            QChar(0xA0) + QStringLiteral("NBSP first"),
                            QStringLiteral("inner") + QChar(0xA0) + "NBSP",
                            "Ünïcödé",
                            "x)][y \"quoted\""};
    QString listed;
    for (const QString& name : kept) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(server.Execute("c", create(name) + add));
        // CreateGroup makes the new group current by itself; no ShowGroup is sent.
        EXPECT_EQ(server.CurrentGroup("c"), name);
        EXPECT_TRUE(store.hasGroup(name));
        EXPECT_EQ(store.groupName(name), name);
        EXPECT_TRUE(QFileInfo::exists(store.itemFile(name, "True")));
    }
    QStringList expected(std::begin(kept), std::end(kept));
    QStringList groups = store.groups();
    // Both lists are sorted the same way, so only their members count and not the order the store
    // uses.
    expected.sort();
    groups.sort();
    EXPECT_EQ(groups, expected);
    // Compares whole lines of the reply, so a name that lost or gained a blank is not found.
    for (const QString& name : kept)
        EXPECT_TRUE(server.Request("Progman")->split("\r\n").contains(name)) << name.toStdString();
}

// A link at one of the names the program manager writes is replaced by the file, never
// followed to a file outside the menus; and the file it points to is not read as a group.
TEST(DesktopMenuStore, ALinkAtOneOfItsFileNamesIsReplacedNotFollowed) {
    TempHome home;
    QTemporaryDir outside;
    DesktopMenuStore store;
    // The paths follow from the names alone, so they can be asked for before any group or item
    // exists.
    const QString names[] = {store.directoryFile("Kedo"), store.menuFile("Kedo"),
                             store.itemFile("Kedo", "Kedo.exe"), store.itemFile("Kedo", "Gone")};
    // Has the form of a real entry with a name, so a store that followed the link would have
    // something to list as a group.
    const QByteArray victim = "[Desktop Entry]\nName=Not yours\n";
    for (int i = 0; i < 4; ++i) {
        QDir().mkpath(QFileInfo(names[i]).path());
        const QString target = outside.filePath(QString::number(i));
        if (i < 3) // the last one dangles
            makeFile(target, victim, false);
        ASSERT_TRUE(QFile::link(target, names[i]));
    }
    // False although the links for the directory and menu files both lead to existing files.
    EXPECT_FALSE(store.hasGroup("Kedo"));
    ASSERT_TRUE(store.createGroup("Kedo"));
    ASSERT_TRUE(store.addItem("Kedo", "/bin/true", "Kedo.exe", QString()));
    ASSERT_TRUE(store.addItem("Kedo", "/bin/true", "Gone", QString()));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // isFile() follows links, so on its own it would also accept a link to a file; the check
        // for a link has to come first.
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_TRUE(QFileInfo(name).isFile());
    }
    EXPECT_EQ(keyOf(names[0], "Name"), "Kedo");
    EXPECT_EQ(keyOf(names[2], "Exec"), "/bin/true");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readAll(outside.filePath(QString::number(i))).toUtf8(), victim);
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("3")));
    EXPECT_EQ(store.groups(), QStringList{"Kedo"});
}

TEST(DesktopMenuStore, AWriteThatStopsShortLeavesNoCutFile) {
    // The file-size limit stops writes for root too, as a full disk does. Menu files are
    // short: where Qt's buffered writing once reported a cut file as written.
    TempHome home;
    DesktopMenuStore store;
    ASSERT_TRUE(store.createGroup("Tools"));
    ASSERT_TRUE(store.addItem("Tools", "/bin/true", "Short", QString()));
    // The item exists before the limit is set, so the test covers both a failed replacement, which
    // must keep the old text, and a failed first write, which must leave nothing.
    const QString replaced = store.itemFile("Tools", "Short");
    const QString before = readAll(replaced);
    // The command alone is 10 + 400 = 410 characters, far over the limit of 150 set below, while
    // the short item written above is not limited.
    const QString longCommand = "/bin/true " + QString(400, QLatin1Char('a'));
    {
        // The limit has a block of its own so that it is gone before the results are examined.
        const FileSizeLimit limit(150);
        EXPECT_FALSE(store.addItem("Tools", longCommand, "Short", QString()));
        EXPECT_FALSE(store.addItem("Tools", longCommand, "New", QString()));
        // The name's 200 characters by themselves exceed the limit, so the group's files can't be
        // written whole.
        EXPECT_FALSE(store.createGroup(QString(200, QLatin1Char('g'))));
    }
    EXPECT_EQ(readAll(replaced).toStdString(), before.toStdString());
    EXPECT_FALSE(QFileInfo::exists(store.itemFile("Tools", "New")));
    EXPECT_EQ(store.groups(), QStringList{"Tools"});
    // Nothing part-written is left anywhere in the menus.
    QStringList files;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QFileInfo(it.next()).fileName();
    files.sort();
    // The complete list is compared, so a leftover temporary file would show up too. The item
    // comes first because a hyphen sorts before a dot.
    EXPECT_EQ(files.join(QLatin1Char(' ')).toStdString(),
              "kedo-progman-tools-short.desktop kedo-progman-tools.directory "
              "kedo-progman-tools.menu");
}

TEST(TProgmanServer, CarriesOutCommandsAndListsGroups) {
    TempHome home;
    DesktopMenuStore store;
    TProgmanServer server(store);
    // Without groups the reply is an empty text, which differs from the nullopt that an unknown
    // item gets at the end of this test.
    EXPECT_EQ(server.Request("Progman"), QString());
    EXPECT_FALSE(
        server.Execute("c1", "[AddItem(/bin/true, \"T\", /bin/true)]")); // no current group
    // Kedo is created last and so becomes current; ShowGroup then switches back to Tools.
    EXPECT_TRUE(
        server.Execute("c1", "[CreateGroup(Tools)][CreateGroup(Kedo)][ShowGroup(Tools,1)]"));
    EXPECT_EQ(server.CurrentGroup("c1"), "Tools");
    EXPECT_TRUE(server.Execute("c1", "[AddItem(/bin/true, \"True\", /bin/true)]"));
    EXPECT_TRUE(QFileInfo::exists(store.itemFile("Tools", "True")));
    // A failed ShowGroup leaves the current group as it was, whereas a failed CreateGroup clears
    // it.
    EXPECT_FALSE(server.Execute("c1", "[ShowGroup(Missing,1)]"));
    EXPECT_EQ(server.CurrentGroup("c1"), "Tools");
    // A malformed execute does nothing at all, not even its well-formed beginning.
    EXPECT_FALSE(server.Execute("c1", "[CreateGroup(Half)][CreateGroup(x)y)]"));
    EXPECT_FALSE(store.hasGroup("Half"));
    EXPECT_FALSE(server.Execute("c1", "[FormatDisk(C)]"));
    // The item name is matched without regard to case, and each group, the last included, is
    // followed by a line end.
    EXPECT_EQ(server.Request("PROGMAN"), QString("Kedo\r\nTools\r\n"));
    EXPECT_EQ(server.Request("Tools"), std::nullopt);
}

TEST(TProgmanServer, TheCurrentGroupBelongsToOneConversation) {
    TempHome home;
    DesktopMenuStore store;
    TProgmanServer server(store);
    const QString add = "[AddItem(/bin/true, \"True\", /bin/true)]";
    ASSERT_TRUE(server.Execute("earlier", "[CreateGroup(Earlier)][ShowGroup(Earlier,1)]"));

    // Another conversation has no current group of its own yet.
    EXPECT_EQ(server.CurrentGroup("next"), QString());
    EXPECT_FALSE(server.Execute("next", add));
    EXPECT_TRUE(server.Execute("earlier", add));
    EXPECT_TRUE(QFileInfo::exists(store.itemFile("Earlier", "True")));
    // Removed so that the check after the loop finds this file only if the other conversation's
    // commands wrote it.
    QFile::remove(store.itemFile("Earlier", "True"));

    // A failed CreateGroup clears its conversation's current group, whatever came before; the
    // items of that group land nowhere. The other conversation keeps its own.
    const char* failing[] = {"[CreateGroup(   )]", "[CreateGroup()]", "[CreateGroup(\t)]",
                             "[CreateGroup(a,b,c)]"};
    for (const char* create : failing) {
        SCOPED_TRACE(create);
        // Makes a group current anew in each round; otherwise the clearing would show only in the
        // first.
        ASSERT_TRUE(server.Execute("next", "[CreateGroup(Mine)]"));
        EXPECT_EQ(server.CurrentGroup("next"), "Mine");
        EXPECT_FALSE(server.Execute("next", create));
        EXPECT_EQ(server.CurrentGroup("next"), QString());
        EXPECT_FALSE(server.Execute("next", add));
        EXPECT_FALSE(server.Execute("next", create + add)) << "in one execute as well";
        EXPECT_EQ(server.CurrentGroup("earlier"), "Earlier");
    }
    EXPECT_FALSE(QFileInfo::exists(store.itemFile("Earlier", "True")));
    EXPECT_FALSE(QFileInfo::exists(store.itemFile("Mine", "True")));
    // The failed commands added no group, and creating Mine once per round still leaves a single
    // one.
    EXPECT_EQ(store.groups(), QStringList({"Earlier", "Mine"}));

    // An ended conversation's group is forgotten; a new one under that name starts afresh.
    server.EndConversation("earlier");
    EXPECT_EQ(server.CurrentGroup("earlier"), QString());
    EXPECT_FALSE(server.Execute("earlier", add));
}

} // namespace

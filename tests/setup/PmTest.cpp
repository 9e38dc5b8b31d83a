#include "Pm.h"
#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgManCommands, NamesGoOutAsTheyStandOrSafelyQuoted) {
    const std::pair<const char*, const char*> groups[] = {
        {"Kedo", "[CreateGroup(Kedo)]"},
        {"My Tools", "[CreateGroup(My Tools)]"},
        {"a,b", "[CreateGroup(\"a,b\")]"},
        {"x)][ExitProgman(", "[CreateGroup(\"x)][ExitProgman(\")]"},
        {"say \"hi\"", "[CreateGroup(\"say \"\"hi\"\"\")]"},
        // White space at an end is quoted, or the program manager would drop it.
        {" lead", "[CreateGroup(\" lead\")]"},
        {"\xc2\xa0lead", "[CreateGroup(\"\xc2\xa0lead\")]"},
    };
    for (const auto& c : groups)
        EXPECT_EQ(CreateGroupCommand(QString::fromUtf8(c.first)), QString::fromUtf8(c.second));
    EXPECT_EQ(ShowGroupCommand("Kedo"), "[ShowGroup(Kedo,1)]");
    EXPECT_EQ(ShowGroupCommand("a(b)"), "[ShowGroup(\"a(b)\",1)]");
    EXPECT_EQ(AddItemCommand("/home/u/kedo/kedo.exe", "Kedo.exe"),
              "[AddItem(/home/u/kedo/kedo.exe, \"Kedo.exe\", /home/u/kedo/kedo.exe)]");
    EXPECT_EQ(AddItemCommand("/a,b/k", "say \"x\""),
              "[AddItem(\"/a,b/k\", \"say \"\"x\"\"\", \"/a,b/k\")]");
    // A long command line is sent whole.
    const QString longPath = "/" + QString(199, QLatin1Char('p'));
    const QString cmd = AddItemCommand(longPath, "Kedo.exe");
    EXPECT_GT(cmd.size(), 255);
    EXPECT_EQ(cmd, "[AddItem(" + longPath + ", \"Kedo.exe\", " + longPath + ")]");
}

TEST(ProgManGroupList, SplitsTheReplyIntoNames) {
    // CR, LF or the pair ends a name, an empty line between names is kept, and a NUL or character
    // 26 ends the whole list.
    const std::pair<QString, QStringList> cases[] = {
        {"Main\r\nKedo\r\n", {"Main", "Kedo"}},
        {"", {}},
        {"A\rB\nC", {"A", "B", "C"}},
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {QString("A\r\nB") + QChar(0) + "C\r\n", {"A", "B"}},
        {QString("A") + QChar(26) + "B", {"A"}},
        {"tab\there\x01\r\n", {"tab\there\x01"}},
        {QString(300, QLatin1Char('g')) + "\r\n", {QString(300, QLatin1Char('g'))}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitGroupList(c.first), c.second) << c.first.toStdString();
}

// Through the real program manager: a name that looks like commands makes one group of
// exactly that name and nothing else.
TEST(ProgManLink, NoNameSmugglesInACommand) {
    KEDO_REQUIRE_SESSION_BUS();
    TempHome home;
    RunningProgman progman;
    ASSERT_TRUE(progman.start());
    const QString hostile = "x)][CreateGroup(evil)][ShowGroup(\"y";
    {
        TProgMan pm;
        pm.CreateGroup(hostile);
        pm.AddItem("/bin/true", "n\"][CreateGroup(evil2)]");
        EXPECT_EQ(pm.GetGroups(), QStringList{hostile});
    }
    // A second link confirms that the group is held by the program manager and not just by the
    // first link.
    TProgMan pm;
    EXPECT_EQ(pm.GetGroups(), QStringList{hostile});
}

// A name the program manager would not keep is refused before anything is sent, with the error
// the installer shows; a name it keeps comes back in the group list exactly as it went.
TEST(ProgManLink, AGroupNameIsRefusedOrComesBackExactly) {
    KEDO_REQUIRE_SESSION_BUS();
    TempHome home;
    RunningProgman progman;
    ASSERT_TRUE(progman.start());
    TProgMan pm;
    const QString refused[] = {"Tools (new) ", QStringLiteral("NBSP") + QChar(0xA0),
                               QStringLiteral("NEL") + QChar(0x85), "DEL\x7f", "bell\x07ringing"};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        try {
            pm.CreateGroup(name);
            ADD_FAILURE() << "the name was sent";
        } catch (const EProgManError& e) {
            EXPECT_EQ(e.message(), "Could not create grpup. Group name: " + name);
        }
    }
    EXPECT_EQ(pm.GetGroups(), QStringList());
    QStringList kept = {" Leading blank", QChar(0xA0) + QStringLiteral("NBSP first"),
                        "Tools (new)"};
    for (const QString& name : kept)
        pm.CreateGroup(name);
    QStringList groups = pm.GetGroups();
    groups.sort();
    kept.sort();
    EXPECT_EQ(groups, kept);
}

} // namespace

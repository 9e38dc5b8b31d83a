// The conversation between a client and the progman program over the session bus.
#include "Dde.h"
#include "DesktopSession.h"
#include "Store.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(DdeNames, FollowTheServiceAndTopicWithoutRegardToCase) {
    const std::pair<const char*, const char*> services[] = {
        {"PROGMAN", "org.kedo.Dde.PROGMAN"}, {"progman", "org.kedo.Dde.PROGMAN"},
        {"My App", "org.kedo.Dde.MY_20APP"}, {"1st", "org.kedo.Dde._31ST"},
        {"a.b_c", "org.kedo.Dde.A_2EB_5FC"}, {"", ""},
    };
    for (const auto& c : services)
        EXPECT_EQ(Dde::busName(QString::fromUtf8(c.first)), QString::fromUtf8(c.second));
    EXPECT_EQ(Dde::objectPath("PROGMAN"), "/org/kedo/Dde/PROGMAN");
    EXPECT_EQ(Dde::objectPath("../x"), "/org/kedo/Dde/_2E_2E_2FX");
    EXPECT_EQ(Dde::objectPath(""), "");
}

class Conversation : public ::testing::Test {
protected:
    void SetUp() override {
        KEDO_REQUIRE_SESSION_BUS();
        home = std::make_unique<TempHome>();
    }
    void TearDown() override {
        if (!TestBus::address().isEmpty())
            TestBus::stopOwner(RunningProgman::busName());
    }
    std::unique_ptr<TempHome> home;
};

TEST_F(Conversation, RequestsAndExecutesReachTheProgramManager) {
    RunningProgman progman;
    ASSERT_TRUE(progman.start());
    TDdeClientConv conv;
    ASSERT_TRUE(conv.SetLink("PROGMAN", "PROGMAN"));
    EXPECT_EQ(conv.DdeService(), "PROGMAN");
    EXPECT_EQ(conv.RequestData("Progman"), QString());
    EXPECT_TRUE(conv.ExecuteMacro("[CreateGroup(Zeta)]", false));
    EXPECT_TRUE(conv.ExecuteMacro("[CreateGroup(Alpha)][ShowGroup(Zeta,1)]", false));
    EXPECT_TRUE(conv.ExecuteMacro("[AddItem(/bin/true, \"True\", /bin/true)]", false));
    EXPECT_EQ(conv.RequestData("Progman"), QString("Alpha\r\nZeta\r\n"));
    EXPECT_EQ(conv.RequestData("NoSuchItem"), std::nullopt);
    // Closing waits until what was sent has been carried out.
    EXPECT_TRUE(conv.ExecuteMacro("[CreateGroup(Last)]", false));
    conv.CloseLink();
    EXPECT_TRUE(DesktopMenuStore().hasGroup("Last"));
    EXPECT_TRUE(QFileInfo::exists(DesktopMenuStore().itemFile("Zeta", "True")));
    EXPECT_FALSE(conv.linked());
    EXPECT_FALSE(conv.ExecuteMacro("[CreateGroup(After)]", false));
    EXPECT_EQ(conv.RequestData("Progman"), std::nullopt);
}

// Every item file in the user's menu.
QStringList menuItems() {
    QStringList items;
    QDirIterator it(DesktopMenuStore::applicationsFolder(), {"*.desktop"}, QDir::Files);
    while (it.hasNext())
        items << QFileInfo(it.next()).fileName();
    items.sort();
    return items;
}

TEST_F(Conversation, EachConversationHasItsOwnCurrentGroup) {
    RunningProgman progman;
    ASSERT_TRUE(progman.start());
    const QString add = "[AddItem(/bin/true, \"True\", /bin/true)]";
    TDdeClientConv earlier, later;
    ASSERT_TRUE(earlier.SetLink("PROGMAN", "PROGMAN"));
    ASSERT_TRUE(later.SetLink("PROGMAN", "PROGMAN"));
    EXPECT_TRUE(earlier.ExecuteMacro("[CreateGroup(Earlier)][ShowGroup(Earlier,1)]", false));
    // The later conversation has chosen no group: its items land nowhere, not in Earlier.
    EXPECT_TRUE(later.ExecuteMacro(add, false));
    // A group name of blanks is refused, and the items meant for it land nowhere either.
    EXPECT_TRUE(later.ExecuteMacro("[CreateGroup(   )]", false));
    EXPECT_TRUE(later.ExecuteMacro(add, false));
    later.CloseLink();
    EXPECT_EQ(menuItems(), QStringList{});
    EXPECT_EQ(earlier.RequestData("Progman"), QString("Earlier\r\n"));

    EXPECT_TRUE(earlier.ExecuteMacro(add, false));
    earlier.CloseLink();
    EXPECT_EQ(menuItems(),
              QStringList{QFileInfo(DesktopMenuStore().itemFile("Earlier", "True")).fileName()});

    // A new conversation after a failed CreateGroup: nothing of the earlier one carries over.
    TDdeClientConv next;
    ASSERT_TRUE(next.SetLink("PROGMAN", "PROGMAN"));
    EXPECT_TRUE(next.ExecuteMacro("[CreateGroup(Mine)]", false));
    EXPECT_TRUE(
        next.ExecuteMacro("[CreateGroup(\t)][AddItem(/bin/false, \"False\", /bin/false)]", false));
    next.CloseLink();
    EXPECT_FALSE(QFileInfo::exists(DesktopMenuStore().itemFile("Mine", "False")));
    EXPECT_FALSE(QFileInfo::exists(DesktopMenuStore().itemFile("Earlier", "False")));
    EXPECT_EQ(menuItems().size(), 1);
}

TEST_F(Conversation, ATopicNobodyServesDoesNotLink) {
    RunningProgman progman;
    ASSERT_TRUE(progman.start());
    TDdeClientConv conv;
    conv.ServiceApplication = "no-such-program-here";
    EXPECT_FALSE(conv.SetLink("PROGMAN", "OTHER"));
    EXPECT_EQ(conv.DdeService(), "");
    EXPECT_EQ(conv.DdeTopic(), "");
    EXPECT_FALSE(conv.ExecuteMacro("[CreateGroup(x)]", false));
    EXPECT_FALSE(conv.SetLink("", "PROGMAN"));
}

TEST_F(Conversation, AServerThatDoesNotAnswerTimesOutAfterASecond) {
    RunningProgman progman;
    ASSERT_TRUE(progman.start());
    TDdeClientConv conv;
    ASSERT_TRUE(conv.SetLink("PROGMAN", "PROGMAN"));
    ::kill(static_cast<pid_t>(progman.proc.processId()), SIGSTOP);
    QElapsedTimer t;
    t.start();
    const auto reply = conv.RequestData("Progman");
    const qint64 waited = t.elapsed();
    ::kill(static_cast<pid_t>(progman.proc.processId()), SIGCONT);
    EXPECT_EQ(reply, std::nullopt);
    // Waited for, not refused at once; and not the bus's own 25 seconds. The bus library's
    // timer may end the wait early by a part of it on a loaded machine (860 ms has been seen).
    EXPECT_GE(waited, 500);
    EXPECT_LT(waited, 3000);
}

TEST_F(Conversation, StartsTheProgramManagerWhenItIsNotRunning) {
    ASSERT_FALSE(TestBus::hasName(RunningProgman::busName()));
    TDdeClientConv conv;
    ASSERT_TRUE(conv.SetLink("PROGMAN", "PROGMAN")); // progman beside this test program
    EXPECT_TRUE(TestBus::hasName(RunningProgman::busName()));
    EXPECT_EQ(conv.RequestData("Progman"), QString());
    conv.CloseLink();
}

TEST_F(Conversation, WithoutAServerOrItsProgramTheLinkFails) {
    TDdeClientConv conv;
    conv.ServiceApplication = "no-such-program-here";
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(conv.SetLink("PROGMAN", "PROGMAN"));
    EXPECT_LT(t.elapsed(), 2000); // nothing started, so nothing waited for
}

} // namespace

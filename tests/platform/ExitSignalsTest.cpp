// The signals that end a program reach it as a Qt signal, in the event loop, and the program
// then ends the way the signal itself would have ended it.
#include "ExitSignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ExitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(ExitSignalsTest, ArrivesInTheEventLoopAndTheProgramLivesOn) {
    const int sig = GetParam();
    struct sigaction before {};
    ASSERT_EQ(::sigaction(sig, nullptr, &before), 0);
    {
        ExitSignals caught;
        QSignalSpy received(&caught, &ExitSignals::received);
        ASSERT_EQ(::raise(sig), 0);
        EXPECT_EQ(received.count(), 0) << "handled inside the signal handler";
        ASSERT_TRUE(received.wait(5000));
        ASSERT_EQ(received.count(), 1);
        EXPECT_EQ(received.at(0).at(0).toInt(), sig);
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(sig, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the former handling is not back";
}

TEST_P(ExitSignalsTest, EndingByTheSignalTellsTheParentWhichOne) {
    const int sig = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As the program does: the signal caught, blocked while it is handled.
        std::signal(sig, SIG_IGN);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        ::sigprocmask(SIG_BLOCK, &set, nullptr);
        ExitSignals::endBy(sig);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalsTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGHUP ? "Hangup"
                                                                       : "Interrupt");
                         });

} // namespace

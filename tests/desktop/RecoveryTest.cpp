// Nothing typed is lost however the editor ends: killed (SIGTERM), crashed (SIGSEGV), or ended
// by the desktop session's logout. The copies in the user's state folder are judged only by
// what the next start offers and what the recovered pages then save; the folder is looked at
// to see that copies are there or gone.
#include "Accessible.h"
#include "KedoDesktop.h"

#include <QDir>
#include <QRegularExpression>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using Desktop::Session;
using Desktop::Window;

namespace {

const QString kOffer = QStringLiteral("Recover Pages");

// A copy holds its text as UTF-16, little-endian.
QByteArray utf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

class Recovery : public KedoTest {
protected:
    QString folder() { return session().home() + QStringLiteral("/.local/state/kedo/recovery"); }
    QStringList files(const QString& pattern) {
        return QDir(folder()).entryList({pattern}, QDir::Files | QDir::Hidden);
    }
    QStringList copies() { return files(QStringLiteral("*.copy")); }
    // Some copy holds text: the editor has written it after typing paused.
    bool waitForCopyHolding(const QString& text) {
        const QByteArray wanted = utf16(text);
        return Desktop::poll([&] {
            for (const QString& name : copies())
                if (Session::readFile(folder() + QLatin1Char('/') + name).contains(wanted))
                    return true;
            return session().anyCrashed();
        });
    }
    // The editor has taken in every key typed so far: a menu opened from the keyboard shows
    // only once the keys before it are handled. It is closed again.
    void keysTaken() {
        session().key(QStringLiteral("alt+f"));
        EXPECT_TRUE(Desktop::poll([this] { return !popups().empty(); })) << "no File menu";
        session().key(QStringLiteral("Escape Escape"));
        EXPECT_TRUE(Desktop::poll([this] { return popups().empty(); }));
    }
    // A saved page typed into, and a new one: what each must save once recovered. The saved one
    // is UTF-8 by its bytes alone, with no declaration to say so.
    void typeIntoTwoPages() {
        m_saved = session().file(QStringLiteral("page.htm"));
        Session::writeFile(m_saved, "<P>caf\xc3\xa9</P>\r\n");
        openPage(m_saved);
        session().type(QStringLiteral("typed "));
        newPage();
        session().type(QStringLiteral("fresh"));
    }
    // Recovers both pages from the offer and saves them: the new one (the active page) through
    // the save dialog, then, once it is closed, the saved one in its own file.
    void recoverAndSaveBoth() {
        ASSERT_TRUE(startKedoWithDialog(kOffer));
        session().key(QStringLiteral("Return"));
        backToFrame();
        const QString untitled = session().file(QStringLiteral("untitled.htm"));
        saveAs(untitled);
        QString why;
        EXPECT_TRUE(session().waitForFile(untitled, newPageBytes("fresh"), &why))
            << why.toStdString();
        session().key(QStringLiteral("alt+f c")); // saved: closes without a question
        save();
        EXPECT_TRUE(session().waitForFile(m_saved, "typed <P>caf\xc3\xa9</P>\r\n", &why))
            << why.toStdString();
        EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
        EXPECT_EQ(files(QStringLiteral("*")), QStringList()) << "files left behind";
    }
    // A start that offers nothing: the frame takes the keyboard, and Ctrl+Q ends it at once
    // (a dialog over it would take the key).
    void startAndQuitUnasked() {
        startKedo();
        EXPECT_EQ(quit(), 0) << "the editor asked something: "
                             << session().describeDisplay().toStdString();
    }
    // Ends a run with a changed page by SIGTERM, for a start that finds its copy.
    void leaveACopy(const QString& text) {
        startKedo();
        newPage();
        session().type(text);
        keysTaken();
        kedo().sendSignal(SIGTERM);
        ASSERT_EQ(kedo().waitForExit(), 128 + SIGTERM) << kedo().describe().toStdString();
        ASSERT_FALSE(copies().isEmpty());
    }

    QString m_saved;
};

struct SignalCase {
    const char* name;
    int sig;
    bool copyFirst; // the copy written after the pause must be there before the signal
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class EndedBySignal : public Recovery, public ::testing::WithParamInterface<SignalCase> {};

} // namespace

TEST_P(EndedBySignal, TheNextStartRecoversBothPagesAsTyped) {
    const SignalCase& c = GetParam();
    startKedo();
    typeIntoTwoPages();
    // A crash leaves what was copied before it; SIGTERM has the copies written first.
    if (c.copyFirst) {
        ASSERT_TRUE(waitForCopyHolding(QStringLiteral("typed ")));
        ASSERT_TRUE(waitForCopyHolding(QStringLiteral("fresh")));
    } else {
        keysTaken();
    }
    kedo().sendSignal(c.sig);
    ASSERT_EQ(kedo().waitForExit(), 128 + c.sig) << kedo().describe().toStdString();
    EXPECT_EQ(copies().size(), 2) << copies().join(QLatin1Char(' ')).toStdString();
    recoverAndSaveBoth();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(SignalCase{"Term", SIGTERM, false},
                                           SignalCase{"Hangup", SIGHUP, false},
                                           SignalCase{"SegmentationFault", SIGSEGV, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Recovery, DiscardLeavesNoCopyAndTheNextStartAsksNothing) {
    leaveACopy(QStringLiteral("gone"));
    ASSERT_TRUE(startKedoWithDialog(kOffer));
    session().key(QStringLiteral("alt+d"));
    backToFrame();
    EXPECT_EQ(copies(), QStringList());
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString(); // no page was opened
    EXPECT_EQ(files(QStringLiteral("*")), QStringList()) << "files left behind";
    startAndQuitUnasked();
}

TEST_F(Recovery, ClosingTheOfferKeepsTheCopiesForTheNextStart) {
    leaveACopy(QStringLiteral("later"));
    const QStringList left = copies();
    ASSERT_TRUE(startKedoWithDialog(kOffer));
    session().key(QStringLiteral("Escape"));
    backToFrame();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(copies(), left);
    // Asked again, and recovered this time.
    ASSERT_TRUE(startKedoWithDialog(kOffer));
    session().key(QStringLiteral("Return"));
    backToFrame();
    const QString path = session().file(QStringLiteral("later.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, newPageBytes("later"), &why)) << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(copies(), QStringList());
}

TEST_F(Recovery, ANormalExitLeavesNoCopyAndTheNextStartAsksNothing) {
    startKedo();
    newPage();
    session().type(QStringLiteral("dropped"));
    ASSERT_TRUE(waitForCopyHolding(QStringLiteral("dropped")));
    session().key(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm")));
    session().key(QStringLiteral("alt+n"));
    EXPECT_EQ(kedo().waitForExit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(files(QStringLiteral("*")), QStringList()) << "files left behind";
    startAndQuitUnasked();
}

TEST_F(Recovery, ASecondStartWhileTheFirstRunsOffersNothing) {
    leaveACopy(QStringLiteral("waiting"));
    const QStringList left = copies();
    // The first start offers the copy, and keeps it.
    ASSERT_TRUE(startKedoWithDialog(kOffer));
    session().key(QStringLiteral("Escape"));
    backToFrame();
    Desktop::Program& second = session().start(QStringLiteral("kedo"));
    EXPECT_EQ(second.waitForExit(), 0) << second.describe().toStdString();
    EXPECT_TRUE(session().visibleWindows(QLatin1Char('^') + kOffer + QLatin1Char('$')).empty())
        << session().describeDisplay().toStdString();
    EXPECT_EQ(copies(), left);
    EXPECT_TRUE(kedo().running());
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(Recovery, FilesNamedLikeCopiesThatAreNoneNeitherStopTheStartNorHideTheGoodCopy) {
    leaveACopy(QStringLiteral("worth keeping"));
    const QString id = copies().constFirst().left(16);
    const QString fifo = folder() + QStringLiteral("/%1-90.copy").arg(id);
    const QString sparse = folder() + QStringLiteral("/%1-91.copy").arg(id);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Session::writeFile(sparse, "KEDOCOPY");
    ASSERT_EQ(::truncate(QFile::encodeName(sparse).constData(), off_t(1) << 40), 0);

    ASSERT_TRUE(startKedoWithDialog(kOffer));
    session().key(QStringLiteral("Return")); // Recover: the good copy is checked, the others not
    backToFrame();
    const QString path = session().file(QStringLiteral("kept.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, newPageBytes("worth keeping"), &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
    // Not ours to remove: they stay, named at each start.
    EXPECT_EQ(copies(), QStringList{QFileInfo(sparse).fileName()});
    EXPECT_TRUE(QFileInfo(fifo).exists());
}

namespace {

struct Blocked {
    const char* name;
    void (*block)(const QString& folder);
    bool asOrdinaryUser;
};

void PrintTo(const Blocked& c, std::ostream* os) {
    *os << c.name;
}

class SafetyNet : public Recovery, public ::testing::WithParamInterface<Blocked> {};

} // namespace

// The folder of copies cannot be used: the user is told at once, in a message and in the status
// line; once it can be used again, the copies follow, and what was typed survives a kill.
TEST_P(SafetyNet, AFolderThatCannotBeUsedIsToldAndTriedAgain) {
    const Blocked& c = GetParam();
    if (c.asOrdinaryUser && ::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user, or one root may not write, needs root";
    c.block(folder());
    KedoStart how;
    how.extra = Desktop::AccessibleTree::withAccessibility();
    how.asOrdinaryUser = c.asOrdinaryUser;
    ASSERT_TRUE(startKedoWithDialog(QStringLiteral("kedo"), how));
    const auto shown = [&](const QString& role, const QString& start) {
        Desktop::AccessibleTree tree;
        const bool found = Desktop::poll([&] {
            tree = Desktop::AccessibleTree::read(session(), QStringLiteral("kedo"));
            for (const size_t i : tree.find(role))
                if (tree.at(i).name.startsWith(start))
                    return true;
            return false;
        });
        EXPECT_TRUE(found) << role.toStdString() << " \"" << start.toStdString() << "\"\n"
                           << tree.text().toStdString();
    };
    shown(QStringLiteral("label"),
          QStringLiteral("Kedo cannot keep recovery copies of the changed pages (%1: ")
              .arg(folder()));
    session().key(QStringLiteral("Return"));
    backToFrame();
    shown(QStringLiteral("filler"), QStringLiteral("No recovery copies"));

    // Put right while the editor runs: the next copy due finds the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    QFile::remove(folder());
    QDir(folder()).removeRecursively();
    newPage();
    session().type(QStringLiteral("kept after all"));
    ASSERT_TRUE(waitForCopyHolding(QStringLiteral("kept after all")));
    kedo().sendSignal(SIGKILL);
    ASSERT_EQ(kedo().waitForExit(), 128 + SIGKILL) << kedo().describe().toStdString();

    ASSERT_TRUE(startKedoWithDialog(kOffer));
    session().key(QStringLiteral("Return"));
    backToFrame();
    const QString path = session().file(QStringLiteral("kept.htm"));
    saveAs(path);
    QString why;
    EXPECT_TRUE(session().waitForFile(path, newPageBytes("kept after all"), &why))
        << why.toStdString();
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SafetyNet,
    ::testing::Values(
        Blocked{"AFile",
                [](const QString& folder) {
                    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
                    Session::writeFile(folder, "not a folder");
                },
                false},
        Blocked{"AnotherUsers",
                [](const QString& folder) {
                    ASSERT_TRUE(QDir().mkpath(folder));
                    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 12345, 12345), 0);
                },
                true},
        Blocked{"Unwritable",
                [](const QString& folder) {
                    ASSERT_TRUE(QDir().mkpath(folder));
                    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
                },
                true}),
    [](const ::testing::TestParamInfo<Blocked>& info) { return std::string(info.param.name); });

namespace {

enum class Answer { Cancel, Yes, No };

struct LogoutCase {
    const char* name;
    Answer answer;
};

void PrintTo(const LogoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Logout : public Recovery, public ::testing::WithParamInterface<LogoutCase> {
protected:
    // A session manager of the test's own, and the address the editor finds it by.
    QProcessEnvironment startSessionManager() {
        m_manager = &session().start(QStringLiteral(KEDO_BIN_DIR "/xsmpmanager"));
        QString address;
        EXPECT_TRUE(Desktop::poll([&] {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("SESSION_MANAGER=(\\S+)"))
                    .match(QString::fromLocal8Bit(m_manager->output()));
            address = m.captured(1);
            return !address.isEmpty() || !m_manager->running();
        })) << m_manager->describe().toStdString();
        QProcessEnvironment env;
        env.insert(QStringLiteral("SESSION_MANAGER"), address);
        return env;
    }
    // The manager has said what.
    bool managerSaid(const char* what) {
        return Desktop::poll([&] {
                   return m_manager->output().split('\n').contains(QByteArray(what)) ||
                          !m_manager->running();
               }) &&
               m_manager->output().split('\n').contains(QByteArray(what));
    }

    Desktop::Program* m_manager = nullptr;
};

} // namespace

TEST_P(Logout, AsksAboutTheChangedPageAsExitDoes) {
    const LogoutCase& c = GetParam();
    startKedo(startSessionManager());
    ASSERT_TRUE(managerSaid("registered")) << m_manager->describe().toStdString();
    newPage();
    session().type(QStringLiteral("bye"));
    m_manager->sendSignal(SIGUSR1); // the user logs out
    ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm")));
    const QString path = session().file(QStringLiteral("bye.htm"));
    switch (c.answer) {
    case Answer::Cancel:
        session().key(QStringLiteral("alt+c"));
        EXPECT_TRUE(managerSaid("cancelled")) << m_manager->describe().toStdString();
        backToFrame();
        EXPECT_TRUE(kedo().running());
        // The page is still there, still changed.
        session().key(QStringLiteral("ctrl+q"));
        ASSERT_TRUE(waitForDialog(QStringLiteral("Confirm")));
        session().key(QStringLiteral("alt+n"));
        EXPECT_EQ(kedo().waitForExit(), 0) << kedo().describe().toStdString();
        return;
    case Answer::Yes: {
        session().key(QStringLiteral("alt+y"));
        ASSERT_TRUE(waitForDialog(QStringLiteral("Save HTML File.")));
        session().key(QStringLiteral("ctrl+a"));
        session().type(path);
        session().key(QStringLiteral("Return"));
        QString why;
        EXPECT_TRUE(session().waitForFile(path, newPageBytes("bye"), &why)) << why.toStdString();
        break;
    }
    case Answer::No:
        session().key(QStringLiteral("alt+n"));
        break;
    }
    EXPECT_TRUE(managerSaid("die")) << m_manager->describe().toStdString();
    EXPECT_EQ(kedo().waitForExit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(files(QStringLiteral("*")), QStringList()) << "files left behind";
    startAndQuitUnasked();
}

INSTANTIATE_TEST_SUITE_P(Session, Logout,
                         ::testing::Values(LogoutCase{"Cancel", Answer::Cancel},
                                           LogoutCase{"Yes", Answer::Yes},
                                           LogoutCase{"No", Answer::No}),
                         [](const ::testing::TestParamInfo<LogoutCase>& info) {
                             return std::string(info.param.name);
                         });

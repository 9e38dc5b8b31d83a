/*
 * Runs Help against small HTML pages written into a temporary folder: a file that is not there,
 * topics reached by name and by number, and where a bare file name is looked up. Help is called
 * without an object, so its viewer and file name can outlast a test; the fixture therefore clears
 * up after each one.
 */
#include "Help.h"
#include "ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

struct HelpFixture : ::testing::Test {
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();

    void TearDown() override {
        // TearDown runs before the members are destroyed, so the process has left the temporary
        // folder by the time QTemporaryDir removes it.
        QDir::setCurrent(oldCwd);
        // A viewer left from an earlier test would fail the one that expects viewer() to be null.
        if (Help::viewer())
            delete Help::viewer();
    }
    // The marker sits inside the "Contents" anchor, so it shows up in the plain text; the anchor
    // "5" is the target of showContext(5).
    QString writeHelp(const QString& name, const QByteArray& marker) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><a name=\"Contents\">" + marker +
                "</a><p>x</p><a name=\"5\">five</a></body></html>");
        return path;
    }
};

} // namespace

TEST_F(HelpFixture, MissingFileGivesAMessageAndNoViewer) {
    Help::setHelpFile(dir.filePath(QStringLiteral("nothing.hlp")));
    EXPECT_FALSE(Help::showContents());
    EXPECT_EQ(Help::viewer(), nullptr);
    // ASSERT, since first() below needs a list that is not empty.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().contains(QStringLiteral("nothing.hlp")));
}

TEST_F(HelpFixture, TopicsByIdentifierAndContextNumber) {
    Help::setHelpFile(writeHelp(QStringLiteral("kedo.hlp"), "Here"));
    ASSERT_TRUE(Help::showContents());
    ASSERT_NE(Help::viewer(), nullptr);
    EXPECT_EQ(Help::viewer()->source().fragment(), QStringLiteral("Contents"));
    EXPECT_TRUE(Help::viewer()->toPlainText().contains(QStringLiteral("Here"))); // read as HTML
    EXPECT_FALSE(Help::viewer()->toPlainText().contains(QStringLiteral("<a")));
    ASSERT_TRUE(Help::showContext(5));
    EXPECT_EQ(Help::viewer()->source().fragment(), QStringLiteral("5"));
}

TEST_F(HelpFixture, BareNameIsLookedUpInTheCurrentFolderFirst) {
    writeHelp(QStringLiteral("kedo.hlp"), "Current");
    QDir::setCurrent(dir.path());
    Help::setHelpFile(QStringLiteral("kedo.hlp"));
    EXPECT_EQ(QFileInfo(Help::resolvedHelpFile()).canonicalFilePath(),
              QFileInfo(dir.filePath(QStringLiteral("kedo.hlp"))).canonicalFilePath());
    // The name is not set again, so the new answer shows that the lookup is not fixed by
    // setHelpFile.
    QFile::remove(dir.filePath(QStringLiteral("kedo.hlp")));
    // Then beside the executable, where the build puts the real one.
    EXPECT_EQ(Help::resolvedHelpFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/kedo.hlp"));
}

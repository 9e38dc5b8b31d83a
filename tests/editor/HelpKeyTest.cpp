// F1: in a page it shows the page's topic, and the key's release, which rises from the page to
// the frame, must not then turn the viewer to the contents; with no page it shows the contents.
#include "Help.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "ScriptedPrompts.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

std::string shownTopic() {
    return Help::viewer() ? Help::viewer()->source().fragment().toStdString() : std::string();
}

struct HelpKey : ::testing::Test {
    ScriptedPrompts prompts;
    TMDIMain frame;
    void SetUp() override {
        Help::setHelpFile(QStringLiteral("kedo.hlp"));
        frame.show();
    }
    void TearDown() override { delete Help::viewer(); }
};

} // namespace

TEST_F(HelpKey, F1InAPageShowsThePagesTopic) {
    auto* doc = new TMDIEdit(&frame);
    frame.addDocument(doc);
    auto* edit = doc->findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1); // press and release
    EXPECT_EQ(shownTopic(), "5");
}

TEST_F(HelpKey, F1WithNoPageShowsTheContents) {
    QTest::keyClick(&frame, Qt::Key_F1);
    EXPECT_EQ(shownTopic(), "Contents");
}

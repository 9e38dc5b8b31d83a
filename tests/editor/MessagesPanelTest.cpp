// The Messages list under the document windows: hidden until asked for, the active page's
// messages in the order of the page, a row chosen selecting its place; the check's figure in
// the status line.
#include "MessagesPanel.h"
#include "PageCheck.h"
#include "PageFixture.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeView>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

class MessagesList : public ::testing::Test {
protected:
    MessagesList() { frame.show(); }
    TMDIEdit* page(const QString& text) {
        auto* doc = new TMDIEdit;
        frame.addDocument(doc);
        doc->page().setText(text);
        doc->page().setModified(false);
        return doc;
    }
    QStringList rows() {
        QStringList out;
        QAbstractItemModel* m = list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + u' ' + m->index(r, 1).data().toString();
        return out;
    }
    QTreeView* list() { return frame.findChild<QTreeView*>(QStringLiteral("MessagesList")); }
    QWidget* panel() { return frame.findChild<QWidget*>(QStringLiteral("Messages")); }
    QString figure() { return frame.findChild<QLabel*>(QStringLiteral("lblCheck"))->text(); }

    ScriptedPrompts prompts;
    TMDIMain frame;
};

} // namespace

TEST_F(MessagesList, CheckPageShowsTheActivePagesMessagesAndARowSelectsItsPlace) {
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->isVisible());
    TMDIEdit* first = page(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t"
                                          "</title></head><body>\r\n<p>a <a href=\"#x\">b</a>\r\n"
                                          "<p><a href=\"#y\">c</a>\r\n</body></html>\r\n"));
    item(*first, "mCheckPage")->trigger();
    EXPECT_TRUE(panel()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !first->check().running() && !rows().isEmpty(); }));
    EXPECT_EQ(rows(), QStringList({"link Line 3, Col 15: No element has the id \"x\"",
                                   "link Line 4, Col 13: No element has the id \"y\""}));
    EXPECT_EQ(figure(), QStringLiteral("2 links"));

    // Enter on the second row selects "#y".
    list()->setFocus();
    list()->setCurrentIndex(list()->model()->index(1, 1));
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(first->page().selectedText(), QStringLiteral("#y"));
    // A click on the first, "#x".
    const QRect r = list()->visualRect(list()->model()->index(0, 1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(first->page().selectedText(), QStringLiteral("#x"));

    // Another page, not checked yet: an empty list and no figure; back to the first, its rows.
    TMDIEdit* second = page(QStringLiteral("<p>x</p>\r\n"));
    ASSERT_EQ(frame.activeDocument(), second);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(figure(), QString());
    frame.findChild<QMdiArea*>()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_EQ(rows().size(), 2);

    // F8 from the page's start goes to the first message, and the list follows.
    first->page().setCaret(0);
    item(*first, "mNextMessage")->trigger();
    EXPECT_EQ(first->page().selectedText(), QStringLiteral("#x"));
    EXPECT_EQ(list()->currentIndex().row(), 0);
    item(*first, "mNextMessage")->trigger();
    EXPECT_EQ(first->page().selectedText(), QStringLiteral("#y"));
    EXPECT_EQ(list()->currentIndex().row(), 1);
    item(*first, "mPreviousMessage")->trigger();
    EXPECT_EQ(first->page().selectedText(), QStringLiteral("#x"));
}

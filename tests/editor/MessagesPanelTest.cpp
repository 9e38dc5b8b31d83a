// The Messages list under the document windows: hidden until asked for, the active page's
// messages and misspelt words in the order of the page, a row chosen selecting its place, the
// rows following the lines spelt as the page scrolls; the check's figure in
// the status line.
#include "MessagesPanel.h"
#include "PageCheck.h"
#include "PageFixture.h"

#include <QAbstractItemModel>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace {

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
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !first->check().running() && !rows().isEmpty(); }, 10000));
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

TEST_F(MessagesList, TheMisspeltWordsStandAmongTheOtherRowsByPlaceAndAreChosenAndVisitedAlike) {
    TMDIEdit* doc =
        page(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en-US\"><head><title>t"
                            "</title></head><body>\r\n<p>a qqzork <a href=\"#x\">b</a>"
                            "\r\n<p><a href=\"#y\">c</a> qqbork\r\n</body></html>\r\n"));
    const QString text = doc->page().text();
    item(*doc, "mCheckPage")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !doc->check().running() && !rows().isEmpty(); }, 10000));
    // A word before and one after the links of their lines.
    EXPECT_EQ(
        rows(),
        QStringList({"spelling Line 3, Col 6: \"qqzork\" is not in the dictionary (en_US)",
                     "link Line 3, Col 22: No element has the id \"x\"",
                     "link Line 4, Col 13: No element has the id \"y\"",
                     "spelling Line 4, Col 23: \"qqbork\" is not in the dictionary (en_US)"}));
    EXPECT_EQ(figure(), QStringLiteral("2 links, 2 spelling"));

    // Enter on a word's row selects the word, and so does a click.
    list()->setFocus();
    list()->setCurrentIndex(list()->model()->index(0, 1));
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(doc->page().selectedText(), QStringLiteral("qqzork"));
    const QRect r = list()->visualRect(list()->model()->index(3, 1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(doc->page().selectedText(), QStringLiteral("qqbork"));

    // F8 from the page's start visits every row in the list's order, then goes round; Shift+F8
    // goes back the same way.
    doc->page().setCaret(0);
    const QStringList forward = {"qqzork", "#x", "#y", "qqbork", "qqzork"};
    for (int i = 0; i < forward.size(); ++i) {
        item(*doc, "mNextMessage")->trigger();
        EXPECT_EQ(doc->page().selectedText(), forward[i]) << i;
        EXPECT_EQ(list()->currentIndex().row(), i % 4) << i;
    }
    for (const char* back : {"qqbork", "#y", "#x", "qqzork"}) {
        item(*doc, "mPreviousMessage")->trigger();
        EXPECT_EQ(doc->page().selectedText(), QLatin1String(back));
    }
    EXPECT_EQ(doc->page().text(), text);
    EXPECT_FALSE(doc->page().modified());
    EXPECT_FALSE(canUndo(*doc));
}

TEST_F(MessagesList, ScrollingSpellsTheLinesScrolledInAndTheCurrentRowStaysWhereItWas) {
    frame.resize(900, 800);
    QString text = QStringLiteral("<html lang=\"en-US\"><body>\r\n");
    for (int i = 0; i < 600; ++i)
        text += QStringLiteral("<p>line %1 qqwrong <a href=\"#n%1\">x</a></p>\r\n").arg(i);
    TMDIEdit* doc = page(text);
    item(*doc, "mCheckPage")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !doc->check().running() && rows().size() > 600; }, 10000));
    const QString lastWord =
        QStringLiteral("spelling Line 601, Col 13: \"qqwrong\" is not in the dictionary (en_US)");
    const QString fiftieth = QStringLiteral("link Line 51, Col 29: No element has the id \"n49\"");
    ASSERT_FALSE(rows().contains(lastWord));
    const int before = int(rows().indexOf(fiftieth));
    ASSERT_GT(before, 51); // after the words of the lines above it
    ASSERT_TRUE(rows().contains(
        QStringLiteral("spelling Line 2, Col 11: \"qqwrong\" is not in the dictionary (en_US)")));
    frame.resizeDocks({qobject_cast<QDockWidget*>(panel())}, {400}, Qt::Vertical);
    QTest::qWait(50);
    list()->setCurrentIndex(list()->model()->index(before, 1));
    list()->scrollTo(list()->currentIndex(), QAbstractItemView::PositionAtCenter);
    const int top = list()->visualRect(list()->currentIndex()).top();
    ASSERT_TRUE(list()->viewport()->rect().contains(list()->visualRect(list()->currentIndex())))
        << list()->viewport()->height();

    // To the page's end: its last lines' words are listed, those of its first lines no more.
    QScrollBar* bar = child<QPlainTextEdit>(*doc, "EditMemo")->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !doc->check().running() && rows().contains(lastWord); }, 10000));
    EXPECT_FALSE(rows().contains(
        QStringLiteral("spelling Line 2, Col 11: \"qqwrong\" is not in the dictionary (en_US)")));
    EXPECT_EQ(rows().filter(QRegularExpression(QStringLiteral("^link "))).size(), 600);
    // The same message is current, at the same height in the list, though its row moved.
    const QModelIndex current = list()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_NE(current.row(), before);
    EXPECT_EQ(rows().value(current.row()), fiftieth);
    EXPECT_EQ(list()->visualRect(current).top(), top);
    EXPECT_TRUE(list()->selectionModel()->isRowSelected(current.row(), {}));
}

TEST_F(MessagesList, RowsThatChangedWhileTheListWasHiddenShowWithIt) {
    const QString y = QStringLiteral("link Line 2, Col 13: No element has the id \"y\"");
    TMDIEdit* doc = page(QStringLiteral("<p><a href=\"#x\">b</a>\r\n"));
    item(*doc, "mCheckPage")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !doc->check().running() && !rows().isEmpty(); }, 10000));
    panel()->hide();
    // A second fault, checked while the list is hidden: the figure follows at once, the rows
    // when the list shows again.
    doc->page().setText(QStringLiteral("<p><a href=\"#x\">b</a>\r\n<p><a href=\"#y\">c</a>\r\n"));
    doc->check().checkNow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !doc->check().running() && figure().contains("2 links"); }, 10000))
        << figure().toStdString();
    EXPECT_FALSE(rows().contains(y));
    // Next Message from the second line's "<a" goes to "#y" and shows the list at its row.
    doc->page().setCaret(doc->page().lineStart(1) + 3);
    item(*doc, "mNextMessage")->trigger();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(doc->page().selectedText(), QStringLiteral("#y"));
    ASSERT_TRUE(rows().contains(y)) << rows().join('\n').toStdString();
    EXPECT_EQ(list()->currentIndex().row(), rows().indexOf(y));
}

// What a paste or a drop puts into a page, for every kind of clipboard content. The desktop
// tier does the same through a real X clipboard; here the data is made by hand, down to data
// of no format at all, which is what an X clipboard nobody holds gives.
#include "PageEdit.h"
#include "Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A page "one two" with "two" selected.
struct Page {
    PageEdit edit;
    Memo memo{&edit};
    Page() {
        memo.setText(QStringLiteral("one two"));
        memo.setSelection(4, 3);
    }
};

struct Content {
    const char* name;
    std::function<void(QMimeData&)> fill;
    const char* inserted; // nullptr: nothing to insert
    bool takesDrop;       // a drag of it is welcome: it has a text, perhaps an empty one, or files
};

const Content kContents[] = {
    {"no format at all", [](QMimeData&) {}, nullptr, false},
    {"an empty text", [](QMimeData& m) { m.setText(QString()); }, nullptr, true},
    {"a file list", [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("file:///tmp/a.htm"))}); },
     nullptr, true},
    {"an image", [](QMimeData& m) { m.setImageData(QImage(4, 4, QImage::Format_RGB32)); }, nullptr,
     false},
    {"rich text alone", [](QMimeData& m) { m.setHtml(QStringLiteral("<b>x</b>")); }, nullptr,
     false},
    {"a text", [](QMimeData& m) { m.setText(QStringLiteral("2\n3")); }, "2\r\n3", true},
    {"a text with its rich form",
     [](QMimeData& m) {
         m.setText(QStringLiteral("<b>x</b>"));
         m.setHtml(QStringLiteral("<b>y</b>"));
     },
     "<b>x</b>", true},
    {"a text by its charset",
     [](QMimeData& m) {
         m.setData(QStringLiteral("text/plain;charset=utf-8"), "\xc3\xa9t\xc3\xa9");
     },
     "\u00e9t\u00e9", true},
};

} // namespace

TEST(PageEdit, PasteTakesOnlyPlainTextAndLeavesTheSelectionOtherwise) {
    for (const Content& c : kContents) {
        Page page;
        auto* data = new QMimeData;
        c.fill(*data);
        QGuiApplication::clipboard()->setMimeData(data);
        page.edit.paste();
        if (c.inserted) {
            EXPECT_EQ(page.memo.text(), QStringLiteral("one ") + QString::fromUtf8(c.inserted))
                << c.name;
        } else {
            EXPECT_EQ(page.memo.text(), QStringLiteral("one two")) << c.name;
            EXPECT_EQ(page.memo.selectedText(), QStringLiteral("two")) << c.name;
        }
    }
    QGuiApplication::clipboard()->clear();
}

TEST(PageEdit, PastedTextIsOneUndoStep) {
    Page page;
    auto* data = new QMimeData;
    data->setText(QStringLiteral("a\nb\nc"));
    QGuiApplication::clipboard()->setMimeData(data);
    page.edit.paste();
    EXPECT_EQ(page.memo.text(), QStringLiteral("one a\r\nb\r\nc"));
    page.edit.undo();
    EXPECT_EQ(page.memo.text(), QStringLiteral("one two"));
    QGuiApplication::clipboard()->clear();
}

TEST(PageEdit, DropTakesOnlyPlainText) {
    for (const Content& c : kContents) {
        Page page;
        page.edit.resize(300, 200);
        page.edit.show();
        QMimeData data;
        c.fill(data);
        const QPoint belowTheText(150, 150); // drops land at the end of the text
        QDragEnterEvent enter(belowTheText, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page.edit.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.takesDrop) << c.name;
        QDropEvent drop(QPointF(belowTheText), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(page.edit.viewport(), &drop);
        EXPECT_EQ(page.memo.text(),
                  QStringLiteral("one two") + QString::fromUtf8(c.inserted ? c.inserted : ""))
            << c.name;
    }
}

// Files dropped on a page are handed on to be opened, never inserted as their paths, also when
// the drag carries a text beside them (a file manager's often does); links that are no files
// are a text like any other.
TEST(PageEdit, DroppedFilesAreHandedOnNotInserted) {
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a b.htm"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/#b.htm"));
    const QUrl web(QStringLiteral("https://example.org/page.htm"));
    struct Case {
        const char* name;
        QList<QUrl> urls;
        const char* text; // nullptr: none
        QStringList opened;
        const char* inserted;
        bool accepted;
    };
    const Case cases[] = {
        {"one file", {a}, nullptr, {QStringLiteral("/tmp/a b.htm")}, "", true},
        {"files and their paths as text",
         {a, b},
         "/tmp/a b.htm\n/tmp/#b.htm",
         {QStringLiteral("/tmp/a b.htm"), QStringLiteral("/tmp/#b.htm")},
         "",
         true},
        {"a file among links", {web, b}, "x", {QStringLiteral("/tmp/#b.htm")}, "", true},
        {"a link with its text",
         {web},
         "https://example.org/page.htm",
         {},
         "https://example.org/page.htm",
         true},
        {"a link alone", {web}, nullptr, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.edit.resize(300, 200);
        page.edit.show();
        QStringList opened;
        QObject::connect(&page.edit, &PageEdit::filesDropped,
                         [&](const QStringList& paths) { opened += paths; });
        QMimeData data;
        data.setUrls(c.urls);
        if (c.text)
            data.setText(QString::fromUtf8(c.text));
        const QPoint belowTheText(150, 150);
        // Offered as a move, as a file manager offers its files: a file is only ever copied.
        QDragEnterEvent enter(belowTheText, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(page.edit.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        QDragMoveEvent move(belowTheText, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(page.edit.viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
        QDropEvent drop(QPointF(belowTheText), Qt::CopyAction | Qt::MoveAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page.edit.viewport(), &drop);
        if (!c.opened.isEmpty()) {
            EXPECT_TRUE(drop.isAccepted());
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(page.memo.text(), QStringLiteral("one two") + QString::fromUtf8(c.inserted));
    }
}

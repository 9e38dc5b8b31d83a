// Paste on a real X display, with whatever the clipboard holds: nothing at all (a fresh
// session), an empty text, only a file list, only an image, or a text of megabytes. Every way
// to paste is tried: Ctrl+V, Edit > Paste, the Paste tool button, and the middle button with
// the primary selection. The editor must live on and write exactly what was pasted.
#include "KedoDesktop.h"

#include <QBuffer>
#include <QImage>

using Desktop::Selection;

namespace {

enum class How { CtrlV, EditMenu, PasteButton, MiddleClick };
enum class Content { Nothing, EmptyText, ShortText, FileList, Image, LargeText };

struct PasteCase {
    const char* name;
    How how;
    Content content;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray largeText() {
    QByteArray text;
    for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += "<P>line " + QByteArray::number(i) + " of a large pasted text</P>\n";
    return text;
}

QByteArray png() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the clipboard offers: its type and bytes, and what a paste of it puts into the page.
struct Offer {
    QByteArray target;
    QByteArray bytes;
    QByteArray pasted;
};

Offer offerFor(Content c) {
    switch (c) {
    case Content::Nothing:
        return {};
    case Content::EmptyText:
        return {"UTF8_STRING", "", ""};
    case Content::ShortText:
        return {"UTF8_STRING", "x\ny", "x\r\ny"};
    case Content::FileList:
        // A file manager's copied files: no text, so nothing to paste into a page.
        return {"text/uri-list", "file:///tmp/a.htm\r\nfile:///tmp/b.htm\r\n", ""};
    case Content::Image:
        return {"image/png", png(), ""};
    case Content::LargeText: {
        const QByteArray text = largeText();
        QByteArray crlf = text;
        crlf.replace("\n", "\r\n"); // the page's line breaks
        return {"UTF8_STRING", text, crlf};
    }
    }
    return {};
}

class Paste : public KedoTest, public ::testing::WithParamInterface<PasteCase> {};

} // namespace

TEST_P(Paste, LeavesTheEditorRunningAndWritesWhatWasPasted) {
    const PasteCase c = GetParam();
    const bool middle = c.how == How::MiddleClick;
    const Selection selection = middle ? Selection::Primary : Selection::Clipboard;
    startKedo();
    newPage();
    session().type(QStringLiteral("abc"));

    const Offer offer = offerFor(c.content);
    if (c.content == Content::Nothing) {
        ASSERT_FALSE(session().hasOwner(Selection::Clipboard)) << "the clipboard is not empty";
        ASSERT_FALSE(session().hasOwner(Selection::Primary)) << "the selection is not empty";
    } else {
        ASSERT_TRUE(session().offer(selection, offer.target, offer.bytes));
    }

    switch (c.how) {
    case How::CtrlV:
        session().key(QStringLiteral("ctrl+v"));
        break;
    case How::EditMenu:
        session().key(QStringLiteral("alt+e p"));
        break;
    case How::PasteButton:
        clickToolButton("sbPaste");
        break;
    case How::MiddleClick:
        session().click(pagePoint(), 2);
        break;
    }
    // The middle button moves the caret to where it was pressed; the other ways type on.
    if (!middle)
        session().type(QStringLiteral("d"));

    const QString path = session().file(QStringLiteral("pasted.htm"));
    saveAs(path);
    QString why;
    if (!middle) {
        EXPECT_TRUE(session().waitForFile(path, newPageBytes("abc" + offer.pasted + "d"), &why))
            << why.toStdString();
    } else {
        // Wherever the click put it, the pasted text is there once and the page around it whole.
        const QByteArray page = newPageBytes("abc");
        EXPECT_TRUE(session().waitForFile(
            path,
            [&](const QByteArray& saved) {
                if (offer.pasted.isEmpty())
                    return saved == page;
                const qsizetype at = saved.indexOf(offer.pasted);
                return at >= 0 && QByteArray(saved).remove(at, offer.pasted.size()) == page;
            },
            &why))
            << why.toStdString();
    }
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, Paste,
    ::testing::Values(PasteCase{"NothingByCtrlV", How::CtrlV, Content::Nothing},
                      PasteCase{"NothingByEditMenu", How::EditMenu, Content::Nothing},
                      PasteCase{"NothingByPasteButton", How::PasteButton, Content::Nothing},
                      PasteCase{"NothingByMiddleClick", How::MiddleClick, Content::Nothing},
                      PasteCase{"EmptyText", How::CtrlV, Content::EmptyText},
                      PasteCase{"ShortTextByEditMenu", How::EditMenu, Content::ShortText},
                      PasteCase{"ShortTextByMiddleClick", How::MiddleClick, Content::ShortText},
                      PasteCase{"FileListOnly", How::CtrlV, Content::FileList},
                      PasteCase{"ImageOnly", How::CtrlV, Content::Image},
                      PasteCase{"LargeText", How::CtrlV, Content::LargeText}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// Files dragged from another program onto the editor, over a real XDND conversation: dropped on
// the empty frame, or on an open page, the file opens in a window of its own; the page it was
// dropped on takes nothing of it, though the drag carries the file's path as a text too.
#include "KedoDesktop.h"

using Desktop::Window;

namespace {

struct DragCase {
    const char* name;
    bool ontoAPage; // a page is open and the file is dropped on it
    bool withText;  // the drag carries the path as a text too
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class Drag : public KedoTest, public ::testing::WithParamInterface<DragCase> {
protected:
    // Presses the button in the drag source, moves the pointer to target in steps, as a hand
    // does, until the editor takes the drag, and lets go there.
    void dragTo(Desktop::Program& source, const QRect& from, QPoint target) {
        session().moveMouse(from.center());
        ASSERT_TRUE(session().tool(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousedown"), QStringLiteral("1")}));
        const QPoint start = from.center();
        for (int i = 1; i <= 8; ++i)
            session().moveMouse(start + (target - start) * i / 8);
        // Each move asks the target again; the editor answers once it sees the files.
        int wiggle = 0;
        EXPECT_TRUE(Desktop::poll([&] {
            session().moveMouse(target + QPoint(++wiggle % 2, 0));
            return source.output().contains("accepted");
        })) << "the editor did not take the drag: "
            << source.output().toStdString();
        ASSERT_TRUE(session().tool(QStringLiteral("xdotool"),
                                   {QStringLiteral("mouseup"), QStringLiteral("1")}));
        EXPECT_TRUE(Desktop::poll([&] { return source.output().contains("dropped"); }));
        EXPECT_TRUE(source.output().contains("dropped copy")) << source.output().toStdString();
    }
};

} // namespace

TEST_P(Drag, ADroppedFileOpens) {
    const DragCase& c = GetParam();
    startKedo();
    const QString open = session().file(QStringLiteral("open.htm"));
    Desktop::Session::writeFile(open, "open\r\n");
    const QString dropped = session().file(QStringLiteral("dropped page.htm"));
    Desktop::Session::writeFile(dropped, "dropped\r\n");
    // Where the target is, measured while the editor has the keyboard: on the page, or on the
    // empty client area to the right of where the drag source will stand.
    QPoint target;
    if (c.ontoAPage) {
        openPage(open);
        target = pagePoint() + QPoint(200, 100);
    } else {
        target = toolBarOrigin() + QPoint(900, 400);
    }

    QStringList args{dropped};
    if (c.withText)
        args << QStringLiteral("--text");
    Desktop::Program& source = session().start(QStringLiteral(KEDO_BIN_DIR "/dragsource"), args);
    const Window sourceWindow = session().waitForWindow(QStringLiteral("^Drag Source$"));
    ASSERT_TRUE(sourceWindow) << source.describe().toStdString();
    const QRect from = session().geometry(sourceWindow);
    ASSERT_FALSE(from.contains(target)) << "the drag source covers the target";
    dragTo(source, from, target);

    // The drag source's window has gone; the editor has the keyboard again, in the page that
    // opened.
    ASSERT_TRUE(session().waitForNoWindow(QStringLiteral("^Drag Source$")));
    ASSERT_TRUE(session().waitForFocus(frame()));
    session().type(QStringLiteral("x"));
    session().key(QStringLiteral("ctrl+s"));
    QString why;
    EXPECT_TRUE(session().waitForFile(dropped, "xdropped\r\n", &why)) << why.toStdString();
    // Ctrl+Q asks nothing: the page dropped on is unchanged, the dropped one saved.
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
    EXPECT_EQ(Desktop::Session::readFile(open), QByteArray("open\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, Drag,
                         ::testing::Values(DragCase{"OntoTheFrame", false, false},
                                           DragCase{"OntoTheFrameWithItsPathAsText", false, true},
                                           DragCase{"OntoAPageWithItsPathAsText", true, true}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.name);
                         });

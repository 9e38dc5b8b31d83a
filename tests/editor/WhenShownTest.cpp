// Work held back until a window stands on the screen: the pages named when the editor starts,
// and those a later start hands over, wait for the frame that is shown maximised.
#include "WhenShown.h"
#include "PageFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Readable failure messages.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << 'x' << s.height();
}

namespace {

bool exposed(QWidget& w) {
    return w.windowHandle() && w.windowHandle()->isExposed();
}

} // namespace

TEST(WhenShown, TasksWaitForTheWindowOnTheScreenAndRunInTheirOrder) {
    QWidget window;
    WhenShown shown(window);
    QStringList ran;
    // The first runs a loop of its own, as the recovery offer's dialog does; the one given
    // meanwhile waits for it to end.
    shown.then([&] {
        ran << QStringLiteral("first with %1").arg(exposed(window) ? "window up" : "no window");
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            shown.then([&] { ran << QStringLiteral("given during the first"); });
            ran << QStringLiteral("first's loop");
            loop.quit();
        });
        loop.exec();
    });
    shown.then([&] { ran << QStringLiteral("second"); });
    QApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    EXPECT_FALSE(shown.shown());

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 4; })) << ran.join(", ").toStdString();
    EXPECT_EQ(ran, QStringList({"first with window up", "first's loop", "second",
                                "given during the first"}));
    // Once it is up, a task runs at once.
    shown.then([&] { ran << QStringLiteral("later"); });
    EXPECT_EQ(ran.size(), 5);
    EXPECT_EQ(ran.back(), QStringLiteral("later"));
}

TEST(WhenShown, AWindowAlreadyUpRunsTasksAtOnce) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WhenShown shown(window);
    bool ran = false;
    shown.then([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// The frame as the editor starts it, shown maximised before it is built: a page opened when it
// is up has the window a page opened later has, three quarters of the maximised client area.
TEST(WhenShown, APageOpenedOnceTheFrameIsUpHasTheWindowOfALaterOne) {
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("named.htm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html>\r\n</html>\r\n");
    f.close();

    TMDIMain frame(nullptr, TMDIMain::Start::ShownMaximised);
    WhenShown shown(frame);
    QRect named;
    QSize frameSize;
    shown.then([&] {
        frameSize = frame.frameGeometry().size();
        named = qobject_cast<QMdiSubWindow*>(frame.openPath(path)->parentWidget())->geometry();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !named.isNull(); }));
    EXPECT_EQ(frameSize, frame.screen()->availableGeometry().size());

    frame.documents().front()->parentWidget()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.documents().isEmpty(); }));
    const QRect later =
        qobject_cast<QMdiSubWindow*>(frame.openPath(path)->parentWidget())->geometry();
    EXPECT_EQ(named, later);
    const QSize area = child<QMdiArea>(frame, "ClientArea")->viewport()->size();
    EXPECT_EQ(later, QRect(0, 0, area.width() * 3 / 4, area.height() * 3 / 4));
}

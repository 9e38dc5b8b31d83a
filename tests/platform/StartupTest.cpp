// The start-up helpers: the threads that prepare fonts and the session bus, and the style that
// reads the overflow buttons' pictures only when they are drawn.
#include "DeferredIconStyle.h"
#include "StartupWarmup.h"

#include <QApplication>
#include <QCommonStyle>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Runs `steps` on a thread of its own and reports whether they ended within ten seconds. A wait
// that never ends stops the test program with a message rather than leaving the run hanging.
template <typename Steps> bool endsInTime(Steps steps) {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([steps, ended] {
        steps();
        ended->set_value();
    }).detach();
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    std::fprintf(stderr, "the start-up threads never ended\n");
    std::_Exit(1);
}

TEST(StartupWarmupTest, EveryWayOfEndingTheStartLeavesNoThreadWaiting) {
    // The second copy of the program ends before the application is ready; the first goes on.
    EXPECT_TRUE(endsInTime([] { StartupWarmup w; }));
    EXPECT_TRUE(endsInTime([] {
        StartupWarmup w;
        w.finish();
        w.finish();
    }));
    // (Font lookups must run while the application exists: these steps run here, beside it.)
    StartupWarmup started;
    started.applicationStarted();
    EXPECT_TRUE(endsInTime([&] { started.finish(); }));

    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    StartupWarmup full;
    full.applicationStarted();
    EXPECT_TRUE(endsInTime([&] { full.applicationReady({QApplication::font(), arial}); }));
    EXPECT_TRUE(endsInTime([&] { full.finish(); }));
    // The looked-up fonts are the ones the main thread then gets.
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_EQ(QFontInfo(arial).pixelSize(), 11);
}

// A style that counts how often it is asked for a standard icon.
class CountingStyle : public QCommonStyle {
public:
    explicit CountingStyle(int* asked) : m_asked(asked) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        ++*m_asked;
        return QCommonStyle::standardIcon(icon, option, widget);
    }

private:
    int* m_asked;
};

TEST(DeferredIconStyleTest, OverflowButtonsAreReadWhenFirstDrawnAndLookTheSame) {
    int asked = 0;
    DeferredIconStyle style(new CountingStyle(&asked));
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(which);
        asked = 0;
        const QIcon icon = style.standardIcon(which);
        EXPECT_EQ(asked, 0) << "the picture was read before anything was drawn";
        QCommonStyle reference;
        const QImage expected = reference.standardIcon(which).pixmap(QSize(16, 16)).toImage();
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), expected);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), expected);
        EXPECT_EQ(asked, 1) << "read once per icon";
    }
    // Every other icon comes from the style at once, unchanged.
    asked = 0;
    const QIcon ok = style.standardIcon(QStyle::SP_DialogOkButton);
    EXPECT_EQ(asked, 1);
    QCommonStyle reference;
    EXPECT_EQ(ok.pixmap(QSize(16, 16)).toImage(),
              reference.standardIcon(QStyle::SP_DialogOkButton).pixmap(QSize(16, 16)).toImage());
}

TEST(DeferredIconStyleTest, DrawsTheStyleItIsNamedFor) {
    DeferredIconStyle style(QStringLiteral("Fusion"));
    ASSERT_NE(style.baseStyle(), nullptr);
    EXPECT_EQ(style.baseStyle()->name().toLower(), QStringLiteral("fusion"));
}

} // namespace

// The program manager has no window: it loads Qt Core and D-Bus, and neither Qt Gui nor Qt
// Widgets, with all that they bring (a display connection, fonts, styles), so that it starts
// where no desktop runs.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(ProgmanLibraries, QtCoreAndDBusButNoGuiOrWidgets) {
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    if (ldd.isEmpty())
        GTEST_SKIP() << "no ldd here";
    QProcess p;
    p.start(ldd, {QStringLiteral(KEDO_BIN_DIR "/progman")});
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString loaded = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(loaded.contains(QLatin1String("libQt6Core.so"))) << loaded.toStdString();
    EXPECT_TRUE(loaded.contains(QLatin1String("libQt6DBus.so"))) << loaded.toStdString();
    for (const char* library : {"libQt6Gui.so", "libQt6Widgets.so", "libfontconfig.so"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << " in\n"
                                                              << loaded.toStdString();
}

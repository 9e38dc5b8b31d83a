// The tool bar's drawn pictures under the colour scheme a user sets on the desktop: Debian's
// qt6ct platform theme with one of its colour schemes, light or dark, chosen before the start
// or changed while the editor runs. The pictures drawn as lines (scissors, magnifier, B, I,
// the undo arrow) must stand out from the tool bar: a contrast of at least 3 to 1, as
// guidelines ask of graphics a user has to make out.
#include "KedoDesktop.h"
#include "Qt6ct.h"

namespace {

// The tool bar buttons whose pictures are lines only, and where they start in the tool bar.
struct Drawn {
    const char* button;
    int left;
};
const Drawn kLineIcons[] = {
    {"sbUndo", 204}, {"sbCut", 229}, {"sbFind", 308}, {"sbBold", 364}, {"sbItalic", 389}};

constexpr double kLeastContrast = 3.0;
constexpr int kLeastPixels = 8; // a few stray pixels of a border are no picture

class Palette : public KedoTest {
protected:
    void chooseScheme(const Scheme& s) { ::chooseScheme(session(), s); }
    void startThemed() { startKedo(qt6ctTheme()); }

    // Polls the screen until the tool bar shows the scheme and every line picture stands out
    // from it; otherwise *why says what the screen showed last.
    bool iconsStandOut(bool dark, QString* why) {
        const QPoint origin = toolBarOrigin();
        return Desktop::poll([&] {
                   return check(session().screenshot(), origin, dark, why) ||
                          session().anyCrashed();
               }) &&
               !session().anyCrashed();
    }

private:
    static bool check(const QImage& screen, QPoint origin, bool dark, QString* why) {
        if (screen.isNull()) {
            *why = QStringLiteral("no screenshot");
            return false;
        }
        // Between the Close and the Test buttons the tool bar shows its own background.
        const QRgb background = screen.pixel(origin + QPoint(108, 13));
        const bool darkBackground = qGray(background) < 128;
        if (darkBackground != dark) {
            *why = QStringLiteral("the tool bar is %1, not %2")
                       .arg(QColor(background).name(), dark ? "dark" : "light");
            return false;
        }
        QStringList faint;
        for (const Drawn& d : kLineIcons) {
            int standing = 0;
            double best = 1;
            // The 16 x 16 picture in the middle of its 25 x 25 button, with a margin for where
            // the menu bar's edge may lie.
            for (int y = origin.y() + 3; y < origin.y() + 24; ++y) {
                for (int x = origin.x() + d.left + 3; x < origin.x() + d.left + 22; ++x) {
                    const double c = Desktop::contrastRatio(screen.pixel(x, y), background);
                    best = std::max(best, c);
                    standing += c >= kLeastContrast;
                }
            }
            if (standing < kLeastPixels)
                faint << QStringLiteral("%1 (%2 pixels, best contrast %3)")
                             .arg(QLatin1String(d.button))
                             .arg(standing)
                             .arg(best, 0, 'f', 2);
        }
        if (faint.isEmpty())
            return true;
        *why = QStringLiteral("on %1: ").arg(QColor(background).name()) +
               faint.join(QStringLiteral(", "));
        return false;
    }
};

class Schemes : public Palette, public ::testing::WithParamInterface<Scheme> {};

} // namespace

TEST_P(Schemes, ToolBarPicturesStandOut) {
    chooseScheme(GetParam());
    startThemed();
    QString why;
    EXPECT_TRUE(iconsStandOut(GetParam().dark, &why)) << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Qt6ct, Schemes, ::testing::Values(kLightScheme, kDarkScheme),
                         [](const ::testing::TestParamInfo<Scheme>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Palette, ToolBarPicturesFollowASchemeChangedWhileRunning) {
    chooseScheme(kLightScheme);
    startThemed();
    QString why;
    ASSERT_TRUE(iconsStandOut(false, &why)) << why.toStdString();
    chooseScheme(kDarkScheme); // qt6ct sees its file change and applies the new palette
    EXPECT_TRUE(iconsStandOut(true, &why)) << why.toStdString();
}

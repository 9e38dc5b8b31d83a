// The real font dialog opens at the font it is given, also when that font's family is one the
// font configuration stands in for (Arial, drawn as Liberation Sans), and OK without a change
// keeps that font as it was.
#include "Prompts.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QFontDialog* shownFontDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFontDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(FontDialog, OpensAtTheFontGivenAndOkWithoutAChangeKeepsIt) {
    QFont page(QStringLiteral("Arial"));
    page.setPixelSize(13);
    const QFontInfo drawn(page);
    QString opened = QStringLiteral("(not shown)");
    int openedSize = 0;
    QTimer::singleShot(0, [&] {
        if (QFontDialog* dlg = shownFontDialog()) {
            opened = dlg->currentFont().family();
            openedSize = dlg->currentFont().pointSize();
            dlg->accept();
        }
    });
    const std::optional<QFont> kept = Prompts::get().chooseFont(page);
    EXPECT_EQ(opened, drawn.family());
    EXPECT_EQ(openedSize, drawn.pointSize());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, page); // to the pixel, not rounded to whole points
}

TEST(FontDialog, AChangedSizeKeepsTheFamilyDrawn) {
    QFont page(QStringLiteral("Arial"));
    page.setPixelSize(13);
    const QString family = QFontInfo(page).family();
    QTimer::singleShot(0, [&] {
        if (QFontDialog* dlg = shownFontDialog()) {
            QFont bigger = dlg->currentFont();
            bigger.setPointSize(20);
            dlg->setCurrentFont(bigger);
            dlg->accept();
        }
    });
    const std::optional<QFont> chosen = Prompts::get().chooseFont(page);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->family(), family);
    EXPECT_EQ(chosen->pointSize(), 20);
}

TEST(FontDialog, CancelChoosesNothing) {
    QTimer::singleShot(0, [] {
        if (QFontDialog* dlg = shownFontDialog())
            dlg->reject();
    });
    EXPECT_FALSE(Prompts::get().chooseFont(QFont(QStringLiteral("Arial"))).has_value());
}

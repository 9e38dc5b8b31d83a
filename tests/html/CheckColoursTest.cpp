// The underlines' colours: each kind its own, each standing out on the page's Base in light and
// dark schemes alike, and taken again when the scheme changes.
#include "CheckColours.h"
#include "Contrast.h"
#include "LineUnderlining.h"
#include "Memo.h"
#include "PageCheck.h"
#include "PageEdit.h"

#include <QElapsedTimer>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// setColor without a colour group sets the role for the active, inactive and disabled groups
// alike, so what the tests read back does not hang on whether the window has the focus.
QPalette scheme(const QColor& base, const QColor& text) {
    QPalette p;
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    return p;
}

TEST(CheckColours, EachKindItsOwnAndReadableOnLightAndDarkBases) {
    const QPalette schemes[] = {
        scheme(Qt::white, Qt::black),
        scheme(QColor(0x1e, 0x1e, 0x1e), QColor(0xdd, 0xdd, 0xdd)),
        scheme(QColor(0xfd, 0xf6, 0xe3), QColor(0x65, 0x7b, 0x83)), // a light tinted one
        scheme(QColor(0x00, 0x2b, 0x36), QColor(0x83, 0x94, 0x96)), // a dark tinted one
        scheme(QColor(0x80, 0x80, 0x80), Qt::black),                // a mid grey
    };
    for (const QPalette& p : schemes) {
        SCOPED_TRACE(p.color(QPalette::Base).name().toStdString());
        const QList<QColor> colours = CheckColours::colours(p);
        // The loop below casts each index to a Kind, so a list of another length would name the
        // wrong kinds or leave some untested.
        ASSERT_EQ(colours.size(), int(CheckMessage::KindCount));
        for (int a = 0; a < colours.size(); ++a) {
            EXPECT_GE(contrastRatio(colours[a], p.color(QPalette::Base)), 3.0)
                << CheckMessage::kindName(CheckMessage::Kind(a)).toStdString() << " "
                << colours[a].name().toStdString();
            // With b below a each pair is compared once, and no colour with itself.
            for (int b = 0; b < a; ++b)
                EXPECT_NE(colours[a].rgb(), colours[b].rgb());
        }
    }
}

TEST(CheckColours, TheUnderlinesTakeTheColoursOfANewScheme) {
    PageEdit edit;
    Memo memo(&edit);
    PageCheck check(memo, edit, [] { return QString(); });
    check.setChoice({false, false, true, false});
    memo.setText(QStringLiteral("<a href=\"#nowhere\">x</a>\r\n"));
    edit.setPalette(scheme(Qt::white, Qt::black));
    edit.show();
    check.checkNow();
    QElapsedTimer clock;
    clock.start();
    // qWait keeps the event loop running while the check works. After ten seconds the loop gives
    // up, and the assertion below fails instead of the test hanging.
    while ((check.running() || check.messages().empty()) && clock.elapsed() < 10000)
        QTest::qWait(10);
    ASSERT_EQ(edit.underlining().underlines().size(), 1u);
    const QPalette dark = scheme(QColor(0x1e, 0x1e, 0x1e), QColor(0xdd, 0xdd, 0xdd));
    edit.setPalette(dark);
    edit.setLineColours(nullptr);
    // Column 9 is the # after <a href=" and the 8 characters from there are #nowhere, the link's
    // target without its quotes.
    const QRect place = edit.lineRect(0, 9, 8);
    // In RGB32 each pixel reads back opaque, as QColor::rgb() gives an opaque colour, so the two
    // can be compared for equality.
    const QImage shown = edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb link = CheckColours::colour(CheckMessage::Link, dark).rgb();
    int found = 0;
    // QRect's bottom and right are inclusive, hence <=. The three rows more take in an underline
    // drawn below the line's own rectangle.
    for (int y = place.top(); y <= place.bottom() + 3; ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            found += shown.pixel(x, y) == link;
    // Matching pixels are summed over all the rows. Half the width is asked for, not the whole, so
    // an underline with gaps still passes while a few stray pixels do not.
    EXPECT_GT(found, place.width() / 2);
}

} // namespace

// A new document window: three quarters of the client area, one title bar's height below and
// to the right of the one before, back at the top left when it would run off the area.
#include "WindowPlace.h"
#include "PageFixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

struct PlaceCase {
    const char* name;
    QSize area;
    std::optional<QPoint> previous;
    int step;
    QSize least;
    QRect place;
};

} // namespace

TEST(NewWindowPlace, CascadesFromTheLastAndStartsAgainAtTheTopLeft) {
    const QSize area(1000, 800); // windows of 750 x 600: room for 250 x 200 of cascade
    const PlaceCase cases[] = {
        {"the first", area, std::nullopt, 20, {}, {0, 0, 750, 600}},
        {"the second", area, QPoint(0, 0), 20, {}, {20, 20, 750, 600}},
        {"the last that fits", area, QPoint(180, 180), 20, {}, {200, 200, 750, 600}},
        {"would run off the bottom", area, QPoint(200, 200), 20, {}, {0, 0, 750, 600}},
        {"would run off the right", QSize(800, 1000), QPoint(200, 10), 20, {}, {0, 0, 600, 750}},
        {"after a window moved beyond the area", area, QPoint(900, -40), 20, {}, {0, 0, 750, 600}},
        {"odd sizes round down", QSize(1001, 803), QPoint(0, 0), 7, {}, {7, 7, 750, 602}},
        {"no smaller than a window can be",
         QSize(100, 80),
         std::nullopt,
         20,
         QSize(120, 50),
         {0, 0, 120, 60}},
        {"a step of a tiny area starts again",
         QSize(100, 80),
         QPoint(0, 0),
         20,
         QSize(120, 50),
         {0, 0, 120, 60}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewWindowPlace(c.area, c.previous, c.step, c.least), c.place);
    }
}

// In the frame: the step is the height of the windows' title bars, as the frame draws them.
TEST(NewWindowPlace, DocumentWindowsOfTheFrame) {
    ScriptedPrompts prompts;
    TMDIMain frame;
    frame.resize(1280, 1005);
    frame.show();
    QWidget* area = child<QMdiArea>(frame, "ClientArea")->viewport();
    const QSize size(area->width() * 3 / 4, area->height() * 3 / 4);
    ASSERT_GT(size.width(), 600) << "the client area is not laid out";

    auto add = [&] {
        auto* doc = new TMDIEdit;
        frame.addDocument(doc);
        return qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    };
    QMdiSubWindow* first = add();
    EXPECT_EQ(first->geometry(), QRect(QPoint(0, 0), size));
    // The page stands right below the title bar.
    const int step = first->widget()->geometry().top();
    ASSERT_GT(step, 10);
    QMdiSubWindow* second = add();
    EXPECT_EQ(second->geometry(), QRect(QPoint(step, step), size));
    // Closing the last new one leaves the cascade where it was while a window is open.
    second->close();
    QApplication::processEvents();
    EXPECT_EQ(add()->geometry(), QRect(QPoint(2 * step, 2 * step), size));

    // Down to the bottom of the area and round to the top left.
    int n = 3;
    QRect last;
    for (;; ++n) {
        last = add()->geometry();
        ASSERT_EQ(last.size(), size);
        if (last.topLeft() == QPoint(0, 0))
            break;
        ASSERT_EQ(last.topLeft(), QPoint(n * step, n * step));
        ASSERT_LE(last.bottom(), area->height());
    }
    EXPECT_GT((n - 1) * step + size.height(), area->height() - step) << "started again too soon";

    // With every window closed, the next starts at the top left.
    for (TMDIEdit* doc : frame.documents())
        item(*doc, "mClose")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(frame.documents().isEmpty());
    add();
    EXPECT_EQ(add()->geometry(), QRect(QPoint(step, step), size));
}

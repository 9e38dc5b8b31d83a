/*
 * Plain arithmetic on sizes; no window is asked or moved.
 */
#include "WindowPlace.h"

QRect NewWindowPlace(const QSize& area, const std::optional<QPoint>& previous, int step,
                     const QSize& least) {
    // The innermost {1, 1} keeps the size positive even when least is the invalid default QSize().
    const QSize size =
        QSize(area.width() * 3 / 4, area.height() * 3 / 4).expandedTo(least.expandedTo({1, 1}));
    QPoint at(0, 0);
    if (previous) {
        at = *previous + QPoint(step, step);
        // Area 800 x 600, step 30: (150, 150) still fits, but then 180 + 450 exceeds 600, so the
        // next goes to (0, 0).
        if (at.x() < 0 || at.y() < 0 || at.x() + size.width() > area.width() ||
            at.y() + size.height() > area.height())
            at = QPoint(0, 0);
    }
    return QRect(at, size);
}

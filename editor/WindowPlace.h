// Where a new document window goes, as the old platform placed its new child windows: three
// quarters of the frame's client area wide and high, one cascade step (the height of a window's
// title bar) below and to the right of the window made before it, and back at the top left
// corner when it would run off the client area, or when it is the only window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// area: the size of the client area; previous: where the last new window was put, when another
// window is still open; step: the cascade step in pixels; least: the smallest size a window can
// take, which overrides three quarters of a very small area.
QRect NewWindowPlace(const QSize& area, const std::optional<QPoint>& previous, int step,
                     const QSize& least = QSize());

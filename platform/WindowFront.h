// Bringing a window of ours to the front because the user asked for it somewhere else: a later
// start of the program, which hands its files to the running copy. A window manager refuses a
// program that activates itself while the user works in another window (focus-stealing
// prevention), and rightly so; this activation is the user's own request, carried over from the
// start they made, and is passed on as one, as a task bar passes on a click.
#pragma once

class QWidget;

namespace WindowFront {

// Activates window (a top-level window of ours) and raises it. On X11 it asks the window
// manager as a request of the user's (_NET_ACTIVE_WINDOW, source "pager"); elsewhere, and when
// that cannot be sent, as Qt activates a window.
void activateForUser(QWidget* window);

} // namespace WindowFront

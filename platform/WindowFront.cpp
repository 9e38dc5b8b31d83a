/*
 * Raises a window, then activates it by a message to the window manager on X11 or else through Qt.
 * A false answer from the message route selects the Qt one, so builds without xcb take the same
 * path.
 */
#include "WindowFront.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef KEDO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace WindowFront {

namespace {

#if defined(KEDO_HAVE_XCB) && QT_CONFIG(xcb)
bool askWindowManager(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // windowHandle() is null until the native window exists; testing it first keeps winId() below
    // from creating one as a side effect.
    if (!x11 || !x11->connection() || !window->windowHandle())
        return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t id = xcb_window_t(window->winId());
    static const char name[] = "_NET_ACTIVE_WINDOW";
    // The 1 asks for the atom only if it exists already: where nothing has interned the name the
    // answer is XCB_ATOM_NONE, and the caller falls back to Qt.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    const bool ok = atom && atom->atom != XCB_ATOM_NONE && tree;
    if (ok) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atom->atom;
        event.data.data32[0] = 2; // the source: a pager, acting for the user
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, tree->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }
    // xcb leaves its replies to the caller to free; either may be null here, which free accepts.
    std::free(atom);
    std::free(tree);
    return ok;
}
#else
bool askWindowManager(QWidget*) {
    return false;
}
#endif

} // namespace

void activateForUser(QWidget* window) {
    if (!window)
        return;
    window->raise();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !askWindowManager(window))
        window->activateWindow();
}

} // namespace WindowFront

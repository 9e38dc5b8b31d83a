// The one guard that every command handler runs through, so that no exception ever crosses the
// Qt event loop: what the routines raise (Exception.h) ends in the application's error box.
#pragma once

#include "Exception.h"

#include <QString>
#include <new>
#include <utility>

namespace Errors {

// The application's error box: the message and a full stop, a stop icon, an OK button, the
// application title as caption.
void showError(const Exception& e);
void showError(const QString& message);

// Runs a command handler and reports what it raises in the error box. Returns false when the
// command stopped at an error.
template <typename F> bool guard(F&& command) {
    try {
        command();
        return true;
    } catch (const Exception& e) {
        showError(e);
    } catch (const std::bad_alloc&) {
        showError(QStringLiteral("Out of memory"));
    }
    return false;
}

// A slot for connect() that runs command through guard; whatever the signal carries is not
// passed on.
template <typename F> auto guarded(F command) {
    return [command = std::move(command)] { guard(command); };
}

// The slot that runs object's handler through guard.
template <typename T> auto guarded(T* object, void (T::*handler)()) {
    return guarded([object, handler] { (object->*handler)(); });
}

} // namespace Errors

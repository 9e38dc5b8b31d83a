#include "WhenShown.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

WhenShown::WhenShown(QWidget& window, QObject* parent) : QObject(parent), m_widget(window) {
    if (QWindow* w = window.windowHandle())
        watch(w);
    else
        window.installEventFilter(this); // its window is made when it is first shown
}

void WhenShown::watch(QWindow* window) {
    m_window = window;
    if (window->isExposed())
        m_shown = true;
    else
        window->installEventFilter(this);
}

bool WhenShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_widget && event->type() == QEvent::Show && !m_window) {
        if (QWindow* w = m_widget.windowHandle()) {
            m_widget.removeEventFilter(this);
            watch(w);
            if (m_shown) // already on the screen: nothing more to wait for
                QTimer::singleShot(0, this, [this] { runWaiting(); });
        }
    } else if (watched == m_window && event->type() == QEvent::Expose && !m_shown) {
        // The first expose comes once the desktop has mapped the window, after it gave the
        // window its size. Those waiting run from the event loop, not inside the expose: one
        // of them may run a dialog.
        if (m_window->isExposed()) {
            m_shown = true;
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { runWaiting(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void WhenShown::then(std::function<void()> task) {
    m_waiting.push_back(std::move(task));
    if (m_shown && !m_running && m_waiting.size() == 1)
        runWaiting();
}

void WhenShown::runWaiting() {
    if (m_running)
        return; // the loop below takes what came meanwhile
    m_running = true;
    while (m_shown && !m_waiting.empty()) {
        const std::function<void()> task = std::move(m_waiting.front());
        m_waiting.pop_front();
        task();
    }
    m_running = false;
}

#include "StartupWarmup.h"

#include <QDBusConnection>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

StartupWarmup::StartupWarmup() : m_thread([this] { run(); }) {}

StartupWarmup::~StartupWarmup() {
    finish();
}

void StartupWarmup::run() {
    FcInit();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_configured = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_appReady || m_stopped; });
    if (m_stopped)
        return;
    const QList<QFont> fonts = m_fonts;
    lock.unlock();
    // Qt's font database is shared by every thread: filling it here, and resolving each font's
    // family and fallbacks, spares the main thread that work when it first measures text.
    for (const QFont& font : fonts)
        QFontMetrics(font).height();
}

void StartupWarmup::applicationStarted() {
    m_bus = std::thread([] { QDBusConnection::sessionBus(); });
}

void StartupWarmup::applicationReady(const QList<QFont>& fonts) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_fonts = fonts;
    m_appReady = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_configured; });
}

void StartupWarmup::finish() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_bus.joinable())
        m_bus.join();
}

// Start-up work that does not need the main thread runs on threads of its own, so that the
// first frame waits for as little as possible: the system's font configuration is read while
// the application connects to the display; once the application exists the session bus is
// connected, and the font database filled and the fonts of the first frame looked up, while the
// main thread builds the frame.
#pragma once

#include <QFont>
#include <QList>

#include <condition_variable>
#include <mutex>
#include <thread>

class StartupWarmup {
public:
    StartupWarmup(); // starts reading the font configuration
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup&) = delete;
    StartupWarmup& operator=(const StartupWarmup&) = delete;

    // The QApplication exists: a second thread connects to the session bus, which the
    // accessibility bridge needs before the first frame; connecting takes several round trips
    // to the bus, which the main thread would otherwise sit out.
    void applicationStarted();
    // The thread goes on to look up `fonts`. Returns once the font
    // configuration has been read, so that no font is used before it is there (a second reading
    // on the main thread would cost the whole time again).
    void applicationReady(const QList<QFont>& fonts);
    // Waits for the thread; call while the QApplication still exists.
    void finish();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_configured = false;
    bool m_appReady = false;
    bool m_stopped = false;
    QList<QFont> m_fonts;
    std::thread m_thread;
    std::thread m_bus;
};

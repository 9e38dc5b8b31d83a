// Reads the system's font configuration on a thread of its own while the application connects
// to the display: the first frame needs it for its menus and captions, and read on the main
// thread it would hold back the first frame by several milliseconds.
#pragma once

#include <thread>

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits for the reading to end; call before the first font is used.
    void finish();

private:
    std::thread m_thread;
};

/*
 * Runs fontconfig's FcInit on a thread that finish() joins once; later calls do nothing.
 */
#include "FontWarmup.h"

#include <fontconfig/fontconfig.h>

FontWarmup::FontWarmup() : m_thread([] { FcInit(); }) {}

FontWarmup::~FontWarmup() {
    finish();
}

void FontWarmup::finish() {
    if (m_thread.joinable())
        m_thread.join();
}

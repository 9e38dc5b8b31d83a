// Start-up to the first shown frame: kedo against a minimal Qt Widgets program showing one
// QMainWindow. Both are timed the same way: from the start of the process until the X server
// reports its top-level window mapped (on DISPLAY, e.g. an Xvfb without a window manager).
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

QString windowName(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    QString name;
    if (r) {
        name = QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(r)),
                                   xcb_get_property_value_length(r));
        free(r);
    }
    return name;
}

void timeStart(benchmark::State& state, const QString& program, const QString& title) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        state.SkipWithError("needs an X display in DISPLAY (start an Xvfb)");
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    for (auto _ : state) {
        QTemporaryDir runtime; // a fresh single-instance socket folder each time
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        bool shown = false;
        while (!shown) {
            xcb_generic_event_t* e = xcb_wait_for_event(c);
            if (!e)
                break;
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                shown = windowName(c, m->window) == title;
            }
            free(e);
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        p.kill();
        p.waitForFinished();
    }
    xcb_disconnect(c);
}

void BM_StartMinimalWindow(benchmark::State& state) {
    timeStart(state, QStringLiteral(KEDO_BIN_DIR "/bench_minimal_window"),
              QStringLiteral("Minimal"));
}

void BM_StartKedo(benchmark::State& state) {
    timeStart(state, QStringLiteral(KEDO_BIN_DIR "/kedo"), QStringLiteral("Kedo"));
}

} // namespace

BENCHMARK(BM_StartMinimalWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartKedo)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMinimalWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartKedo)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

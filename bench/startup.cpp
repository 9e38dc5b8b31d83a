// Start-up to the first shown frame: kedo against a minimal Qt Widgets program showing one
// QMainWindow, and for information against the same window with a menu bar of one menu. All are
// timed the same way, from the start of the process until the X server reports the top-level
// window mapped, and until the program first draws into it (on DISPLAY, e.g. an Xvfb without a
// window manager; run it under a session bus, as a desktop has one).
#include "BenchMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <xcb/damage.h>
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

// One connection for the whole run, watching the root window for top-level windows being created
// and mapped. The X server may still be closing the connections of the programs just ended, so a
// refused connection is tried again for a while.
struct Display {
    xcb_connection_t* c = nullptr;
    uint8_t damageEvent = 0; // the first event number of the DAMAGE extension
};

const Display& display() {
    static const Display d = [] {
        Display d;
        for (int attempt = 0; attempt < 100 && !d.c; ++attempt) {
            xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
            if (conn && !xcb_connection_has_error(conn)) {
                d.c = conn;
                break;
            }
            xcb_disconnect(conn);
            QThread::msleep(20);
        }
        if (!d.c)
            return d;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(d.c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(d.c, screen->root, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(d.c, &xcb_damage_id);
        if (damage && damage->present) {
            free(xcb_damage_query_version_reply(
                d.c,
                xcb_damage_query_version(d.c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
                nullptr));
            d.damageEvent = damage->first_event;
        }
        xcb_flush(d.c);
        return d;
    }();
    return d;
}

// How far a start is timed: until the X server has mapped the program's top-level window, or
// until the program has first drawn into it (the first report of the DAMAGE extension).
enum class Until { Mapped, Drawn };

void timeStart(benchmark::State& state, const QString& program, const QString& title, Until until) {
    const Display& d = display();
    if (!d.c) {
        state.SkipWithError("needs an X display in DISPLAY (start an Xvfb)");
        return;
    }
    if (until == Until::Drawn && !d.damageEvent) {
        state.SkipWithError("the X server has no DAMAGE extension");
        return;
    }
    xcb_connection_t* c = d.c;

    // The recovery copies' folder of the run's own, kept from one start to the next as a
    // user's is: what another program left in the user's would be offered, and be timed.
    static QTemporaryDir stateHome;
    for (auto _ : state) {
        QTemporaryDir runtime; // a fresh single-instance socket folder each time
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess p;
        p.setProcessEnvironment(env);
        std::vector<xcb_damage_damage_t> damages;
        xcb_window_t shown = XCB_NONE;
        bool done = false;
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        while (!done) {
            xcb_generic_event_t* e = xcb_wait_for_event(c);
            if (!e)
                break;
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY && until == Until::Drawn) {
                // Watched from its creation, so that no drawing can come before the watch.
                const auto* n = reinterpret_cast<xcb_create_notify_event_t*>(e);
                damages.push_back(xcb_generate_id(c));
                xcb_damage_create(c, damages.back(), n->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(c);
            } else if (type == XCB_MAP_NOTIFY && shown == XCB_NONE) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (windowName(c, m->window) == title) {
                    shown = m->window;
                    done = until == Until::Mapped;
                }
            } else if (until == Until::Drawn && type == d.damageEvent + XCB_DAMAGE_NOTIFY &&
                       shown != XCB_NONE) {
                done = reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable == shown;
            }
            free(e);
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        p.kill();
        p.waitForFinished();
        for (xcb_damage_damage_t damage : damages)
            xcb_damage_destroy(c, damage); // those of windows already gone fail harmlessly
        xcb_flush(c);
    }
}

const QString kMinimal = QStringLiteral(KEDO_BIN_DIR "/bench_minimal_window");
const QString kMenu = QStringLiteral(KEDO_BIN_DIR "/bench_menu_window");
const QString kKedo = QStringLiteral(KEDO_BIN_DIR "/kedo");

void BM_StartMinimalWindow(benchmark::State& state) {
    timeStart(state, kMinimal, QStringLiteral("Minimal"), Until::Mapped);
}

void BM_StartMenuWindow(benchmark::State& state) {
    timeStart(state, kMenu, QStringLiteral("Menu"), Until::Mapped);
}

void BM_StartKedo(benchmark::State& state) {
    timeStart(state, kKedo, QStringLiteral("Kedo"), Until::Mapped);
}

void BM_DrawMinimalWindow(benchmark::State& state) {
    timeStart(state, kMinimal, QStringLiteral("Minimal"), Until::Drawn);
}

void BM_DrawMenuWindow(benchmark::State& state) {
    timeStart(state, kMenu, QStringLiteral("Menu"), Until::Drawn);
}

void BM_DrawKedo(benchmark::State& state) {
    timeStart(state, kKedo, QStringLiteral("Kedo"), Until::Drawn);
}

// Another build of kedo to time beside this one in the same run, when KEDO_BENCH_OTHER_KEDO names
// it (an earlier commit's, to see what the work since has cost the start).
const QString kOtherKedo = qEnvironmentVariable("KEDO_BENCH_OTHER_KEDO");

void startOtherKedo(benchmark::State& state) {
    timeStart(state, kOtherKedo, QStringLiteral("Kedo"), Until::Mapped);
}

void drawOtherKedo(benchmark::State& state) {
    timeStart(state, kOtherKedo, QStringLiteral("Kedo"), Until::Drawn);
}

// Each repetition starts the program five times; the repetitions of the two programs are run in
// random order, so that a slow spell of the machine falls on both alike.
void launches(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(5)->Repetitions(12)->Unit(benchmark::kMillisecond);
    bench::reportAggregates(b);
}

BENCHMARK(BM_StartMinimalWindow)->Apply(launches);
BENCHMARK(BM_StartMenuWindow)->Apply(launches);
BENCHMARK(BM_StartKedo)->Apply(launches);
BENCHMARK(BM_DrawMinimalWindow)->Apply(launches);
BENCHMARK(BM_DrawMenuWindow)->Apply(launches);
BENCHMARK(BM_DrawKedo)->Apply(launches);

} // namespace

int main(int argc, char** argv) {
    auto name = [](const char* benchmark) {
        return std::string(benchmark) + "/iterations:5/repeats:12/manual_time";
    };
    std::vector<bench::Ratio> ratios = {
        {name("BM_StartKedo"), name("BM_StartMinimalWindow"), 1.5},
        {name("BM_DrawKedo"), name("BM_DrawMinimalWindow"), 1.5},
        // For information: the same against the window with a menu bar.
        {name("BM_StartKedo"), name("BM_StartMenuWindow"), 0},
        {name("BM_DrawKedo"), name("BM_DrawMenuWindow"), 0}};
    if (!kOtherKedo.isEmpty()) {
        benchmark::RegisterBenchmark("BM_StartOtherKedo", startOtherKedo)->Apply(launches);
        benchmark::RegisterBenchmark("BM_DrawOtherKedo", drawOtherKedo)->Apply(launches);
        ratios.push_back({name("BM_StartKedo"), name("BM_StartOtherKedo"), 0});
        ratios.push_back({name("BM_DrawKedo"), name("BM_DrawOtherKedo"), 0});
    }
    return bench::runInterleaved(argc, argv, ratios);
}

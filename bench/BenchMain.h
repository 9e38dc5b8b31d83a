// The main of every benchmark: a QApplication on the offscreen platform, Google Benchmark's
// console output, and after it the ratios between measured runs that a benchmark names.
#pragma once

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Repetitions are reported by their aggregates only, the fastest among them: the machine is
// shared, and the least disturbed run is the one that shows what the code costs.
inline void reportFastest(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) {
         return *std::min_element(v.begin(), v.end());
     })->ReportAggregatesOnly(true);
}

// Several repetitions, reported by their fastest.
inline void repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(7);
    reportFastest(b);
}

// Remembers the real time per iteration of every run, in seconds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Each pair: (measured, reference, limit): prints measured/reference time and whether it
// stays within limit; a limit of 0 prints the ratio for information only.
struct Ratio {
    std::string measured, reference;
    double limit;
};

inline int run(int argc, char** argv, const std::vector<Ratio>& ratios) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failed = 0;
    for (const Ratio& r : ratios) {
        const auto m = reporter.seconds.find(r.measured);
        const auto ref = reporter.seconds.find(r.reference);
        if (m == reporter.seconds.end() || ref == reporter.seconds.end())
            continue;
        const double ratio = m->second / ref->second;
        if (r.limit <= 0) {
            std::printf("ratio %-40s / %-32s = %6.3f (for information)\n", r.measured.c_str(),
                        r.reference.c_str(), ratio);
            continue;
        }
        const bool ok = ratio <= r.limit;
        failed += !ok;
        std::printf("ratio %-40s / %-32s = %6.3f (limit %.2f) %s\n", r.measured.c_str(),
                    r.reference.c_str(), ratio, r.limit, ok ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return failed ? 1 : 0;
}

} // namespace bench

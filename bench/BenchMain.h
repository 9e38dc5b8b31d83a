// The main of every benchmark: a QApplication on the offscreen platform, Google Benchmark's
// console output, and after it the ratios between measured runs that a benchmark names.
#pragma once

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Repetitions are reported by their aggregates only. A limit is judged on the median: on a
// shared machine the fastest repetition swings past a limit now and then. The fastest is
// reported beside it for information, as what the code costs when nothing disturbs it (for a
// counter such as peak memory, the least).
inline void reportAggregates(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) {
         return *std::min_element(v.begin(), v.end());
     })->ReportAggregatesOnly(true);
}

// Several repetitions, reported by their aggregates.
inline void repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(7);
    reportAggregates(b);
}

// Remembers the real time per iteration and the counters of every run and aggregate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0)
                continue;
            Values& v = values[r.benchmark_name()];
            v.seconds = r.real_accumulated_time / double(r.iterations);
            for (const auto& [name, counter] : r.counters)
                v.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Values {
        double seconds = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Values> values;
};

// measured / reference, by real time per iteration or, when counter is named, by that
// counter; both name a benchmark with repetitions (as "BM_Load/iterations:5/repeats:7").
// The ratio of the medians must stay within limit; a limit of 0 prints it for information.
struct Ratio {
    std::string measured, reference;
    double limit;
    std::string counter = {};
};

// An absolute budget: the median real time per iteration of a benchmark with repetitions, in
// milliseconds, must stay within ms.
struct Budget {
    std::string measured;
    double ms;
};

// Qt's offscreen platform, unless another is asked for; before the QApplication is made.
inline void useOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks and prints the ratios and budgets; 1 when one of them misses its limit.
// The caller makes the QApplication, if the benchmarks need one in this process.
inline int report(int argc, char** argv, const std::vector<Ratio>& ratios,
                  const std::vector<Budget>& budgets = {}) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto value = [&](const std::string& name, const Ratio& r, double* out) {
        const auto it = reporter.values.find(name);
        if (it == reporter.values.end())
            return false;
        if (r.counter.empty()) {
            *out = it->second.seconds;
            return true;
        }
        const auto c = it->second.counters.find(r.counter);
        if (c == it->second.counters.end())
            return false;
        *out = c->second;
        return true;
    };
    auto ratioOf = [&](const Ratio& r, const char* statistic, double* out) {
        double m = 0, ref = 0;
        if (!value(r.measured + "_" + statistic, r, &m) ||
            !value(r.reference + "_" + statistic, r, &ref) || ref <= 0)
            return false;
        *out = m / ref;
        return true;
    };
    int failed = 0;
    for (const Ratio& r : ratios) {
        double median = 0, fastest = 0;
        if (!ratioOf(r, "median", &median))
            continue;
        const bool haveFastest = ratioOf(r, "min", &fastest);
        const std::string what = r.counter.empty() ? "time" : r.counter;
        std::printf("ratio %-44s / %-40s %-8s median %6.3f", r.measured.c_str(),
                    r.reference.c_str(), what.c_str(), median);
        if (r.limit > 0) {
            const bool ok = median <= r.limit;
            failed += !ok;
            std::printf(" (limit %.2f) %-6s", r.limit, ok ? "ok" : "MISSED");
        } else {
            std::printf(" (for information)");
        }
        if (haveFastest)
            std::printf("  %s %6.3f", r.counter.empty() ? "fastest" : "least", fastest);
        std::printf("\n");
    }
    for (const Budget& b : budgets) {
        const auto median = reporter.values.find(b.measured + "_median");
        if (median == reporter.values.end())
            continue;
        const auto fastest = reporter.values.find(b.measured + "_min");
        const double ms = median->second.seconds * 1000;
        const bool ok = ms <= b.ms;
        failed += !ok;
        std::printf("budget %-60s median %8.3f ms (limit %.1f ms) %-6s", b.measured.c_str(), ms,
                    b.ms, ok ? "ok" : "MISSED");
        if (fastest != reporter.values.end())
            std::printf("  fastest %8.3f ms", fastest->second.seconds * 1000);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return failed ? 1 : 0;
}

// Runs the benchmarks in a QApplication of this process, and prints the ratios. done, when
// given, runs while the application is still there, to let go of the windows the benchmarks
// kept from one run to the next.
inline int run(int argc, char** argv, const std::vector<Ratio>& ratios,
               const std::function<void()>& done = {}, const std::vector<Budget>& budgets = {}) {
    useOffscreen();
    QApplication app(argc, argv);
    const int result = report(argc, argv, ratios, budgets);
    if (done)
        done();
    return result;
}

// The same, with the repetitions of all the benchmarks run in random order, so that a slow
// spell of the machine falls on both sides of a ratio alike.
inline int runInterleaved(int argc, char** argv, const std::vector<Ratio>& ratios,
                          const std::function<void()>& done = {},
                          const std::vector<Budget>& budgets = {}) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    return run(int(args.size()), args.data(), ratios, done, budgets);
}

} // namespace bench

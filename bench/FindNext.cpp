// Find Next over a 50 MB page whose only match is at its end: the scan itself against
// memmem over the Latin-1 bytes of the same page, and Find Again in the document window.
#include "BenchMain.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "Search.h"

#include <cstring>

namespace {

const QString kNeedle = QStringLiteral("Kedo was here");

const QString& bigPage() {
    static const QString page = [] {
        const QString line = QStringLiteral(
            "<p class=\"body\">The quick brown fox jumps over the lazy dog, 0123456789.</p>\r\n");
        QString p;
        const qsizetype size = 50 * 1000 * 1000;
        p.reserve(size + line.size() + kNeedle.size());
        while (p.size() + line.size() <= size)
            p += line;
        p += kNeedle;
        return p;
    }();
    return page;
}

void BM_memmem(benchmark::State& state) {
    const QByteArray bytes = bigPage().toLatin1();
    const QByteArray needle = kNeedle.toLatin1();
    for (auto _ : state) {
        const void* hit = memmem(bytes.constData(), size_t(bytes.size()), needle.constData(),
                                 size_t(needle.size()));
        benchmark::DoNotOptimize(hit);
        if (static_cast<const char*>(hit) - bytes.constData() != bytes.size() - needle.size())
            state.SkipWithError("memmem found the wrong place");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void scan(benchmark::State& state, TFindOptions options) {
    const QString& page = bigPage();
    for (auto _ : state) {
        const qsizetype at = ScanForText(page, 0, 0, kNeedle, options);
        benchmark::DoNotOptimize(at);
        if (at != page.size() - kNeedle.size())
            state.SkipWithError("the scan found the wrong place");
    }
    state.SetBytesProcessed(state.iterations() * page.size()); // characters, as for memmem
}

void BM_ScanMatchCase(benchmark::State& state) {
    scan(state, frDown | frMatchCase);
}
void BM_ScanIgnoreCase(benchmark::State& state) {
    scan(state, frDown);
}
void BM_ScanWholeWord(benchmark::State& state) {
    scan(state, frDown | frMatchCase | frWholeWord);
}
void BM_ScanWholeWordIgnoreCase(benchmark::State& state) {
    scan(state, frDown | frWholeWord);
}

// Find Again in the window on an unchanged page: the search reads the memo's kept page, so
// after the first search no copy is made.
void BM_FindAgainInWindow(benchmark::State& state) {
    TMDIMain frame;
    auto* doc = new TMDIEdit;
    frame.addDocument(doc);
    doc->page().setText(bigPage());
    LocateText(doc->page(), kNeedle, frDown | frMatchCase); // the one copy of the page
    for (auto _ : state) {
        doc->page().setCaret(0);
        if (!LocateText(doc->page(), kNeedle, frDown | frMatchCase))
            state.SkipWithError("not found");
    }
    state.SetBytesProcessed(state.iterations() * bigPage().size());
}

BENCHMARK(BM_memmem)->Unit(benchmark::kMillisecond)->Apply(bench::repeated);
BENCHMARK(BM_ScanMatchCase)->Unit(benchmark::kMillisecond)->Apply(bench::repeated);
BENCHMARK(BM_ScanIgnoreCase)->Unit(benchmark::kMillisecond)->Apply(bench::repeated);
BENCHMARK(BM_ScanWholeWord)->Unit(benchmark::kMillisecond)->Apply(bench::repeated);
BENCHMARK(BM_ScanWholeWordIgnoreCase)->Unit(benchmark::kMillisecond)->Apply(bench::repeated);
BENCHMARK(BM_FindAgainInWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Half the throughput of memmem is at most twice its time; a quarter, four times.
    const std::string memmem = "BM_memmem/repeats:7";
    return bench::run(argc, argv,
                      {{"BM_ScanMatchCase/repeats:7", memmem, 2.0},
                       {"BM_ScanIgnoreCase/repeats:7", memmem, 4.0},
                       {"BM_ScanWholeWord/repeats:7", memmem, 4.0},
                       {"BM_ScanWholeWordIgnoreCase/repeats:7", memmem, 4.0}});
}

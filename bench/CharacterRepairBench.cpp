// The character repairs ("[REPLACEEURO]" and "[REPLACESYMBOL]") over every capital-gains
// document of the suite: the time per document changed and the share of the time spent
// outside the simulated server (the program's own reading, replacing, writing and logging).
// Every iteration starts from the datasets as built, so each finds the same damage.
#include "AllocationCounter.h"
#include "BenchSuite.h"
#include "Clocks.h"
#include "app/UpgradeForm.h"
#include "platform/core/Format.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tarnwick;

// The documents the repairs wrote: each write clears ReadyForProcessing, which the suite as
// built leaves set.
long long ChangedDocuments(const bench::TBenchSuite& suite, const TStringList& datasetIds)
{
    const sql::sim::TSimServer server(suite.Suite().DataSource(), suite.Suite().SimRoot());
    long long changed = 0;
    for (const auto& id : datasetIds) {
        const auto outcome = server.Execute(
            "TaxData" + id, "SELECT COUNT(*) FROM KQ07 WHERE DataType = 169 AND ReadyForProcessing = 0");
        changed += sql::ValueToInt64(outcome.Sets.at(0).Rows.at(0).at(0));
    }
    return changed;
}

void CharacterRepairOverTheSuite(benchmark::State& state)
{
    bench::TBenchSuite& suite = bench::BenchSuite();
    bench::TBenchSuite::UseScript("PRINT '[NOQUERY]'\r\nPRINT '[RUN_AGAINST_DATASETS]=ALL'\r\n"
                                  "PRINT '[REPLACEEURO]'\r\nPRINT '[REPLACESYMBOL]'\r\n");
    TUpgradeForm form;
    form.Window().Show();
    bench::TTimedDriver& driver = suite.Driver();
    long long changed = 0;
    double cpu = 0;
    double wall = 0;
    double serverCpu = 0;
    std::size_t peakHeap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        suite.RestoreDatasets();
        driver.Reset();
        state.ResumeTiming();
        const bench::THeapPeak heap;
        const bench::TStopwatch watch;
        form.RunRepairOperations();
        cpu += watch.ProcessCpu();
        wall += watch.Wall();
        serverCpu += driver.CpuSeconds();
        peakHeap = std::max(peakHeap, heap.Bytes());
        state.PauseTiming();
        changed = ChangedDocuments(suite, form.DatasetIds);
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["changed"] = static_cast<double>(changed);
    const double perChanged = changed > 0 ? 1e3 / iterations / static_cast<double>(changed) : 0;
    state.counters["ms_per_changed"] = wall * perChanged;
    state.counters["cpu_ms_per_changed"] = cpu * perChanged;
    state.counters["outside_server"] = cpu > 0 ? 1 - serverCpu / cpu : 0;
    state.counters["peak_heap_MB"] = static_cast<double>(peakHeap) / (1 << 20);
    if (changed == 0) state.SkipWithError("The repairs changed no document");
}
BENCHMARK(CharacterRepairOverTheSuite)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

} // namespace

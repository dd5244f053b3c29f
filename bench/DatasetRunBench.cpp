// The per-dataset run of the sandbox's script (its batches on every dataset of the suite)
// through the simulator driver. The peer is the simulator itself sent the same texts, one
// session per dataset, without the program's connection, window and batch making around it.
#include "BenchSuite.h"
#include "PairedRun.h"
#include "app/DatasetBatches.h"
#include "app/UpgradeForm.h"
#include "db/TaxConnections.h"
#include "db/TaxLogins.h"
#include "db/TaxModule.h"
#include "platform/sql/ConnectionString.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tarnwick;

void DatasetRunThroughSimulator(benchmark::State& state)
{
    bench::TBenchSuite& suite = bench::BenchSuite();
    bench::TBenchSuite::UseScript(suite.DatasetScript());
    TUpgradeForm form;
    form.Window().Show();
    if (!form.RunAgainstDatasets || form.DatasetIds.empty()) {
        state.SkipWithError(
            ("The script does not run against the datasets: " + JoinLines(form.Window().MessageLines()))
                .c_str());
        return;
    }
    const TStringList batches = BatchTexts(form.ScriptLines);
    const sql::TConnectParams params =
        sql::TConnectionString(TTaxConnections::MakeConnectionString(TaxHardPassword, TaxHardUser, "master",
                                                                     GetTaxModule().ServerName))
            .ConnectParams(15);
    bench::TTimedDriver& driver = suite.Driver();
    long long subjectCalls = 0;
    long long peerCalls = 0;
    double serverCpu = 0;
    bench::TPairedRun run(state);
    for (auto _ : state) {
        run.Iteration(
            [&] {
                driver.Reset();
                form.RunAgainstDatasetBatches(form.ScriptLines);
                subjectCalls = driver.Calls();
                serverCpu += driver.CpuSeconds();
            },
            [&] {
                driver.Reset();
                for (const auto& id : form.DatasetIds) {
                    const std::string prefix = DatasetUsePrefix(id);
                    const auto session = driver.Connect(params);
                    for (const auto& batch : batches) session->Execute(prefix + batch, {}, 0);
                }
                peerCalls = driver.Calls();
            });
    }
    // Both sent the same number of batches on as many sessions.
    if (subjectCalls != peerCalls) state.SkipWithError("The peer did not do the subject's work");
    run.Report();
    const double datasets = static_cast<double>(form.DatasetIds.size());
    state.counters["datasets"] = datasets;
    state.counters["batches"] = static_cast<double>(batches.size());
    state.counters["ms_per_dataset"] = run.Subject().Wall * 1e3 / datasets;
    // The share of the subject's CPU time spent outside the simulator: what the program adds.
    const double subjectCpu = run.Subject().Cpu * static_cast<double>(state.iterations());
    state.counters["outside_server"] = subjectCpu > 0 ? 1 - serverCpu / subjectCpu : 0;
}
BENCHMARK(DatasetRunThroughSimulator)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

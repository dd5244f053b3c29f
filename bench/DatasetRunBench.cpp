// The per-dataset run of the sandbox's script (its batches on every dataset of the suite).
// Through the simulator driver, the peer is the simulator itself sent the same texts, one
// session per dataset, without the program's connection, window and batch making around it.
// Through the ODBC driver (unixODBC and FreeTDS) against the simulator's TDS listener, the
// peer is FreeTDS's own client, bsqldb, sending the same texts to the same listener, one
// process and connection per dataset as the program has one connection per dataset.
#include "BenchSuite.h"
#include "ChildProcess.h"
#include "PairedRun.h"
#include "app/DatasetBatches.h"
#include "app/UpgradeForm.h"
#include "db/TaxConnections.h"
#include "db/TaxLogins.h"
#include "db/TaxModule.h"
#include "platform/core/Strings.h"
#include "platform/os/FileService.h"
#include "platform/sql/ConnectionString.h"
#include "sandbox/OdbcDoor.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace tarnwick;

// The window shown with the sandbox's script, its datasets read from the catalogue.
std::unique_ptr<TUpgradeForm> ShowDatasetScript(benchmark::State& state)
{
    bench::TBenchSuite::UseScript(bench::BenchSuite().DatasetScript());
    auto form = std::make_unique<TUpgradeForm>();
    form->Window().Show();
    if (form->RunAgainstDatasets && !form->DatasetIds.empty()) return form;
    state.SkipWithError(
        ("The script does not run against the datasets: " + JoinLines(form->Window().MessageLines()))
            .c_str());
    return nullptr;
}

void ReportDatasets(benchmark::State& state, const bench::TPairedRun& run, const TUpgradeForm& form,
                    std::size_t batches)
{
    run.Report();
    const double datasets = static_cast<double>(form.DatasetIds.size());
    state.counters["datasets"] = datasets;
    state.counters["batches"] = static_cast<double>(batches);
    state.counters["ms_per_dataset"] = run.Subject().Wall * 1e3 / datasets;
}

void DatasetRunThroughSimulator(benchmark::State& state)
{
    bench::TBenchSuite& suite = bench::BenchSuite();
    const auto shown = ShowDatasetScript(state);
    if (!shown) return;
    TUpgradeForm& form = *shown;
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
    ReportDatasets(state, run, form, batches.size());
    // The share of the subject's CPU time spent outside the simulator: what the program adds.
    const double subjectCpu = run.Subject().Cpu * static_cast<double>(state.iterations());
    state.counters["outside_server"] = subjectCpu > 0 ? 1 - serverCpu / subjectCpu : 0;
}
BENCHMARK(DatasetRunThroughSimulator)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

void DatasetRunThroughOdbc(benchmark::State& state)
{
    bench::TBenchSuite& suite = bench::BenchSuite();
    const auto shown = ShowDatasetScript(state);
    if (!shown) return;
    TUpgradeForm& form = *shown;
    // Each dataset's batches as bsqldb reads them: each ended by a "go" line.
    const TStringList batches = BatchTexts(form.ScriptLines);
    std::vector<std::string> inputs;
    const std::filesystem::path folder = bench::BenchFolder() / "bsqldb";
    std::filesystem::create_directories(folder);
    for (const auto& id : form.DatasetIds) {
        std::string text;
        for (const auto& batch : batches) text += DatasetUsePrefix(id) + batch + "go\r\n";
        inputs.push_back((folder / ("TaxData" + id + ".sql")).string());
        os::Files().WriteText(inputs.back(), text);
    }
    sandbox::TOdbcDoor door(suite.Suite().DataSource(), suite.Suite().SimRoot());
    const std::string address = ReplaceAll(door.Address(), ",", ":");
    bool peerFailed = false;
    bench::TPairedRun run(state);
    try {
        for (auto _ : state) {
            run.Iteration([&] { form.RunAgainstDatasetBatches(form.ScriptLines); },
                          [&] {
                              for (const auto& input : inputs)
                                  peerFailed |=
                                      bench::RunChild({"bsqldb", "-S", address, "-U", TaxHardUser, "-P",
                                                       TaxHardPassword, "-D", "master", "-i", input},
                                                      false)
                                          .ExitCode != 0;
                          });
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    if (peerFailed) state.SkipWithError("bsqldb (freetds-bin) failed on a dataset's batches");
    ReportDatasets(state, run, form, batches.size());
}
BENCHMARK(DatasetRunThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

} // namespace

// The script's load and directive scan, and its splitting into batch texts, on a script of
// the form the built-in one has (directive lines, then statements that carry megabytes of
// hexadecimal constants), against a plain copy of the same bytes.
#include "BenchSize.h"
#include "BenchSuite.h"
#include "PairedRun.h"
#include "app/DatasetBatches.h"
#include "app/UpgradeForm.h"
#include "platform/core/Format.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tarnwick;

const std::string& Script()
{
    static const std::string text = [] {
        const std::size_t size = bench::BySize<std::size_t>(1, 64) << 20;
        const std::size_t updates = 16;
        std::string script =
            "PRINT '[TITLE] Vexholm Taxation - Replace the [VERSION] validation documents'\r\n"
            "PRINT '[DESC] This update includes:'\r\nPRINT '[DESC] '\r\n"
            "PRINT '[DESC] \x96 New validation documents for the 2025 returns.'\r\n"
            "PRINT '[NOLOGOUT]'\r\nUSE TaxReadOnly;\r\n"
            "ALTER DATABASE [TaxReadOnly] SET READ_WRITE WITH NO_WAIT\r\nGO\r\n";
        const std::string hex = "3C3F786D6C2076657273696F6E3D22312E30223F3E0D0A";
        for (std::size_t i = 0; i < updates; ++i) {
            script += Format("UPDATE [DefaultReturns] SET [Schematron] = 0x", {});
            const std::size_t digits = size / updates;
            for (std::size_t n = 0; n < digits; n += hex.size()) script += hex;
            script += Format(" WHERE [TaxYear]=2025 AND [ReturnType]='R%d'\r\nGO\r\n", {static_cast<int>(i)});
        }
        return script + "ALTER DATABASE [TaxReadOnly] SET READ_ONLY WITH NO_WAIT\r\nPRINT '[SHOW] Done'\r\n";
    }();
    return text;
}

void Copy(const std::string& bytes) { benchmark::DoNotOptimize(std::string(bytes)); }

void ReportSize(benchmark::State& state)
{
    state.counters["script_MB"] = static_cast<double>(Script().size()) / (1 << 20);
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * Script().size()));
}

// What showing the window does with the script: loads it into lines and scans them.
void ScriptLoadAndScan(benchmark::State& state)
{
    bench::BenchSuite();
    bench::TBenchSuite::UseScript(Script());
    TUpgradeForm form;
    form.Window().Show();
    bench::TPairedRun run(state);
    for (auto _ : state) run.Iteration([&] { form.LoadScript(); }, [] { Copy(Script()); });
    run.Report();
    ReportSize(state);
    if (form.ScriptLines.size() < 16) state.SkipWithError("The script was not loaded");
}
BENCHMARK(ScriptLoadAndScan)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The batches sent to each dataset.
void ScriptBatchTexts(benchmark::State& state)
{
    const TStringList lines = SplitLines(Script());
    bench::TPairedRun run(state);
    std::size_t batches = 0;
    for (auto _ : state) run.Iteration([&] { batches = BatchTexts(lines).size(); }, [] { Copy(Script()); });
    run.Report();
    ReportSize(state);
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(ScriptBatchTexts)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

} // namespace

// The export of a query's rows to a CSV file: the whole result is held before the file is
// written, so its time and the heap it takes are measured against the size of the file, and
// its time against the simulated server's share of it.
#include "AllocationCounter.h"
#include "BenchSize.h"
#include "BenchSuite.h"
#include "Clocks.h"
#include "app/QueryExport.h"
#include "db/TaxModule.h"
#include "platform/core/Format.h"
#include "platform/os/FileService.h"
#include "platform/sql/sim/SimServer.h"
#include "platform/sql/sim/SuiteSchema.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace tarnwick;

// A simulated server beside the suite's whose TaxMaster holds the rows to export; kept for
// later runs.
std::string ExportServer(long long rows)
{
    const std::filesystem::path root = bench::BenchSuite().Suite().SimRoot();
    const std::string name = Format("EXPORT%d", {rows});
    if (sql::sim::TSimServer(name, root).Exists()) return name;
    const auto server = sql::sim::CreateSuiteServer(name, 0, root);
    server.Execute("TaxMaster", "CREATE TABLE ExportRows (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "Code VARCHAR(10), Name VARCHAR(60), Amount MONEY)");
    server.Execute("TaxMaster", "INSERT INTO ExportRows (Code, Name, Amount) VALUES "
                                "('ABC001', '  Abbott, Caroline \"Carrie\"  ', 1250.5)");
    for (long long held = 1; held < rows; held *= 2)
        server.Execute(
            "TaxMaster",
            "INSERT INTO ExportRows (Code, Name, Amount) SELECT Code, Name, Amount FROM ExportRows");
    server.Execute("TaxMaster", Format("DELETE FROM ExportRows WHERE Id > %d", {rows}));
    server.Execute("TaxMaster", "UPDATE ExportRows SET Amount = Id * 1.25");
    return name;
}

void ExportRowsToFile(benchmark::State& state)
{
    const long long rows = bench::BySize(10000LL, 1000000LL);
    TTaxModule module;
    module.ServerName = ExportServer(rows);
    bench::TTimedDriver& driver = bench::BenchSuite().Driver();
    const std::string file = (bench::BenchFolder() / "DataExtract.csv").string();
    std::size_t fileBytes = 0;
    std::size_t peakBytes = 0;
    double cpu = 0;
    double serverCpu = 0;
    for (auto _ : state) {
        driver.Reset();
        const bench::THeapPeak heap;
        const bench::TStopwatch watch;
        const std::string text = ExportQueryText({"SELECT Id, Code, Name, Amount FROM ExportRows"}, module);
        os::Files().WriteText(file, text);
        cpu += watch.ProcessCpu();
        serverCpu += driver.CpuSeconds();
        fileBytes = text.size();
        peakBytes = heap.Bytes();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["file_MB"] = static_cast<double>(fileBytes) / (1 << 20);
    state.counters["peak_heap_MB"] = static_cast<double>(peakBytes) / (1 << 20);
    state.counters["heap_per_file_byte"] = static_cast<double>(peakBytes) / static_cast<double>(fileBytes);
    state.counters["outside_server"] = cpu > 0 ? 1 - serverCpu / cpu : 0;
}
BENCHMARK(ExportRowsToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

} // namespace

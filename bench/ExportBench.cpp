// The export of a query's rows to a CSV file: the whole result is held before the file is
// written, so its time and the heap it takes are measured against the size of the file.
#include "AllocationCounter.h"
#include "app/QueryExport.h"
#include "db/TaxModule.h"
#include "platform/os/FileService.h"
#include "platform/sql/Driver.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SuiteSchema.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr long long Rows = 1000000;

// A simulated server whose TaxMaster holds the rows to export.
struct TExportServer {
    TExportServer()
    {
        std::filesystem::remove_all(folder);
        tarnwick::sql::sim::SetSimRoot(folder);
        tarnwick::sql::SetDriver(std::make_shared<tarnwick::sql::sim::TSimDriver>());
        const auto server = tarnwick::sql::sim::CreateSuiteServer("BENCH", 0, folder);
        server.Execute("TaxMaster", "CREATE TABLE ExportRows (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "Code VARCHAR(10), Name VARCHAR(60), Amount MONEY)");
        server.Execute("TaxMaster", "INSERT INTO ExportRows (Code, Name, Amount) VALUES "
                                    "('ABC001', '  Abbott, Caroline \"Carrie\"  ', 1250.5)");
        for (int doubling = 0; doubling < 20; ++doubling)
            server.Execute(
                "TaxMaster",
                "INSERT INTO ExportRows (Code, Name, Amount) SELECT Code, Name, Amount FROM ExportRows");
        server.Execute("TaxMaster", "DELETE FROM ExportRows WHERE Id > " + std::to_string(Rows));
        server.Execute("TaxMaster", "UPDATE ExportRows SET Amount = Id * 1.25");
        module.ServerName = "BENCH";
    }
    ~TExportServer() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-bench-export";
    tarnwick::TTaxModule module;
};

void ExportRowsToFile(benchmark::State& state)
{
    static TExportServer server;
    const std::string file = (server.folder / "DataExtract.csv").string();
    std::size_t fileBytes = 0;
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        const std::size_t before = tarnwick::bench::HeapBytes();
        tarnwick::bench::ResetPeakHeapBytes();
        const std::string text =
            tarnwick::ExportQueryText({"SELECT Id, Code, Name, Amount FROM ExportRows"}, server.module);
        tarnwick::os::Files().WriteText(file, text);
        fileBytes = text.size();
        peakBytes = tarnwick::bench::PeakHeapBytes() - before;
    }
    state.counters["rows"] = static_cast<double>(Rows);
    state.counters["file_MB"] = static_cast<double>(fileBytes) / (1 << 20);
    state.counters["peak_heap_MB"] = static_cast<double>(peakBytes) / (1 << 20);
    state.counters["heap_per_file_byte"] = static_cast<double>(peakBytes) / static_cast<double>(fileBytes);
}
BENCHMARK(ExportRowsToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

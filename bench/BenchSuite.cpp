/*
 * Builds the simulated suite once per size in a folder under the temporary directory and keeps a
 * copy of its dataset databases as built beside it. It then installs the timing driver as the SQL
 * driver before the program starts. The suite is one lazily made instance, so every benchmark
 * shares the same driver and program. ReleaseBenchSuite destroys it, and the program is destroyed
 * before the driver is cleared.
 */
#include "BenchSuite.h"

#include "BenchSize.h"
#include "db/TaxModule.h"
#include "platform/os/FileService.h"
#include "platform/os/Resource.h"
#include "platform/sql/sim/SimRoot.h"

namespace tarnwick::bench {

namespace {

sandbox::TSandboxOptions SuiteOptions()
{
    // Full size takes the sandbox's large options; the small size is 4 datasets of 6 clients each.
    if (BenchSize() == TBenchSize::Full) return sandbox::LargeSuiteOptions();
    sandbox::TSandboxOptions options;
    options.Datasets = 4;
    options.Volume = {.ClientsPerDataset = 6,
                      .CapitalGainsDocuments = 200,
                      .DamagedPerThousand = 50,
                      .ReturnsPerClient = 1,
                      .ScriptBatches = 20};
    return options;
}

std::filesystem::path SuiteFolder()
{
    return BenchFolder() / (BenchSize() == TBenchSize::Full ? "suite-full" : "suite-small");
}

bool IsDatasetDatabase(const std::filesystem::path& file)
{
    // Matches files whose name begins with TaxData; rfind at position 0 only tests the start.
    return file.filename().string().rfind("TaxData", 0) == 0;
}

} // namespace

std::filesystem::path BenchFolder()
{
    static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-bench";
    return folder;
}

TBenchSuite::TBenchSuite() : pristine_(SuiteFolder().string() + "-as-built"), suite_(SuiteFolder())
{
    // A suite without its copy as built was left half made or changed: it is made afresh.
    if (!std::filesystem::exists(pristine_)) std::filesystem::remove_all(suite_.Folder());
    suite_.Build(SuiteOptions());
    // The copy is gathered in a .part folder and renamed only when complete, so an interrupted
    // copy leaves no as-built folder and the next run rebuilds the suite.
    if (!std::filesystem::exists(pristine_)) {
        const std::filesystem::path building = pristine_.string() + ".part";
        std::filesystem::remove_all(building);
        std::filesystem::create_directories(building);
        for (const auto& entry : std::filesystem::directory_iterator(ServerFolder()))
            if (IsDatasetDatabase(entry.path()))
                std::filesystem::copy_file(entry.path(), building / entry.path().filename());
        std::filesystem::rename(building, pristine_);
    }
    // The driver is wrapped and installed before the program is made, so the connections the
    // program opens go through the timing driver.
    driver_ = std::make_shared<TTimedDriver>(sql::SharedDriver());
    sql::SetDriver(driver_);
    program_ = std::make_unique<TProgram>(TStringList{});
}

TBenchSuite::~TBenchSuite()
{
    // The program is destroyed while its driver is still set.
    program_.reset();
    sql::SetDriver(nullptr);
}

std::string TBenchSuite::DatasetScript() const
{
    return os::Files().ReadText(suite_.DatasetScript().string());
}

std::filesystem::path TBenchSuite::ServerFolder() const
{
    return sql::sim::FindServerFolder(suite_.SimRoot(), suite_.DataSource());
}

void TBenchSuite::UseScript(const std::string& text)
{
    auto resources = std::make_shared<os::TMemoryResources>();
    resources->Entries["SQLSCRIPT"] = text;
    os::SetRawResources(resources);
}

void TBenchSuite::RestoreDatasets() const
{
    TTaxModule& module = GetTaxModule();
    // All three module connections are closed before the files are replaced; overwrite_existing
    // copies each as-built file over the dataset's current one.
    module.MasterCon.Close();
    module.adoTaxCon.Close();
    module.ReadOnlyCon.Close();
    for (const auto& entry : std::filesystem::directory_iterator(pristine_))
        std::filesystem::copy_file(entry.path(), ServerFolder() / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

namespace {
std::unique_ptr<TBenchSuite>& SuiteInstance()
{
    static std::unique_ptr<TBenchSuite> suite;
    return suite;
}
} // namespace

TBenchSuite& BenchSuite()
{
    // The first call builds the suite and starts the program; later calls return the same instance
    // until ReleaseBenchSuite.
    if (!SuiteInstance()) SuiteInstance() = std::make_unique<TBenchSuite>();
    return *SuiteInstance();
}

void ReleaseBenchSuite() { SuiteInstance().reset(); }

} // namespace tarnwick::bench

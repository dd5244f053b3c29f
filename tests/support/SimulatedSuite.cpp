/*
 * Runs a test against a simulated suite: a simulated server with the given datasets, a user
 * registry entry naming the data source, and a generated program file whose version block carries
 * the wanted flags. Restart and UseProgram clear program-wide state (tax module, crash reporting,
 * version suffix, AppInfo, suite environment) and then build AppInfo again from the new file. This
 * lets a test change flags or system-test mode part way through. The setting helpers each write a
 * single name/value row into a simulated database.
 */
#include "support/SimulatedSuite.h"

#include "db/TaxModule.h"
#include "diag/CrashReportEngine.h"
#include "diag/CrashReportSetup.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Process.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "suite/AppInfo.h"
#include "suite/DisplayVersion.h"
#include "suite/SuiteEnvironment.h"
#include "suite/VexholmRegistry.h"
#include "support/ElfTestFile.h"

#include <chrono>
#include <thread>

namespace tarnwick::test {

SimulatedSuite::SimulatedSuite(int datasets, const std::string& dataSource) : Sim(datasets, dataSource)
{
    // Clears command-line arguments an earlier test may have left.
    os::SetCommandLineArgs({});
    Os.Registry.SetString(HKEY_CURRENT_USER, std::string(UserSuiteKey), "DataSource", dataSource);
    (*Toolkit).OnSleep(
        [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
    // Restart runs last, after the data source is in the registry.
    Restart();
}

void SimulatedSuite::Restart()
{
    ResetProgram();
    // The handler captures this, and the destructor's ResetProgram runs ResetCrashReportEngine
    // before the object goes.
    CrashReportEngine().SetOnNotify([this](const std::exception_ptr& error, bool& handled) {
        Reported.push_back(MessageOf(error));
        handled = true;
    });
    // Flags "0" sets no flag bit.
    UseProgram("0");
}

SimulatedSuite::~SimulatedSuite()
{
    ResetProgram();
    os::SetCommandLineArgs({});
    os::SetProgramFileName("");
}

void SimulatedSuite::ResetProgram()
{
    ReleaseTaxModule();
    ResetCrashReportEngine();
    ResetErrorReporting();
    ResetVersionSuffix();
    FinaliseAppInfo();
    ResetSuiteEnvironment();
}

std::string SimulatedSuite::ProgramFile() const { return Os.Paths.Folder() / "Tarnwick"; }

void SimulatedSuite::UseProgram(const std::string& fileFlags, bool systemTest)
{
    // For example, flags "2" gives the line FileFlags=2 under FileFlagsMask=0x3F, and
    // ProgramVersion fills both FileVersion lines.
    const std::string block = std::string("TARNWICK VERSIONINFO 1\nFileVersion=") + ProgramVersion +
                              "\nFileFlagsMask=0x3F\nFileFlags=" + fileFlags +
                              "\nTranslation=0809 04E4\n[080904E4]\nFileDescription=" + ProgramDescription +
                              "\nFileVersion=" + ProgramVersion + "\n";
    WriteElfFile(ProgramFile(), {{"tarnwick_version", block}});
    // The empty default value is written only when asked for and is never removed here, so it
    // lasts as long as the registry sandbox.
    if (systemTest) Os.Registry.SetString(HKEY_CURRENT_USER, std::string(SystemTestKey), "", "");
    os::SetProgramFileName(ProgramFile());
    // Finalising first drops any AppInfo built from an earlier file before it is built again.
    FinaliseAppInfo();
    InitialiseAppInfo();
}

void SimulatedSuite::SetSetting(const std::string& database, const std::string& table,
                                const std::string& name, const std::string& value)
{
    sql::sim::SetSuiteSettings(Sim.Server(), database, table, {{name, value}});
}

void SimulatedSuite::AddClient(int dataset)
{
    // Dataset 3 writes to database TaxData3, and each call inserts the same row for client C001.
    Sim->Execute(Format("TaxData%d", {dataset}),
                 "INSERT INTO KQ01 (ClientCode, ClientName) VALUES ('C001', 'Client One')");
}

void SimulatedSuite::SetDatasetSetting(int dataset, const std::string& name, const std::string& value)
{
    SetSetting(Format("TaxData%d", {dataset}), "DatasetSettings", name, value);
}

void SimulatedSuite::MakeDatasetCurrent(int dataset)
{
    AddClient(dataset);
    SetDatasetSetting(dataset, "Dataset", IntToStr(dataset));
    SetDatasetSetting(dataset, "Version", ProgramVersion);
    SetDatasetSetting(dataset, "UpdateComplete", "True");
    SetDatasetSetting(dataset, "TableStructureOK", "1");
}

} // namespace tarnwick::test

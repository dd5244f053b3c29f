/*
 * Assembles the simulated suite a system test runs against. The sandbox's environment variables
 * are saved first, then the sandbox is built in a temporary folder. Next, a server is opened on
 * the sandbox's data source and root, and finally the program is started. Because members are
 * built in declaration order, the saved variables and replaced services exist before the sandbox
 * writes anything, and the server comes after the sandbox it reads from. Restart and UseProgram
 * may be called again during a test. The dataset helpers write rows straight to the TaxDataN
 * databases on the server.
 */
#include "support/system/SimulatedSuite.h"

#include "diag/CrashReportEngine.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/os/Process.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "suite/AppInfo.h"
#include "suite/VexholmRegistry.h"
#include "support/platform/SimulatedServer.h"
#include "support/platform/TestDriver.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace tarnwick::test {

namespace {

// What activating a sandbox sets, and the machine's names.
constexpr const char* SandboxVariables[] = {"TARNWICK_UNC_ROOT",
                                            "TARNWICK_DRIVE_ROOT",
                                            "TARNWICK_REGISTRY_USER",
                                            "TARNWICK_REGISTRY_MACHINE",
                                            "TARNWICK_COMMON_APPDATA",
                                            "TARNWICK_SIM_ROOT",
                                            "TMPDIR",
                                            "TARNWICK_LOCK_DIR"};

// Each sandbox variable is held at its current value, or as absent when unset, so whatever the
// sandbox changes is put back when the holders go. The machine and user names are then set to the
// suite's fixed ones.
std::vector<std::unique_ptr<ScopedEnvironment>> SandboxEnvironment()
{
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    for (const char* name : SandboxVariables) {
        const char* value = std::getenv(name);
        environment.push_back(std::make_unique<ScopedEnvironment>(
            name, value ? std::optional<std::string>(value) : std::nullopt));
    }
    environment.push_back(
        std::make_unique<ScopedEnvironment>("TARNWICK_COMPUTERNAME", SimulatedSuite::ComputerName));
    environment.push_back(std::make_unique<ScopedEnvironment>("TARNWICK_USERNAME", SimulatedSuite::UserName));
    return environment;
}

// This is a helper so that the constructor's initializer list can hold a sandbox that is already
// built.
sandbox::TSuiteSandbox BuiltSandbox(const std::filesystem::path& folder,
                                    const sandbox::TSandboxOptions& options)
{
    sandbox::TSuiteSandbox sandbox(folder);
    sandbox.Build(options);
    return sandbox;
}

} // namespace

SimulatedSuite::SimulatedSuite(sandbox::TSandboxOptions options)
    : environment_(SandboxEnvironment()), sandbox_(BuiltSandbox(folder_.Path() / "suite", options)),
      server_(sandbox_.DataSource(), sandbox_.SimRoot())
{
    // Only under the ODBC run. Declared last, so it is torn down first.
    if (TestsUseOdbc())
        odbc_ = std::make_unique<sandbox::TOdbcDoor>(server_.DataSource(), sandbox_.SimRoot());
    // Cleared so that building the sandbox's databases leaves no entries behind for log checks.
    server_.ClearLog();
    // Installed before Restart, so the program it starts already sleeps in real time.
    Toolkit->OnSleep(
        [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
    // Runs last, once the server and the toolkit exist, because starting the program may reach
    // both.
    Restart();
}

std::string SimulatedSuite::ConnectionString(const std::string& login, const std::string& database,
                                             const std::string& application) const
{
    return SimConnectionString(server_, login, database, application);
}

std::string SimulatedSuite::Scalar(const std::string& database, const std::string& sql) const
{
    return SimScalar(server_, database, sql);
}

void SimulatedSuite::Restart()
{
    ResetProgramState();
    // Installed after the reset, which resets the engine. Marking each error handled keeps only
    // its message in Reported.
    CrashReportEngine().SetOnNotify([this](const std::exception_ptr& error, bool& handled) {
        Reported.push_back(MessageOf(error));
        handled = true;
    });
    // program_ holds the last version given, so a restart writes the same program file again, but
    // without the system-test key.
    UseProgram(program_);
}

std::string SimulatedSuite::ProgramFile() const { return folder_ / "Tarnwick"; }

void SimulatedSuite::UseProgram(const TProgramVersion& version, bool systemTest)
{
    program_ = version;
    WriteProgramFile(ProgramFile(), VersionBlock(program_));
    // The key is written under the current user with an empty name and an empty string value; only
    // its presence matters. Passing false does not remove a key written earlier.
    if (systemTest)
        os::RegistryStore().WriteValue(HKEY_CURRENT_USER, std::string(SystemTestKey), "",
                                       os::TRegistryValue::String(""));
    os::SetProgramFileName(ProgramFile());
    // Finalised before being initialised, so the information comes from the file just written
    // rather than from the previous one.
    FinaliseAppInfo();
    InitialiseAppInfo();
}

void SimulatedSuite::SetSetting(const std::string& database, const std::string& table,
                                const std::string& name, const std::string& value)
{
    sql::sim::SetSuiteSettings(server_, database, table, {{name, value}});
}

void SimulatedSuite::AddClient(int dataset)
{
    // Format turns dataset 2 into TaxData2. The inserted row is always the same single client.
    server_.Execute(Format("TaxData%d", {dataset}),
                    "INSERT INTO KQ01 (ClientCode, ClientName) VALUES ('C001', 'Client One')");
}

void SimulatedSuite::SetDatasetSetting(int dataset, const std::string& name, const std::string& value)
{
    // Goes through SetSetting, so an existing row of that name is replaced rather than duplicated.
    SetSetting(Format("TaxData%d", {dataset}), "DatasetSettings", name, value);
}

void SimulatedSuite::MakeDatasetCurrent(int dataset)
{
    // For example, dataset 2 gets a client in TaxData2, Dataset set to 2, Version set to the
    // program's file version, and the two completion flags. Together these make it a dataset whose
    // data is in order for this program.
    AddClient(dataset);
    SetDatasetSetting(dataset, "Dataset", IntToStr(dataset));
    SetDatasetSetting(dataset, "Version", program_.FileVersion);
    SetDatasetSetting(dataset, "UpdateComplete", "True");
    SetDatasetSetting(dataset, "TableStructureOK", "1");
}

} // namespace tarnwick::test

// Brevalt.exe, the stand-in for the suite's backup program, for the simulated suite:
//   Brevalt.exe /BACKUP      (or another switch of the backup actions)
// backs the suite's databases up on the simulated server its registry names and records the
// outcome in MasterSettings. Exit code 0: taken; 1: failed, the reason recorded; 2: the
// command line or Brevalt.ini was not understood.
#include "BackupControl.h"
#include "SuiteBackup.h"
#include "backup/BackupActions.h"
#include "db/TaxConnections.h"
#include "db/TaxDatabases.h"
#include "db/TaxLogins.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/Driver.h"
#include "platform/sql/sim/SimDriver.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

using namespace tarnwick;

// The action a switch asks for; -1 for one no action answers to.
int ActionOfSwitch(std::string_view commandSwitch)
{
    for (std::size_t action = 0; action < BackupActions.size(); ++action)
        if (!BackupActions[action].CommandSwitch.empty() &&
            SameText(BackupActions[action].CommandSwitch, commandSwitch))
            return static_cast<int>(action);
    return -1;
}

void ShowUsage()
{
    std::cerr << "Usage: Brevalt.exe SWITCH, where SWITCH is one of:\n";
    for (const auto& action : BackupActions)
        if (!action.CommandSwitch.empty())
            std::cerr << "  " << action.CommandSwitch << "  " << action.Description << "\n";
}

int Run(const std::filesystem::path& folder, int argc, char** argv)
{
    const brevalt::TBackupControl control = brevalt::ReadBackupControl(folder / brevalt::ControlFileName);
    const int action = argc == 2 ? ActionOfSwitch(argv[1]) : -1;
    if (action < 0) {
        ShowUsage();
        return brevalt::ExitUsage;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(control.Delay));

    InitialiseAppInfo();
    sql::SetDriver(std::make_shared<sql::sim::TSimDriver>());
    const std::string dataSource = GetDataSource();
    TVexholmADOConnection master;
    master.SetConnectionString(TTaxConnections::MakeConnectionString(
        TaxAdminPassword, TaxAdminUser, TaxMasterDatabase, dataSource.empty() ? "localhost" : dataSource));
    return brevalt::TSuiteBackup(master).Run(action, control);
}

} // namespace

int main(int argc, char** argv)
{
    // The program's path as it was started: an installed link names its own folder.
    const std::filesystem::path folder = std::filesystem::absolute(argv[0]).parent_path();
    try {
        return Run(folder, argc, argv);
    } catch (const tarnwick::EConvertError& error) {
        std::cerr << "Brevalt: " << error.Message() << "\n";
        return tarnwick::brevalt::ExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "Brevalt: " << error.what() << "\n";
        return tarnwick::brevalt::ExitFailed;
    }
}

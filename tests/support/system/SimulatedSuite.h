#pragma once

#include "platform/core/Strings.h"
#include "platform/os/MachineIdentity.h"
#include "platform/os/PathMapper.h"
#include "platform/os/RegistryStore.h"
#include "platform/os/SystemFolders.h"
#include "platform/sql/Driver.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SimServer.h"
#include "sandbox/OdbcDoor.h"
#include "sandbox/SuiteSandbox.h"
#include "support/platform/ProgramFile.h"
#include "support/platform/ScopedEnvironment.h"
#include "support/platform/ScopedService.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/platform/TempFolder.h"
#include "support/system/ProgramState.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::test {

// A whole Vexholm Taxation suite for one system test, built as the demo builds it
// (tools/sandbox): the registry, the server's shares and drives, the programs folder and a
// simulated server holding the suite's databases, on which every check of the utility
// passes unless the options break it. The machine is SRV01 (the suite's server, unless the
// options name another data source) and the user jbloggs; the scripted toolkit stands in for
// the screen, its sleeps taking real time so that connection tests see the server answer;
// the program is a file carrying the build's version. When the tests run through the ODBC driver
// (TestsUseOdbc), connections reach the server through its TDS listener. The program state starts afresh and
// is forgotten again at the end, and every process-wide service and environment variable the suite changed
// goes back.
class SimulatedSuite {
public:
    static constexpr const char* ComputerName = "SRV01";
    static constexpr const char* UserName = "jbloggs";

    explicit SimulatedSuite(sandbox::TSandboxOptions options = {});

    const sandbox::TSuiteSandbox& Sandbox() const { return sandbox_; }
    // The simulated server's controls: state, refused logins, injected failures, row locks,
    // direct connections, drives, backup files and the statement log.
    sql::sim::TSimServer& Server() { return server_; }

    // An OLE DB connection string to the server for one of the suite's logins.
    std::string ConnectionString(const std::string& login, const std::string& database,
                                 const std::string& application = "Tarnwick Tests") const;
    // The first column of the first row of a batch run as the administrative login.
    std::string Scalar(const std::string& database, const std::string& sql) const;

    // Writes the program file again with this version information and, when asked, the
    // per-user "System Test" key, then works the application information out afresh.
    void UseProgram(const TProgramVersion& version = {}, bool systemTest = false);
    std::string ProgramFile() const;

    // A row of a name/value settings table, replacing one of that name.
    void SetSetting(const std::string& database, const std::string& table, const std::string& name,
                    const std::string& value);
    // A client in the dataset, so that it holds data.
    void AddClient(int dataset);
    // The settings of a dataset whose data is in order for this program.
    void MakeDatasetCurrent(int dataset);
    void SetDatasetSetting(int dataset, const std::string& name, const std::string& value);

    // Starts the program afresh: the program state forgotten, errors handed to the
    // crash-report engine recorded in Reported, and the program file written again.
    void Restart();

private:
    TempFolder folder_;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
    TScopedService<&os::SetPathMapper> paths_{nullptr};
    TScopedService<&os::SetRegistryStore> registry_{nullptr};
    TScopedService<&os::SetSpecialFolders> folders_{nullptr};
    TScopedService<&os::SetMachineIdentity> identity_{nullptr};
    TScopedService<&sql::SetDriver> driver_{nullptr};
    TScopedService<&sql::sim::SetSimRoot> simRoot_{{}};
    sandbox::TSuiteSandbox sandbox_;
    sql::sim::TSimServer server_;
    std::unique_ptr<sandbox::TOdbcDoor> odbc_;
    TProgramVersion program_;

public:
    ScopedScriptedToolkit Toolkit;
    // The messages of the errors handed to the crash-report engine, which keeps none of them.
    TStringList Reported;

private:
    // Last, so that the program's objects go while the server and the toolkit are still there.
    TScopedProgramState programState_;
};

} // namespace tarnwick::test

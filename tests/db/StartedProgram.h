#pragma once

#include "platform/os/Process.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"
#include "support/platform/OsSandbox.h"
#include "support/platform/ProgramFile.h"
#include "support/system/ProgramState.h"

#include <string>

namespace tarnwick::test {

// The program as started: its suite data source in the per-user registry and its file
// description in its version information (none at all when the description is empty).
class StartedProgram {
public:
    StartedProgram(const std::string& dataSource, const std::string& description)
    {
        if (!dataSource.empty())
            Os.Registry.SetString(os::TRegistryRoot::HKEY_CURRENT_USER, std::string(UserSuiteKey),
                                  "DataSource", dataSource);
        const std::string program = Os.Paths.Folder() / "Tarnwick";
        WriteProgramFile(program, description.empty()
                                      ? std::nullopt
                                      : std::optional(VersionBlock({.Description = description})));
        os::SetProgramFileName(program);
        InitialiseAppInfo();
    }

    OsSandbox Os;

private:
    TScopedProgramState programState_;
};

} // namespace tarnwick::test

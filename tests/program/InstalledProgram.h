#pragma once

#include "support/platform/ProgramRun.h"
#include "support/platform/ScopedEnvironment.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tarnwick::test {

// The program as installed by "cmake --install" for the tests.
inline std::string InstalledProgram()
{
    const char* program = std::getenv("TARNWICK_INSTALLED_PROGRAM");
    return program ? program : "";
}

inline bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The installed program run as a process, with a configuration folder of its own, on the
// machine SRV01 as the user jbloggs, and a demo suite in a temporary folder.
class InstalledProgramTest : public ::testing::Test {
protected:
    static constexpr const char* Machine = "SRV01";

    void SetUp() override
    {
        if (InstalledProgram().empty()) GTEST_SKIP() << "TARNWICK_INSTALLED_PROGRAM is not set";
    }

    TProgramRun Run(const std::vector<std::string>& arguments) const
    {
        return RunToEnd(InstalledProgram(), arguments);
    }

    std::string File(const std::string& name, const std::string& text) const
    {
        const std::string file = home / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    TempFolder home;
    ScopedEnvironment config{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnvironment data{"XDG_DATA_HOME", home / "data"};
    ScopedEnvironment computer{"TARNWICK_COMPUTERNAME", Machine};
    ScopedEnvironment user{"TARNWICK_USERNAME", "jbloggs"};
    const std::string demo = home / "demo";
};

} // namespace tarnwick::test

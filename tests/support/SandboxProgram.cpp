/*
 * Prepares program state for a test on the suite sandbox. Leftover state is reset and toolkit
 * sleeps become real sleeps. Errors handed to the crash-report engine are collected in Reported
 * and marked handled. A generated ELF named Tarnwick.exe, carrying a version block, becomes the
 * program file before AppInfo is initialised. The destructor resets the same state and clears the
 * program file name.
 */
#include "support/SandboxProgram.h"

#include "diag/CrashReportEngine.h"
#include "platform/core/Exceptions.h"
#include "platform/os/PathMapper.h"
#include "platform/os/Process.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "suite/AppInfo.h"
#include "support/ElfTestFile.h"
#include "support/SimulatedSuite.h"

#include <chrono>
#include <thread>

namespace tarnwick::test {

SandboxProgram::SandboxProgram()
{
    SimulatedSuite::ResetProgram();
    Toolkit->OnSleep(
        [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
    CrashReportEngine().SetOnNotify([this](const std::exception_ptr& error, bool& handled) {
        Reported.push_back(MessageOf(error));
        handled = true;
    });
    const std::string program = programFolder_ / "Tarnwick.exe";
    WriteElfFile(program,
                 {{"tarnwick_version", "TARNWICK VERSIONINFO 1\nFileVersion=28.1.16.9999\n"
                                       "FileFlagsMask=0x3F\nFileFlags=0\nTranslation=0809 04E4\n"
                                       "[080904E4]\nFileDescription=Taxation Utility 2025 R2\n"
                                       "FileVersion=28.1.16.9999\nOriginalFilename=Tarnwick.exe\n"}});
    os::SetProgramFileName(program);
    InitialiseAppInfo();
}

SandboxProgram::~SandboxProgram()
{
    SimulatedSuite::ResetProgram();
    os::SetProgramFileName("");
}

// Each call builds a handle to the same simulated server, SRV01, which is the computer name the
// suite sandbox fixture sets.
sql::sim::TSimServer SandboxProgram::Server() const { return sql::sim::TSimServer("SRV01"); }

void SandboxProgram::SetMasterSetting(const std::string& name, const std::string& value) const
{
    sql::sim::SetSuiteSettings(Server(), "TaxMaster", "MasterSettings", {{name, value}});
}

std::string SandboxProgram::LocalPath(const std::string& windowsPath) const
{
    return os::PathMapper().LocalPath(windowsPath);
}

} // namespace tarnwick::test

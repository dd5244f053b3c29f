#pragma once

#include "platform/core/Strings.h"
#include "platform/sql/sim/SimServer.h"
#include "support/ScriptedToolkit.h"
#include "support/SuiteSandboxFixture.h"
#include "support/TempFolder.h"

#include <string>

namespace tarnwick::test {

// The program started on the demo's suite sandbox: every check passes unless a test breaks
// it, and the programs it starts (the stand-ins) see the same suite. The program is
// "Tarnwick.exe" of version 28.1.16.9999; the scripted toolkit's sleeps take real time so
// connection tests see the server answer. The program state starts afresh and is forgotten
// again at the end.
class SandboxProgram {
public:
    SandboxProgram();
    ~SandboxProgram();
    SandboxProgram(const SandboxProgram&) = delete;
    SandboxProgram& operator=(const SandboxProgram&) = delete;

    ScopedSuiteSandbox Suite;
    ScopedScriptedToolkit Toolkit;
    // The messages of the errors handed to the crash-report engine, which keeps none of them.
    TStringList Reported;

    sql::sim::TSimServer Server() const;
    void SetMasterSetting(const std::string& name, const std::string& value) const;
    // A file of the sandbox by its Windows path, as this machine sees it.
    std::string LocalPath(const std::string& windowsPath) const;

private:
    TempFolder programFolder_;
};

} // namespace tarnwick::test

#pragma once

#include "BackupControl.h"
#include "db/VexholmADOConnection.h"

#include <string>

namespace tarnwick::brevalt {

// Exit codes of the backup program.
inline constexpr int ExitTaken = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// One backup of the suite, as the suite's backup program takes it: TaxMaster and every
// dataset database into one file of the backup folder, the outcome recorded in
// MasterSettings under the action's prefix, and under the last-successful prefix too when it
// worked.
class TSuiteBackup {
public:
    // A connection to TaxMaster under a login allowed to back up.
    explicit TSuiteBackup(TVexholmADOConnection& master);

    // ExitTaken, ExitFailed (the reason recorded), or the control's exit code.
    int Run(int action, const TBackupControl& control);

private:
    std::string BackupFolder();
    TStringList Databases();
    void Take(const std::string& file, const TStringList& databases);

    TVexholmADOConnection& master_;
};

} // namespace tarnwick::brevalt

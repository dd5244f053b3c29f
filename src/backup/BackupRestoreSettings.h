#pragma once

#include "db/BasicNameValueSettings.h"

#include <string>

namespace tarnwick {

// The backup program's settings in MasterSettings, read afresh on every call.
class TBackupRestoreSettings {
public:
    // Reads over the caller's connection.
    explicit TBackupRestoreSettings(TVexholmADOConnection& connection);

    // "ZBkUpCfg:SQLDestDir", a folder of the SQL Server machine; when it is missing or
    // empty, the Backup folder beside the folder of the server's master database. Always
    // with a trailing backslash.
    std::string GetBackupFolder();

private:
    TMasterBasicNameValueSettings settings_;
};

} // namespace tarnwick

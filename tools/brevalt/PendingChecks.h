/*
 * Declares a table of backup actions, the details recorded for one backup or restore, and a reader
 * that gets the backup folder from TaxMaster's name-value settings.
 */
#pragma once
// Stand-in declarations until the backup history and settings code lands; removed then.

#include "db/BasicNameValueSettings.h"
#include "db/VexholmADOConnection.h"
#include "platform/core/DateTime.h"

#include <array>
#include <string>
#include <string_view>

namespace tarnwick {

struct TBackupDetails {
    std::string_view SettingsKey;
    std::string_view CommandSwitch;
    std::string_view Description;
};

// Entries with an empty CommandSwitch have no command-line switch. Each SettingsKey ends in ':',
// so appending a suffix such as File gives a complete setting name.
inline constexpr std::array<TBackupDetails, 9> BackupActions = {{
    {"ZBkUpActionRestore:", "", ""},
    {"ZBkUpActionInteropReqBkUp:", "/INTEROP", "Interop-Requested backup"},
    {"ZBkUpActionPreMSDEBkUp:", "/PRE_MSDE", "Pre-MSDE backup"},
    {"ZBkUpActionPostMSDEBkUp:", "/POST_MSDE", "Post-MSDE backup"},
    {"ZBkUpActionPreInstBkUp:", "/PRE_INSTALL", "Pre-Install backup"},
    {"ZBkUpActionPostInstBkUp:", "/POST_INSTALL", "Post-Install backup"},
    {"ZBkUpActionManualBkUp:", "", "User backup"},
    {"ZBkUpActionScheduledBkUp:", "/BACKUP", "User-Scheduled backup"},
    {"ZBkUpActionLatestBkUp:", "", "Last successful backup"},
}};

struct TBackupRestoreDetails {
    std::string File;
    std::string Server;
    std::string Machine;
    std::string User;
    TDateTime Date = 0;
    std::string Info;
    bool Success = false;
    std::string ErrMsg;
};

class TBackupRestoreSettings {
public:
    explicit TBackupRestoreSettings(TVexholmADOConnection& connection) : settings_(connection) {}
    std::string GetBackupFolder()
    {
        // An empty setting falls back to the default folder. The empty check must come before
        // back(), which is undefined on an empty string. The trailing backslash lets a file name
        // be appended directly.
        std::string folder = settings_.GetValue("ZBkUpCfg:SQLDestDir");
        if (folder.empty()) folder = "C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup\\";
        if (folder.back() != '\\') folder += '\\';
        return folder;
    }

private:
    TMasterBasicNameValueSettings settings_;
};

} // namespace tarnwick

/*
 * Works out the backup folder on the SQL Server machine from the stored setting, or else from the
 * folder of the server's master database.
 */
#include "backup/BackupRestoreSettings.h"

#include "backup/SQLServerInfo.h"
#include "backup/ServerPath.h"

namespace tarnwick {

TBackupRestoreSettings::TBackupRestoreSettings(TVexholmADOConnection& connection) : settings_(connection) {}

std::string TBackupRestoreSettings::GetBackupFolder()
{
    std::string folder = settings_.GetValue("ZBkUpCfg:SQLDestDir");
    if (folder.empty()) {
        TSQLServerInfo server;
        // A master folder "D:\SQL\Data\" gives "D:\SQL\Data\..\Backup", which expands to
        // "D:\SQL\Backup".
        folder = ExpandServerPath(server.GetMasterDataFolder() + "..\\Backup");
    }
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

} // namespace tarnwick

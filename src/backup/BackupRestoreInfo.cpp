/*
 * Reads the backup program's history rows out of MasterSettings and totals the size of the suite's
 * databases. ReadDetails builds each row's key as the prefix followed by the field name, and
 * ReadActionDetails only chooses that prefix from BackupActions. GetTotalDatabaseSizeMB opens its
 * own connection to TaxMaster instead of using the connection given at construction, and sums
 * every database it finds.
 */
#include "backup/BackupRestoreInfo.h"

#include "app/TextHelpers.h"
#include "backup/BackupActions.h"
#include "backup/SQLServerInfo.h"
#include "db/TaxConnections.h"
#include "db/TaxDatabases.h"
#include "platform/core/Strings.h"

namespace tarnwick {

TBackupRestoreInfo::TBackupRestoreInfo(TVexholmADOConnection& connection)
    : reader_(connection), settings_(connection)
{
}

bool TBackupRestoreInfo::ReadDetails(TBackupRestoreDetails& details, std::string_view prefix)
{
    const std::string key(prefix);
    // Only the File row decides whether a record exists; the other rows are read without their own
    // check.
    if (!reader_.ValueExists(key + "File")) {
        details = {};
        return false;
    }
    details.File = reader_.GetValue(key + "File");
    details.Server = reader_.GetValue(key + "Server");
    details.Machine = reader_.GetValue(key + "Machine");
    details.User = reader_.GetValue(key + "User");
    details.Date = StrToDateTime(reader_.GetValue(key + "Date"));
    details.Success = TextToBool(reader_.GetValue(key + "Success"));
    details.ErrMsg = reader_.GetValue(key + "ErrMsg");
    details.Info = reader_.GetValue(key + "Info");
    return true;
}

bool TBackupRestoreInfo::ReadActionDetails(TBackupRestoreDetails& details, int action)
{
    // The action is used directly as a position in BackupActions, so it must be one of its valid
    // indexes.
    return ReadDetails(details, BackupActions.at(static_cast<std::size_t>(action)).SettingsKey);
}

long long TBackupRestoreInfo::GetTotalDatabaseSizeMB()
{
    TVexholmADOConnection connection;
    connection.SetConnectionString(TTaxConnections::TaxConnectionString(TaxMasterDatabase));
    connection.Open();
    TSQLServerInfo server(&connection);
    // Sizes are summed in KB and divided only once at the end: 1536 KB plus 1536 KB gives 3 MB,
    // not 1 + 1.
    long long totalKB = server.GetDatabaseSizeKB(TaxMasterDatabase, fuAll);
    TStringList numbers;
    connection.GetStringList(numbers, "SELECT DataNumber FROM KQ22");
    // Each KQ22 row is a dataset number; a dataset whose database is gone adds 0 because
    // GetDatabaseSizeKB checks existence first.
    for (const std::string& number : numbers)
        totalKB += server.GetDatabaseSizeKB(DatasetDatabaseName(StrToInt(number)), fuAll);
    return totalKB / 1024;
}

} // namespace tarnwick

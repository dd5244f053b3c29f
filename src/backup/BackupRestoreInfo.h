#pragma once

#include "backup/BackupRestoreSettings.h"
#include "db/BasicNameValueSettings.h"
#include "platform/core/DateTime.h"

#include <string>
#include <string_view>

namespace tarnwick {

// The backup program's record of one kind of backup, from the MasterSettings rows named
// by the kind's prefix and the field's name ("ZBkUpActionLatestBkUp:File", ...).
struct TBackupRestoreDetails {
    std::string File; // as the SQL Server machine sees it
    std::string Server;
    std::string Machine;
    std::string User;
    TDateTime Date = 0; // 0: none
    std::string Info;
    bool Success = false;
    std::string ErrMsg;
};

// Reads the backup program's history and settings; every call queries the table afresh,
// so what the backup program writes meanwhile is seen.
class TBackupRestoreInfo {
public:
    // Reads over the caller's connection (the module's MasterCon in every use).
    explicit TBackupRestoreInfo(TVexholmADOConnection& connection);

    TBackupRestoreSettings& Settings() { return settings_; }

    // True when the record under the prefix exists (its File row decides); the details are
    // filled, or cleared when there is none. EConvertError for a Date that the short date
    // format cannot read.
    bool ReadDetails(TBackupRestoreDetails& details, std::string_view prefix);
    // The record of an action of BackupActions.
    bool ReadActionDetails(TBackupRestoreDetails& details, int action);

    // The data and log files of TaxMaster and of every dataset's database, in whole MB
    // (rounded down); a dataset whose database is missing adds nothing.
    long long GetTotalDatabaseSizeMB();

private:
    // Declared first, freed last: the settings go before it.
    TMasterBasicNameValueSettings reader_;
    TBackupRestoreSettings settings_;
};

} // namespace tarnwick

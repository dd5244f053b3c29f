/*
 * Takes one backup of the suite over a TaxMaster connection and records the outcome in
 * MasterSettings. Run names a timestamped .bak file in the configured folder and then does one of
 * two things: it records the failure the control asks for, or it backs up TaxMaster and each
 * existing dataset database into that file. All rows are written in a single batch.
 */
#include "SuiteBackup.h"

#include "backup/BackupActions.h"
#include "backup/BackupRestoreInfo.h"
#include "backup/BackupRestoreSettings.h"
#include "backup/SQLServerInfo.h"
#include "db/TaxDatabases.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "suite/KQUserDetails.h"

namespace tarnwick::brevalt {

namespace {

// The provider's own text, without the connection's note of the failing SQL.
std::string ServerText(const std::string& message) { return message.substr(0, message.find("\r\n\r\n")); }

// Each field gets a delete followed by an insert, so every name holds one row afterwards. For
// example, the prefix "ZBkUpActionScheduledBkUp:" produces "ZBkUpActionScheduledBkUp:File" and
// seven more names.
std::string SettingRows(std::string_view prefix, const TBackupRestoreDetails& details)
{
    const std::pair<const char*, std::string> rows[] = {
        {"File", details.File},
        {"Server", details.Server},
        {"Machine", details.Machine},
        {"User", details.User},
        {"Date", DateTimeToStr(details.Date)},
        {"Success", details.Success ? "True" : "False"},
        {"ErrMsg", details.ErrMsg},
        {"Info", details.Info},
    };
    std::string sql;
    for (const auto& [suffix, value] : rows) {
        const std::string name = QuotedStr(std::string(prefix) + suffix);
        sql += Format("DELETE FROM MasterSettings WHERE Name=%s\r\n", {name});
        sql +=
            Format("INSERT INTO MasterSettings (Name, Value) VALUES (%s, %s)\r\n", {name, QuotedStr(value)});
    }
    return sql;
}

} // namespace

TSuiteBackup::TSuiteBackup(TVexholmADOConnection& master) : master_(master) {}

int TSuiteBackup::Run(int action, const TBackupControl& control)
{
    TKQUserDetails user;
    user.Fill();
    TBackupRestoreDetails details;
    details.Server = TSQLServerInfo(&master_).GetServerName();
    details.Machine = user.ComputerName;
    details.User = user.UserName;
    details.Date = Now();
    // The quoted parts of the format are literal, so the name is VexholmTaxation_ followed by the
    // date as yyyymmdd, an underscore and the time as hhnnss.
    details.File = BackupFolder() + FormatDateTime("'VexholmTaxation_'yyyymmdd'_'hhnnss'.bak'", details.Date);

    int exitCode = ExitTaken;
    // A nonzero control exit code skips the backup entirely, and Success stays false.
    if (control.ExitCode != 0) {
        exitCode = control.ExitCode;
        details.ErrMsg = control.Reason;
    } else {
        try {
            const TStringList databases = Databases();
            Take(details.File, databases);
            details.Success = true;
            std::string names;
            for (const auto& database : databases) names += (names.empty() ? "" : ", ") + database;
            details.Info = std::string(BackupActions[action].Description) + " of " + names;
        } catch (const Exception& error) {
            exitCode = ExitFailed;
            details.ErrMsg = ServerText(error.Message());
        }
    }
    // With Record off, a failure leaves MasterSettings untouched. A success is always recorded.
    if (exitCode != ExitTaken && !control.Record) return exitCode;
    std::string sql = SettingRows(BackupActions[action].SettingsKey, details);
    // Only a success overwrites the latest-backup rows, so they keep naming the last file that
    // worked.
    if (details.Success) sql += SettingRows(BackupActions[baLatest].SettingsKey, details);
    master_.ExecSQL(sql);
    return exitCode;
}

std::string TSuiteBackup::BackupFolder() { return TBackupRestoreSettings(master_).GetBackupFolder(); }

TStringList TSuiteBackup::Databases()
{
    TStringList numbers;
    master_.GetStringList(numbers, "SELECT DataNumber FROM KQ22");
    TSQLServerInfo server(&master_);
    // TaxMaster is always first, which makes it the database written WITH INIT. Datasets in KQ22
    // whose database is absent are skipped.
    TStringList databases = {TaxMasterDatabase};
    for (const auto& number : numbers) {
        const std::string name = DatasetDatabaseName(StrToInt(number));
        if (server.DatabaseExists(name)) databases.push_back(name);
    }
    return databases;
}

void TSuiteBackup::Take(const std::string& file, const TStringList& databases)
{
    // INIT overwrites any earlier backup sets in the file and NOINIT appends the rest, so the file
    // holds exactly this run's databases.
    for (std::size_t i = 0; i < databases.size(); ++i)
        master_.ExecSQL(Format("BACKUP DATABASE [%s] TO DISK = N%s WITH %s",
                               {databases[i], QuotedStr(file), i == 0 ? "INIT" : "NOINIT"}));
}

} // namespace tarnwick::brevalt

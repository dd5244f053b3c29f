/*
 * Asks SQL Server itself about its machine: database file sizes, folder existence and drive space.
 * Queries on the suite's databases go through Connection(), which is the caller's connection or
 * else MasterCon, bound when first needed. Drive and folder queries each open a new TaxAdmin
 * connection to master on server_ and drop it on return. DirectoryExists turns on xp_cmdshell only
 * for the length of one listing.
 */
#include "backup/SQLServerInfo.h"

#include "backup/SQLAdvancedOptions.h"
#include "backup/ServerPath.h"
#include "db/ConnectionQuery.h"
#include "db/TaxConnections.h"
#include "db/TaxDatabases.h"
#include "db/TaxLogins.h"
#include "db/TaxModule.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "suite/SuiteEnvironment.h"

namespace tarnwick {

namespace {

// The number before "KB" in a size of sp_helpfile ("2048 KB"); a size without it leaves
// nothing to convert.
long long SizeKB(const std::string& size)
{
    // "2048 KB" keeps "2048 ", which Trim reduces to "2048" before conversion.
    const std::size_t unit = size.find("KB");
    return StrToInt64(
        Trim(unit == std::string::npos ? std::string_view() : std::string_view(size).substr(0, unit)));
}

bool Counts(int usage, const std::string& fileUsage)
{
    // fuAll counts every file whatever its usage text; fuData and fuLog match sp_helpfile's "data
    // only" and "log only".
    return usage == fuAll || (usage == fuData && fileUsage == "data only") ||
           (usage == fuLog && fileUsage == "log only");
}

} // namespace

TSQLServerInfo::TSQLServerInfo(TVexholmADOConnection* connection, std::string server)
    : connection_(connection), server_(server.empty() ? GetDataSource() : std::move(server))
{
}

TVexholmADOConnection& TSQLServerInfo::Connection()
{
    // MasterCon is taken on first need rather than at construction, so making an info does not by
    // itself create the module.
    if (!connection_) connection_ = &GetTaxModule().MasterCon;
    return *connection_;
}

std::unique_ptr<TVexholmADOConnection> TSQLServerInfo::CreateAdminConnection() const
{
    auto connection = std::make_unique<TVexholmADOConnection>();
    connection->SetConnectionString(
        TTaxConnections::MakeConnectionString(TaxAdminPassword, TaxAdminUser, MasterDatabase, server_));
    return connection;
}

std::string TSQLServerInfo::GetServerName()
{
    return Connection().GetScalarString("SELECT SERVERPROPERTY('ServerName')");
}

std::string TSQLServerInfo::GetMasterDataFolder()
{
    const std::unique_ptr<TVexholmADOConnection> admin = CreateAdminConnection();
    // "C:\MSSQL\DATA\master.mdf" gives "C:\MSSQL\DATA\".
    return ExtractServerFilePath(
        admin->GetScalarString("SELECT filename FROM master.dbo.sysdatabases WHERE name='master'"));
}

long long TSQLServerInfo::GetDriveFreeSpaceMB(std::string_view drive)
{
    const std::unique_ptr<TVexholmADOConnection> admin = CreateAdminConnection();
    const std::unique_ptr<sql::TADOQuery> drives =
        OpenReadOnlyQuery(*admin, "exec master.dbo.xp_fixeddrives");
    for (; !drives->Eof(); drives->Next())
        if (UpperCase(drives->FieldByName("drive").AsString()) == UpperCase(drive))
            return drives->FieldByName("MB free").AsLargeInt();
    return -1;
}

bool TSQLServerInfo::DirectoryExists(std::string_view path)
{
    // The trailing backslash is dropped so that the last part is the folder's own name:
    // "D:\Backup\" splits into parent "D:\" and name "Backup".
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    const std::string parent = ExtractServerFilePath(path);
    const std::string_view name = path.substr(parent.size());
    // A root such as "D:\" becomes "D:", which leaves no name, so it exists when xp_fixeddrives
    // reports free space for "D"; a drive with 0 MB free reads as missing, and an empty path gives
    // false.
    if (name.empty()) return !parent.empty() && GetDriveFreeSpaceMB(parent.substr(0, 1)) > 0;

    const std::unique_ptr<TVexholmADOConnection> admin = CreateAdminConnection();
    TStringList folders;
    {
        // Restore is called explicitly so that a refusal to switch the option off raises; leaving
        // the block then destroys the guard without further changes.
        TSQLAdvancedOptionTempEnable commandShell("xp_cmdshell", *admin, 1);
        // The folder goes into a quoted T-SQL text, so its own quotes are doubled.
        admin->GetStringList(folders,
                             Format("xp_cmdshell 'dir \"%s\" /A:D /B /L'", {ReplaceAll(parent, "'", "''")}));
        commandShell.Restore();
    }
    for (const std::string& folder : folders)
        if (SameText(folder, name)) return true;
    return false;
}

bool TSQLServerInfo::DatabaseExists(std::string_view name)
{
    return Connection().HasRows("SELECT name FROM master.dbo.sysdatabases WHERE name=N" + QuotedStr(name));
}

long long TSQLServerInfo::GetDatabaseSizeKB(std::string_view name, int usage)
{
    // A missing database gives 0 at once, and sp_helpfile is never run for it.
    if (!DatabaseExists(name)) return 0;
    const std::unique_ptr<sql::TADOQuery> files =
        OpenReadOnlyQuery(Connection(), "exec " + std::string(name) + "..sp_helpfile");
    long long total = 0;
    for (; !files->Eof(); files->Next())
        if (Counts(usage, files->FieldByName("usage").AsString()))
            total += SizeKB(files->FieldByName("size").AsString());
    return total;
}

} // namespace tarnwick

/*
 * Sets up and controls one simulated server whose state lives in files under its folder: settings,
 * catalog, injected failures, row locks, direct connections, drives, file sizes and a statement
 * log. Each setter reads the stored list or settings, changes it and writes it back, so the object
 * itself holds only the data source, the root and the folder. The constructor locates the folder,
 * and Create makes it when the master file is missing. Execute and WriteBackupFile run batches
 * through a simulator driver connection rather than writing files directly.
 */
#include "platform/sql/sim/SimServer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimCatalog.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimLogins.h"
#include "platform/sql/sim/SimRoot.h"

#include <fstream>

namespace tarnwick::sql::sim {

TSimServer::TSimServer(std::string dataSource, std::filesystem::path root)
    : dataSource_(std::move(dataSource)), root_(root.empty() ? SimRoot() : std::move(root))
{
    // The folder is resolved once here; only Create changes it afterwards.
    folder_ = FindServerFolder(root_, dataSource_);
}

bool TSimServer::Exists() const
{
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder answer false instead of
    // throwing.
    return std::filesystem::exists(TSimCatalog::MasterFile(folder_), error);
}

void TSimServer::Create()
{
    // Only the master file decides existence, so a folder that lacks it is set up again and its
    // settings file is rewritten.
    if (Exists()) return;
    // The folder found at construction is replaced by the name ServerFolderName derives, and every
    // later call on this object works there.
    folder_ = root_ / ServerFolderName(dataSource_);
    std::filesystem::create_directories(folder_);
    TServerSettings settings;
    // For example, a data source " demo " gives the server name "DEMO".
    settings.ServerName = UpperCase(Trim(dataSource_));
    // Settings are written before the folders are made because MakeFolder maps paths against this
    // server's folder.
    WriteSettings(folder_, settings);
    TSimCatalog::Initialise(folder_);
    MakeFolder(settings.DataFolder);
    MakeFolder(settings.DataFolder + "..\\Backup\\");
}

void TSimServer::CreateDatabase(const std::string& name) const { TSimCatalog(folder_).Create(name); }

void TSimServer::DropDatabase(const std::string& name) const { TSimCatalog(folder_).Drop(name); }

TBatchOutcome TSimServer::Execute(const std::string& database, const std::string& sql,
                                  const std::vector<TParameter>& params) const
{
    // The login is dereferenced without a check, so FindSimLogin must know this name.
    const TSimLogin admin = *FindSimLogin("TaxAdmin");
    TConnectParams connect{dataSource_, database, admin.Name, admin.Password, "Tarnwick simulator setup",
                           0,           {}};
    // A new driver and connection are made for each call, and the connection lasts only until the
    // batch returns.
    return TSimDriver(root_).ConnectSim(connect)->ExecuteAll(sql, params, 0);
}

TServerSettings TSimServer::Settings() const { return ReadSettings(folder_); }

void TSimServer::UpdateSettings(const std::function<void(TServerSettings&)>& change)
{
    // Every setter below goes through this read, change and write of the whole settings file, so
    // fields the change leaves alone keep their stored values.
    TServerSettings settings = ReadSettings(folder_);
    change(settings);
    WriteSettings(folder_, settings);
}

void TSimServer::SetState(TServerState state)
{
    UpdateSettings([state](TServerSettings& settings) { settings.State = state; });
}

void TSimServer::SetConnectDelay(int milliseconds)
{
    UpdateSettings([milliseconds](TServerSettings& settings) { settings.ConnectDelayMs = milliseconds; });
}

void TSimServer::SetRealLockWaits(bool real)
{
    UpdateSettings([real](TServerSettings& settings) { settings.RealLockWaits = real; });
}

void TSimServer::RefuseLogin(const std::string& login, bool refused)
{
    UpdateSettings([&](TServerSettings& settings) {
        // Existing entries are removed case-insensitively first, so the list holds at most one
        // entry per login. For example, refusing "sa" while "SA" is listed leaves just "sa", and
        // refused false only removes.
        std::erase_if(settings.RefusedLogins, [&](const std::string& name) { return SameText(name, login); });
        if (refused) settings.RefusedLogins.push_back(login);
    });
}

void TSimServer::SetDataFolder(const std::string& windowsFolder)
{
    UpdateSettings([&](TServerSettings& settings) { settings.DataFolder = windowsFolder; });
    // The setting is stored before the folder is made, so it is kept even if making the folder
    // throws.
    MakeFolder(windowsFolder);
}

void TSimServer::FailStatement(const std::string& pattern, const std::string& message, int times)
{
    std::vector<TStatementFailure> failures = ReadFailures(folder_);
    // New failures are appended after those already stored.
    failures.push_back({pattern, message, times});
    WriteFailures(folder_, failures);
}

void TSimServer::ClearFailures() { WriteFailures(folder_, {}); }

void TSimServer::HoldRowLock(const TRowLock& lock)
{
    std::vector<TRowLock> locks = ReadRowLocks(folder_);
    locks.push_back(lock);
    WriteRowLocks(folder_, locks);
}

void TSimServer::HoldAppsInUseLock(const std::string& computer, long long handle, int processId)
{
    HoldRowLock(
        {"TaxMaster", "AppsInUse", {{"Computer", computer}, {"Handle", IntToStr(handle)}}, processId});
}

// Drops every held lock, not just those of one row.
void TSimServer::ReleaseRowLocks() { WriteRowLocks(folder_, {}); }

void TSimServer::AddDirectConnection(const TDirectConnection& connection)
{
    std::vector<TDirectConnection> list = ReadDirectConnections(folder_);
    list.push_back(connection);
    WriteDirectConnections(folder_, list);
}

void TSimServer::ClearDirectConnections() { WriteDirectConnections(folder_, {}); }

void TSimServer::SetDrives(const std::vector<TDrive>& drives) { WriteDrives(folder_, drives); }

void TSimServer::SetFileSizes(const std::string& database, long long dataKB, long long logKB)
{
    SetFileSizeTexts(database, IntToStr(dataKB), IntToStr(logKB));
}

void TSimServer::SetFileSizeTexts(const std::string& database, const std::string& dataSize,
                                  const std::string& logSize)
{
    std::vector<TFileSizes> sizes = ReadFileSizes(folder_);
    // Any entry for the same database, compared case-insensitively, is replaced rather than
    // duplicated.
    std::erase_if(sizes, [&](const TFileSizes& size) { return SameText(size.Database, database); });
    sizes.push_back({database, dataSize, logSize});
    WriteFileSizes(folder_, sizes);
}

void TSimServer::SetOption(const std::string& name, long long value)
{
    TSimCatalog(folder_).SetRunningValue(name, value);
}

void TSimServer::RemoveOption(const std::string& name) { TSimCatalog(folder_).RemoveOption(name); }

std::filesystem::path TSimServer::DiskPath(const std::string& windowsPath) const
{
    const std::filesystem::path path = MapServerPath(DiskRoot(folder_), windowsPath);
    // MapServerPath answers an empty path for a Windows path it cannot map; that case becomes
    // EInOutError.
    if (path.empty()) throw EInOutError("Not a path of the server machine: " + windowsPath);
    return path;
}

void TSimServer::MakeFolder(const std::string& windowsPath) const
{
    std::filesystem::create_directories(DiskPath(windowsPath));
}

void TSimServer::RemoveFolder(const std::string& windowsPath) const
{
    // A path that does not exist removes nothing and raises no error.
    std::filesystem::remove_all(DiskPath(windowsPath));
}

void TSimServer::WriteBackupFile(const std::string& windowsPath, const std::string& database) const
{
    // Single quotes are doubled so the path stays one T-SQL literal; for example, C:\O'Neil.bak is
    // sent as N'C:\O''Neil.bak'. The batch runs in master.
    Execute("master", "BACKUP DATABASE [" + database + "] TO DISK = N'" + ReplaceAll(windowsPath, "'", "''") +
                          "' WITH INIT");
}

std::vector<TSimLogEntry> TSimServer::Log() const { return ReadLog(folder_); }

std::vector<TSimLogEntry> TSimServer::Statements() const
{
    std::vector<TSimLogEntry> statements = ReadLog(folder_);
    // Drops every entry whose kind is not "execute", such as the connect, begin, commit and
    // rollback entries.
    std::erase_if(statements, [](const TSimLogEntry& entry) { return entry.Kind != "execute"; });
    return statements;
}

// The temporary stream truncates the file, or creates it empty, and closes it at the end of the
// statement.
void TSimServer::ClearLog() const { std::ofstream(StatementLogFile(folder_), std::ios::trunc); }

} // namespace tarnwick::sql::sim

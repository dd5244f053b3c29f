#pragma once

#include "db/VexholmADOConnection.h"

#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

// What the files of a database are counted by GetDatabaseSizeKB.
inline constexpr int fuData = 1;
inline constexpr int fuLog = 2;
inline constexpr int fuAll = 3;

// Facts of the SQL Server machine, asked of SQL Server itself: the folders and drives are
// the server's, which this machine may not see.
class TSQLServerInfo {
public:
    // Without a connection the database module's MasterCon is used (taken when first
    // needed); without a server, the suite's data source.
    explicit TSQLServerInfo(TVexholmADOConnection* connection = nullptr, std::string server = {});

    // A connection to master under the TaxAdmin login on the info's server, not yet open.
    std::unique_ptr<TVexholmADOConnection> CreateAdminConnection() const;

    // SERVERPROPERTY('ServerName').
    std::string GetServerName();
    // The folder of the master database's file, with its trailing backslash; empty when
    // the server names none.
    std::string GetMasterDataFolder();
    // The free space of a drive ("C" or "c"), -1 when the server has no such fixed drive.
    long long GetDriveFreeSpaceMB(std::string_view drive);
    // Whether a folder of the server exists: its parent's sub-folders are listed through
    // xp_cmdshell, switched on for the listing only; a drive root exists when it has free
    // space.
    bool DirectoryExists(std::string_view path);
    bool DatabaseExists(std::string_view name);
    // The total of the sizes sp_helpfile gives for the database's data files (fuData), log
    // files (fuLog) or all (fuAll); 0 for a database that does not exist.
    long long GetDatabaseSizeKB(std::string_view name, int usage);

private:
    TVexholmADOConnection& Connection();

    TVexholmADOConnection* connection_;
    std::string server_;
};

} // namespace tarnwick

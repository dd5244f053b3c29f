#pragma once

#include "platform/sql/sim/SimCatalog.h"
#include "platform/sql/sim/Sqlite.h"

#include <filesystem>
#include <string>

// The server's own objects as a session's database sees them: SERVERPROPERTY, and
// master.dbo.sysdatabases and master.dbo.sysprocesses as temporary tables of the session.
namespace tarnwick::sql::sim {

// SERVERPROPERTY('ServerName') answers serverName, 'MachineName' its part before the
// backslash, anything else NULL.
void RegisterServerProperty(TSqliteDb& db, const std::string& serverName);

// Fills the tables afresh: the catalogue's databases, this process's sessions on the
// server and the server's direct connections.
void RefreshSystemViews(TSqliteDb& db, const std::filesystem::path& server, TSimCatalog& catalog);

} // namespace tarnwick::sql::sim

/*
 * Gives a session's SQLite database the server's own views: a SERVERPROPERTY function and
 * temporary sysdatabases and sysprocesses tables. RegisterServerProperty is needed once per
 * database handle, because the function's copy of the name lives and dies with that handle.
 * RefreshSystemViews can run before each use. It creates the tables only when absent, empties
 * them, then refills them from the catalogue's databases, the server's data folder, this process's
 * sessions on the server and the server's direct connections.
 */
#include "platform/sql/sim/SystemViews.h"

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimProcessList.h"

#include <sqlite3.h>

namespace tarnwick::sql::sim {

namespace {

// Reads the single text argument and the server name attached at registration. A NULL argument, or
// any name other than ServerName or MachineName (matched by SameText), yields SQL NULL.
void ServerPropertyFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const auto* serverName = static_cast<const std::string*>(sqlite3_user_data(context));
    if (name && (SameText(name, "ServerName") || SameText(name, "MachineName"))) {
        std::string value = *serverName;
        // MachineName keeps the text before the first backslash, so "HOST\INST" gives "HOST". A
        // name without a backslash is returned whole, because find gives npos.
        if (SameText(name, "MachineName")) value = value.substr(0, value.find('\\'));
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because value is a local
        // that ends on return.
        sqlite3_result_text(context, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_null(context);
}

// Right-pads with spaces up to width, so ("sleeping", 30) adds 22 spaces. Text already at or past
// width comes back unchanged, not cut.
std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

} // namespace

void RegisterServerProperty(TSqliteDb& db, const std::string& serverName)
{
    // The database keeps its own copy of the name and frees it when it closes.
    sqlite3_create_function_v2(db.Handle(), "SERVERPROPERTY", 1, SQLITE_UTF8, new std::string(serverName),
                               ServerPropertyFunction, nullptr, nullptr,
                               [](void* name) { delete static_cast<std::string*>(name); });
}

void RefreshSystemViews(TSqliteDb& db, const std::filesystem::path& server, TSimCatalog& catalog)
{
    // Temporary tables belong to this database connection alone, and IF NOT EXISTS lets later
    // refreshes reuse them. NOCASE makes name and file comparisons ignore ASCII case.
    db.Exec("CREATE TEMP TABLE IF NOT EXISTS sysdatabases (name VARCHAR(128) COLLATE NOCASE, dbid SMALLINT, "
            "mode SMALLINT, status INT, crdate DATETIME COLLATE SIMDATE, cmptlevel TINYINT, "
            "filename NVARCHAR(260) COLLATE NOCASE, version SMALLINT)");
    db.Exec("CREATE TEMP TABLE IF NOT EXISTS sysprocesses (spid SMALLINT, kpid SMALLINT, blocked SMALLINT, "
            "dbid SMALLINT, login_time DATETIME COLLATE SIMDATE, status NCHAR(30) COLLATE RTRIM, "
            "hostname NCHAR(128) COLLATE RTRIM, program_name NCHAR(128) COLLATE RTRIM, "
            "cmd NCHAR(16) COLLATE RTRIM, loginame NCHAR(128) COLLATE RTRIM)");
    // Both tables are emptied before refilling, so rows for databases or sessions that have gone
    // do not linger across refreshes.
    db.Exec("DELETE FROM temp.sysdatabases");
    db.Exec("DELETE FROM temp.sysprocesses");
    const std::string folder = ReadSettings(server).DataFolder;
    const std::vector<TSimDatabase> databases = catalog.Databases();
    for (const auto& database : databases) {
        TSqliteStatement insert(db, "INSERT INTO temp.sysdatabases VALUES (?, ?, 0, ?, ?, 100, ?, 661)");
        insert.BindText(1, database.Name);
        insert.BindInt(2, database.Id);
        insert.BindInt(3, database.ReadOnly ? 1024 : 0);
        insert.BindText(4, database.Created);
        // The folder text and the name are joined directly, with no separator added. Database id 1
        // always maps to master.mdf, whatever name the catalogue gives it.
        insert.BindText(5, folder + (database.Id == 1 ? std::string("master") : database.Name) + ".mdf");
        insert.Step();
    }
    // Finds a database id by case-insensitive name. A session whose database the catalogue lacks
    // gets dbid 0.
    auto dbid = [&databases](const std::string& name) {
        for (const auto& database : databases)
            if (SameText(database.Name, name)) return database.Id;
        return 0;
    };
    auto add = [&](int spid, int databaseId, const std::string& login, const std::string& host,
                   const std::string& program, const std::string& time) {
        TSqliteStatement insert(db, "INSERT INTO temp.sysprocesses VALUES (?, 0, 0, ?, ?, ?, ?, ?, ?, ?)");
        insert.BindInt(1, spid);
        insert.BindInt(2, databaseId);
        insert.BindText(3, time);
        // NCHAR values are padded to their declared width here. The RTRIM collation on those
        // columns lets comparisons such as status = 'sleeping' still match.
        insert.BindText(4, Padded("sleeping", 30));
        insert.BindText(5, Padded(host, 128));
        insert.BindText(6, Padded(program, 128));
        insert.BindText(7, Padded("AWAITING COMMAND", 16));
        insert.BindText(8, Padded(login, 128));
        insert.Step();
    };
    // This process's sessions keep their own ids as spid. Direct connections follow with spids
    // counted from 1000 (the third gets 1002) and are stamped with the current time.
    for (const auto& process : SessionsOf(server))
        add(process.SessionId, dbid(process.Database), process.Login, process.HostName, process.ProgramName,
            process.LoginTime);
    int spid = 1000;
    for (const auto& connection : ReadDirectConnections(server))
        add(spid++, dbid(connection.Database), connection.LoginName, connection.HostName,
            connection.ProgramName, IsoDateTimeText(Now()));
}

} // namespace tarnwick::sql::sim

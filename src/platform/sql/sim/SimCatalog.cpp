/*
 * Keeps a simulated server's catalog in its master SQLite file. sim_databases lists each database
 * with its id, read-only flag and creation time. sim_configure holds sp_configure's options with
 * their range and their configured and running values. Initialise makes the master file and its
 * tables and must come before a TSimCatalog is opened on the folder. Every database but master is
 * a file of its own named after it; lookups by name read the whole list and compare without case.
 */
#include "platform/sql/sim/SimCatalog.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"

namespace tarnwick::sql::sim {

namespace {

// A built-in option: its name, the range of values it allows, the value it starts with, and
// whether it is advanced.
struct TSeedOption {
    const char* Name;
    long long Minimum;
    long long Maximum;
    long long Value;
    bool Advanced;
};

// The options a new server starts with; SetRunningValue accepts only these names, so a removed
// option can come back with its range.
const TSeedOption SeedOptions[] = {
    {"allow updates", 0, 1, 0, false},
    {"max server memory (MB)", 16, 2147483647, 2147483647, true},
    {"nested triggers", 0, 1, 1, false},
    {"remote access", 0, 1, 1, false},
    {"show advanced options", 0, 1, 0, false},
    {"user connections", 0, 32767, 0, true},
    {"xp_cmdshell", 0, 1, 0, true},
};

} // namespace

std::filesystem::path TSimCatalog::MasterFile(const std::filesystem::path& server)
{
    return server / "master.sqlite";
}

void TSimCatalog::Initialise(const std::filesystem::path& server)
{
    TSqliteDb master(MasterFile(server), true);
    // IF NOT EXISTS and INSERT OR IGNORE make Initialise repeatable: a second call keeps databases
    // and option values that were changed.
    master.Exec("CREATE TABLE IF NOT EXISTS sim_databases (name TEXT PRIMARY KEY COLLATE NOCASE, "
                "dbid INTEGER UNIQUE, read_only INTEGER NOT NULL DEFAULT 0, created TEXT)");
    master.Exec("CREATE TABLE IF NOT EXISTS sim_configure (name VARCHAR(70) PRIMARY KEY COLLATE NOCASE, "
                "minimum INT, maximum INT, config_value INT, run_value INT, advanced INT)");
    // master is given dbid 1; FileOf and Drop single it out by that id.
    master.Exec(
        "INSERT OR IGNORE INTO sim_databases (name, dbid, read_only, created) VALUES ('master', 1, 0, '" +
        IsoDateTimeText(Now()) + "')");
    for (const auto& option : SeedOptions) {
        TSqliteStatement insert(master, "INSERT OR IGNORE INTO sim_configure VALUES (?, ?, ?, ?, ?, ?)");
        insert.BindText(1, option.Name);
        insert.BindInt(2, option.Minimum);
        insert.BindInt(3, option.Maximum);
        insert.BindInt(4, option.Value);
        // A new option's configured and running values start the same.
        insert.BindInt(5, option.Value);
        insert.BindInt(6, option.Advanced ? 1 : 0);
        insert.Step();
    }
}

TSimCatalog::TSimCatalog(const std::filesystem::path& server)
    : server_(server), master_(MasterFile(server), false)
{
}

std::vector<TSimDatabase> TSimCatalog::Databases()
{
    std::vector<TSimDatabase> list;
    TSqliteStatement select(master_,
                            "SELECT name, dbid, read_only, created FROM sim_databases ORDER BY dbid");
    while (select.Step())
        list.push_back({select.ColumnText(0), static_cast<int>(select.ColumnInt(1)), select.ColumnInt(2) != 0,
                        select.ColumnText(3)});
    return list;
}

std::optional<TSimDatabase> TSimCatalog::Find(const std::string& name)
{
    for (auto& database : Databases())
        if (SameText(database.Name, name)) return database;
    return std::nullopt;
}

std::filesystem::path TSimCatalog::FileOf(const TSimDatabase& database) const
{
    // Example: Sales with id 5 lives in <server>/Sales.sqlite; id 1 is the master file itself.
    return database.Id == 1 ? MasterFile(server_) : server_ / (database.Name + ".sqlite");
}

TSimDatabase TSimCatalog::Create(const std::string& name)
{
    if (Find(name))
        throw EOleException("Database '" + name + "' already exists. Choose a different database name.");
    // The new id is one above the highest in use. Example: ids 1, 2 and 5 give 6, and a dropped id
    // is reused only if it was the highest.
    TSqliteStatement insert(master_, "INSERT INTO sim_databases (name, dbid, read_only, created) "
                                     "SELECT ?, MAX(dbid) + 1, 0, ? FROM sim_databases");
    insert.BindText(1, name);
    insert.BindText(2, IsoDateTimeText(Now()));
    insert.Step();
    // Read back so the result carries the id the insert computed.
    const TSimDatabase database = *Find(name);
    // Opening the file, with the same true flag Initialise passes for master, gives the new
    // database its file; the handle goes at the end of the method.
    TSqliteDb file(FileOf(database), true);
    return database;
}

void TSimCatalog::SetReadOnly(const std::string& name, bool readOnly)
{
    // name has NOCASE collation, so the match ignores case; an unknown name changes no row.
    TSqliteStatement update(master_, "UPDATE sim_databases SET read_only = ? WHERE name = ?");
    update.BindInt(1, readOnly ? 1 : 0);
    update.BindText(2, name);
    update.Step();
}

void TSimCatalog::Drop(const std::string& name)
{
    const auto database = Find(name);
    // An unknown name and master itself are ignored, not errors.
    if (!database || database->Id == 1) return;
    TSqliteStatement remove(master_, "DELETE FROM sim_databases WHERE name = ?");
    // The stored spelling of the name is used.
    remove.BindText(1, database->Name);
    remove.Step();
    // A file that cannot be removed is ignored; the catalog row is already gone.
    std::error_code error;
    std::filesystem::remove(FileOf(*database), error);
}

std::vector<TConfigOption> TSimCatalog::Options()
{
    std::vector<TConfigOption> list;
    TSqliteStatement select(master_, "SELECT name, minimum, maximum, config_value, run_value, advanced "
                                     "FROM sim_configure ORDER BY name");
    while (select.Step())
        list.push_back({select.ColumnText(0), select.ColumnInt(1), select.ColumnInt(2), select.ColumnInt(3),
                        select.ColumnInt(4), select.ColumnInt(5) != 0});
    return list;
}

void TSimCatalog::SetConfigValue(const std::string& name, long long value)
{
    // Only the configured value changes; Reconfigure makes it the running one. An option
    // RemoveOption deleted changes no row.
    TSqliteStatement update(master_, "UPDATE sim_configure SET config_value = ? WHERE name = ?");
    update.BindInt(1, value);
    update.BindText(2, name);
    update.Step();
}

void TSimCatalog::SetRunningValue(const std::string& name, long long value)
{
    const TSeedOption* seed = nullptr;
    // The name must be one of SeedOptions, matched without case; the seed's own spelling is
    // stored.
    for (const auto& option : SeedOptions)
        if (SameText(option.Name, name)) seed = &option;
    if (!seed) throw EInvalidOperation("SQL Server has no configuration option '" + name + "'.");
    // Example: user connections at 40000 is over 32767 and raises the range text with 0 and 32767.
    if (value < seed->Minimum || value > seed->Maximum)
        throw EInvalidOperation(Format("Valid configuration option value range is %d through %d.",
                                       {seed->Minimum, seed->Maximum}));
    // INSERT OR REPLACE brings back a row RemoveOption deleted or overwrites one that exists, with
    // both values set.
    TSqliteStatement replace(master_, "INSERT OR REPLACE INTO sim_configure VALUES (?, ?, ?, ?, ?, ?)");
    replace.BindText(1, seed->Name);
    replace.BindInt(2, seed->Minimum);
    replace.BindInt(3, seed->Maximum);
    replace.BindInt(4, value);
    replace.BindInt(5, value);
    replace.BindInt(6, seed->Advanced ? 1 : 0);
    replace.Step();
}

void TSimCatalog::RemoveOption(const std::string& name)
{
    TSqliteStatement remove(master_, "DELETE FROM sim_configure WHERE name = ?");
    remove.BindText(1, name);
    remove.Step();
}

// Every row at once, including values SetConfigValue set.
void TSimCatalog::Reconfigure() { master_.Exec("UPDATE sim_configure SET run_value = config_value"); }

} // namespace tarnwick::sql::sim

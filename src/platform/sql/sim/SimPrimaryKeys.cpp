#include "platform/sql/sim/SimPrimaryKeys.h"

#include "platform/core/Exceptions.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/Sqlite.h"

#include <map>

namespace tarnwick::sql::sim {

namespace {

// A result column with only a name and a type; the other fields stay at their defaults.
TColumnInfo Column(const std::string& name, TDataType type) { return {name, type, {}, false, false, {}}; }

} // namespace

TRowSet PrimaryKeys(const TProcedureContext& context, const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        throw EOleException("Procedure or function 'sp_pkeys' expects parameter '@table_name', which was not "
                            "supplied.");
    const std::string& table = arguments[0];
    // The third argument (the qualifier) picks the database and the second is not read; an empty
    // qualifier means the session's database.
    const std::string name = arguments.size() > 2 && !arguments[2].empty() ? arguments[2] : context.Database;
    const auto database = context.Catalog.Find(name);
    if (!database) throw EOleException(DatabaseMissingText(name));
    TRowSet rows{{Column("TABLE_QUALIFIER", TDataType::Text), Column("TABLE_OWNER", TDataType::Text),
                  Column("TABLE_NAME", TDataType::Text), Column("COLUMN_NAME", TDataType::Text),
                  Column("KEY_SEQ", TDataType::Integer), Column("PK_NAME", TDataType::Text)},
                 {}};
    TSqliteDb db(context.Catalog.FileOf(*database), false);
    // pk is the column's 1-based place in the key and 0 for other columns, so this yields key
    // order. An unknown table yields no rows.
    TSqliteStatement info(db, "SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
    info.BindText(1, table);
    while (info.Step())
        rows.Rows.push_back({database->Name, std::string("dbo"), table, info.ColumnText(0), info.ColumnInt(1),
                             "PK_" + table});
    return rows;
}

} // namespace tarnwick::sql::sim

/*
 * Turns a SQLite statement into a TRowSet. Column facts come from SQLite's metadata before the
 * first step. The rows are then read with each column's declared type. Afterwards a column with no
 * declared type takes the type of its first non-null value.
 */
#include "platform/sql/sim/RowSetReader.h"

#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimValues.h"

#include <sqlite3.h>

namespace tarnwick::sql::sim {

namespace {

TColumnInfo ColumnOf(sqlite3_stmt* statement, int column)
{
    TColumnInfo info;
    info.Name = sqlite3_column_name(statement, column);
    const char* declared = sqlite3_column_decltype(statement, column);
    info.Type = TypeOfDeclared(declared);
    if (declared) info.ServerType = declared;
    // These are set only for a column read straight from a table; an expression leaves them null
    // and gets no base table, key or identity flags.
    const char* table = sqlite3_column_table_name(statement, column);
    const char* schema = sqlite3_column_database_name(statement, column);
    const char* origin = sqlite3_column_origin_name(statement, column);
    // Temp tables are not reported. A table in main is named bare; one in another schema is given
    // as schema.dbo.table, so Sales and Orders give Sales.dbo.Orders.
    if (table && schema && origin && std::string(schema) != "temp") {
        info.BaseTable = std::string(schema) == "main" ? table : std::string(schema) + ".dbo." + table;
        int primaryKey = 0;
        int autoIncrement = 0;
        // Only the primary-key and autoincrement flags are asked for; the other outputs are passed
        // as null.
        sqlite3_table_column_metadata(sqlite3_db_handle(statement), schema, table, origin, nullptr, nullptr,
                                      nullptr, &primaryKey, &autoIncrement);
        info.IsKey = primaryKey != 0;
        info.IsIdentity = autoIncrement != 0;
    }
    return info;
}

// An expression without a declared type takes the type of the first value it holds.
TDataType TypeOfValue(const TValue& value)
{
    // Chosen by the alternative the variant holds; anything not integer, float or bytes counts as
    // text.
    if (std::holds_alternative<long long>(value)) return TDataType::Integer;
    if (std::holds_alternative<double>(value)) return TDataType::Float;
    if (std::holds_alternative<TBytes>(value)) return TDataType::Bytes;
    return TDataType::Text;
}

} // namespace

TRowSet ReadRowSet(TSqliteStatement& statement)
{
    sqlite3_stmt* handle = statement.Handle();
    const int columns = statement.ColumnCount();
    TRowSet rows;
    for (int c = 0; c < columns; ++c) rows.Columns.push_back(ColumnOf(handle, c));
    while (statement.Step()) {
        std::vector<TValue> row;
        // Read with the declared type; an Unknown type is settled only after every row is in.
        for (int c = 0; c < columns; ++c) row.push_back(ReadColumn(handle, c, rows.Columns[c].Type));
        rows.Rows.push_back(std::move(row));
    }
    // Example: SELECT 1+1 has no declared type, and its first non-null value is a long long, so
    // the column becomes Integer. A column null in every row stays Unknown.
    for (std::size_t c = 0; c < rows.Columns.size(); ++c) {
        if (rows.Columns[c].Type != TDataType::Unknown) continue;
        for (const auto& row : rows.Rows) {
            if (IsNull(row[c])) continue;
            rows.Columns[c].Type = TypeOfValue(row[c]);
            break;
        }
    }
    return rows;
}

} // namespace tarnwick::sql::sim

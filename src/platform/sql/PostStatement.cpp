/*
 * Builds the INSERT and UPDATE text and its ordered "?" parameters for posting an edited row to
 * one base table. BaseTable checks that the columns agree on a single table before anything is
 * built. Names are bracket-quoted, and parameters are pushed in the same order as their markers
 * appear in the text.
 */
#include "platform/sql/PostStatement.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Overloaded.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"

#include <variant>

namespace tarnwick::sql {

namespace {

constexpr const char* NoBaseTableText = "Insufficient base table information for updating or refreshing.";

// A ']' inside the name is doubled: "a]b" becomes "[a]]b]".
std::string Bracketed(std::string_view name)
{
    std::string quoted = "[";
    for (char c : name) {
        quoted += c;
        if (c == ']') quoted += ']';
    }
    return quoted + "]";
}

// "db.dbo.table" as [db].[dbo].[table].
std::string QuotedTable(std::string_view table)
{
    std::string quoted;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = table.find('.', start);
        if (!quoted.empty()) quoted += '.';
        // With no dot left, the npos length takes the rest. "db..t" gives "[db].[].[t]".
        quoted += Bracketed(table.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return quoted;
}

// The one base table behind the columns that take part.
std::string BaseTable(const std::vector<TColumnInfo>& columns, const std::vector<bool>& taking)
{
    std::string table;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].BaseTable.empty()) {
            // A column with no base table is tolerated only when it does not take part.
            if (taking[i]) throw EOleException(NoBaseTableText);
            continue;
        }
        if (table.empty())
            table = columns[i].BaseTable;
        else if (!SameText(table, columns[i].BaseTable))
            throw EOleException(NoBaseTableText);
    }
    if (table.empty()) throw EOleException(NoBaseTableText);
    return table;
}

TParamType ParamTypeOf(TDataType type)
{
    switch (type) {
    case TDataType::Boolean:
        return TParamType::Boolean;
    case TDataType::Integer:
        return TParamType::Integer;
    case TDataType::Float:
        return TParamType::Float;
    case TDataType::DateTime:
        return TParamType::DateTime;
    case TDataType::LargeText:
        return TParamType::LargeText;
    case TDataType::Bytes:
        return TParamType::Bytes;
    default:
        return TParamType::Text;
    }
}

// A value's own type decides its parameter type; a NULL takes the column's.
TParameter ParameterOf(const TColumnInfo& column, const TValue& value)
{
    // A string in a LargeText column binds as LargeText. A NULL binds with its column's type, so
    // the server sees a typed NULL.
    const TParamType type = std::visit(
        TOverloaded{[&](std::monostate) { return ParamTypeOf(column.Type); },
                    [](long long) { return TParamType::Integer; }, [](double) { return TParamType::Float; },
                    [](bool) { return TParamType::Boolean; },
                    [](const TSqlDateTime&) { return TParamType::DateTime; },
                    [&](const std::string&) {
                        return column.Type == TDataType::LargeText ? TParamType::LargeText : TParamType::Text;
                    },
                    [](const TBytes&) { return TParamType::Bytes; }},
        value);
    return {type, value};
}

bool Comparable(const TColumnInfo& column)
{
    // Bytes and large text are kept out of a WHERE comparison, as are columns with no base table.
    return column.Type != TDataType::Bytes && column.Type != TDataType::LargeText &&
           !column.BaseTable.empty();
}

} // namespace

TPostStatement InsertStatement(const std::vector<TColumnInfo>& columns, const std::vector<TValue>& values,
                               const std::vector<bool>& modified)
{
    TPostStatement statement;
    const std::string table = QuotedTable(BaseTable(columns, modified));
    std::string names;
    std::string markers;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // An identity column left without a value makes the batch select SCOPE_IDENTITY so the
        // caller can read the new key.
        if (columns[i].IsIdentity && !modified[i]) statement.ReadsIdentity = true;
        if (!modified[i]) continue;
        names += (names.empty() ? "" : ",") + Bracketed(columns[i].Name);
        markers += markers.empty() ? "?" : ",?";
        statement.Params.push_back(ParameterOf(columns[i], values[i]));
    }
    // With no modified column, the row is inserted with the table's defaults.
    statement.Text = names.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                   : "INSERT INTO " + table + " (" + names + ") VALUES (" + markers + ")";
    if (statement.ReadsIdentity) statement.Text += "\r\nSELECT SCOPE_IDENTITY()";
    return statement;
}

TPostStatement UpdateStatement(const std::vector<TColumnInfo>& columns, const std::vector<TValue>& original,
                               const std::vector<TValue>& values, const std::vector<bool>& modified)
{
    TPostStatement statement;
    const std::string table = QuotedTable(BaseTable(columns, modified));
    std::string assignments;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!modified[i]) continue;
        assignments += (assignments.empty() ? "" : ",") + Bracketed(columns[i].Name) + "=?";
        statement.Params.push_back(ParameterOf(columns[i], values[i]));
    }
    bool hasKey = false;
    // A key only counts when its column also has a base table.
    for (const auto& column : columns) hasKey = hasKey || (column.IsKey && !column.BaseTable.empty());
    std::string condition;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // With a key, only key columns form the condition. Without one, every comparable column
        // must still hold its original value.
        if (hasKey ? !columns[i].IsKey : !Comparable(columns[i])) continue;
        condition += condition.empty() ? "" : " AND ";
        // "=NULL" never matches, so a NULL original becomes IS NULL and pushes no parameter,
        // keeping markers and parameters aligned.
        if (IsNull(original[i])) {
            condition += Bracketed(columns[i].Name) + " IS NULL";
            continue;
        }
        condition += Bracketed(columns[i].Name) + "=?";
        // Original values follow the SET values. Modified Name with key Id 5 gives "UPDATE [t] SET
        // [Name]=? WHERE [Id]=?" bound to the new name, then 5.
        statement.Params.push_back(ParameterOf(columns[i], original[i]));
    }
    // An empty condition would update every row, so it is refused.
    if (condition.empty()) throw EOleException(NoBaseTableText);
    statement.Text = "UPDATE " + table + " SET " + assignments + " WHERE " + condition;
    return statement;
}

} // namespace tarnwick::sql

/*
 * Marks the result columns that belong to their base table's primary key. Mark asks KeysOf about
 * each column that names a base table. KeysOf splits the table name into catalog, schema and
 * table, runs SQLPrimaryKeysW on a fresh statement and reads the COLUMN_NAME of every row. It
 * caches the list under the upper-cased table name, so later asks for the same table in any case
 * reuse it.
 */
#include "platform/sql/odbc/OdbcKeyColumns.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/sql/odbc/OdbcHandles.h"

#include <array>

namespace tarnwick::sql::odbc {

namespace {

constexpr SQLUSMALLINT KeyColumnName = 4; // COLUMN_NAME of the SQLPrimaryKeys result
constexpr std::size_t NameLength = 256;

// "catalog.schema.table" or "table" as the three arguments of a catalog function.
std::array<std::u16string, 3> NameParts(const std::string& baseTable)
{
    std::array<std::u16string, 3> parts;
    const auto first = baseTable.find('.');
    const auto last = baseTable.rfind('.');
    // With no dot, only the table part is set and the catalog and schema stay empty. "db.dbo.T"
    // gives "db", "dbo" and "T".
    if (first == std::string::npos) {
        parts[2] = Utf16FromAnsi(baseTable);
        return parts;
    }
    parts[0] = Utf16FromAnsi(baseTable.substr(0, first));
    parts[1] = Utf16FromAnsi(baseTable.substr(first + 1, last - first - 1));
    parts[2] = Utf16FromAnsi(baseTable.substr(last + 1));
    return parts;
}

SQLWCHAR* Text(std::u16string& text)
{
    // An empty part reaches the catalog function as a null pointer with length 0 rather than as an
    // empty string.
    return text.empty() ? nullptr : reinterpret_cast<SQLWCHAR*>(text.data());
}

} // namespace

void TOdbcKeyColumns::Mark(SQLHDBC connection, std::vector<TColumnInfo>& columns)
{
    for (auto& column : columns) {
        // Columns with no base table never cause a query.
        if (column.BaseTable.empty()) continue;
        for (const auto& key : KeysOf(connection, column.BaseTable))
            if (SameText(key, column.Name)) column.IsKey = true;
    }
}

const std::vector<std::string>& TOdbcKeyColumns::KeysOf(SQLHDBC connection, const std::string& baseTable)
{
    const std::string cacheKey = UpperCase(baseTable);
    const auto known = keys_.find(cacheKey);
    // A table asked about before returns its cached list, even an empty one, without a query.
    if (known != keys_.end()) return known->second;
    std::vector<std::string> keys;
    auto statement = AllocateHandle<SQL_HANDLE_STMT>(SQL_HANDLE_DBC, connection);
    SQLHSTMT handle = statement.Get();
    std::array<std::u16string, 3> parts = NameParts(baseTable);
    CheckOdbc(SQLPrimaryKeysW(handle, Text(parts[0]), static_cast<SQLSMALLINT>(parts[0].size()),
                              Text(parts[1]), static_cast<SQLSMALLINT>(parts[1].size()), Text(parts[2]),
                              static_cast<SQLSMALLINT>(parts[2].size())),
              SQL_HANDLE_STMT, handle);
    for (;;) {
        const SQLRETURN fetched = SQLFetch(handle);
        if (fetched == SQL_NO_DATA) break;
        CheckOdbc(fetched, SQL_HANDLE_STMT, handle);
        std::array<SQLWCHAR, NameLength> name{};
        SQLLEN length = 0;
        // sizeof(name) is in bytes, as SQLGetData expects. A longer name comes back truncated with
        // its terminator and SQL_SUCCESS_WITH_INFO, which CheckOdbc lets pass.
        CheckOdbc(SQLGetData(handle, KeyColumnName, SQL_C_WCHAR, name.data(), sizeof(name), &length),
                  SQL_HANDLE_STMT, handle);
        if (length != SQL_NULL_DATA)
            keys.push_back(AnsiFromUtf16(reinterpret_cast<const char16_t*>(name.data())));
    }
    // The returned reference points into keys_, and std::map keeps it valid while the entry stays.
    return keys_[cacheKey] = std::move(keys);
}

} // namespace tarnwick::sql::odbc

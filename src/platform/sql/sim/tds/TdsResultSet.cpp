/*
 * Encodes a row set as TDS tokens: COLMETADATA describing each column's wire type, flags, base
 * table and name, then, when browse information is on, TABNAME and COLINFO built from the columns'
 * base tables, then one ROW token per row. The wire type of each column is chosen once, before
 * anything is written, and the same type is used for its metadata and for every value of that
 * column, so the two agree. The length-led tokens reserve a two-byte length and patch it once
 * their body is complete.
 */
#include "platform/sql/sim/tds/TdsResultSet.h"

#include "platform/core/Strings.h"
#include "platform/sql/sim/tds/TdsTypes.h"

#include <algorithm>

namespace tarnwick::sql::sim::tds {

namespace {

constexpr std::uint8_t TokenColMetadata = 0x81;
constexpr std::uint8_t TokenTabName = 0xA4;
constexpr std::uint8_t TokenColInfo = 0xA5;
constexpr std::uint8_t TokenRow = 0xD1;

// Column flag bits of COLMETADATA; WriteResultSet combines them per column from its base table,
// identity and key state.
constexpr std::uint16_t FlagNullable = 0x0001;
constexpr std::uint16_t FlagUpdateable = 0x0008;
constexpr std::uint16_t FlagIdentity = 0x0010;
constexpr std::uint16_t FlagComputed = 0x0020;
constexpr std::uint16_t FlagKey = 0x4000;

// COLINFO status bits: expression for a column with no base table, key for a key column of a base
// table.
constexpr std::uint8_t ColInfoExpression = 0x04;
constexpr std::uint8_t ColInfoKey = 0x08;

// "db.dbo.table" as its parts.
std::vector<std::string> TableParts(const std::string& table)
{
    std::vector<std::string> parts;
    // A column without a base table yields no parts at all, not one empty part.
    if (table.empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = table.find('.', start);
        // With no further dot the rest of the text is taken, so "db.dbo.t" yields "db", "dbo",
        // "t", and "t" alone yields one part.
        parts.push_back(table.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// The distinct base tables of the columns, in order of first use.
std::vector<std::string> BaseTables(const std::vector<TColumnInfo>& columns)
{
    std::vector<std::string> tables;
    for (const auto& column : columns) {
        if (column.BaseTable.empty()) continue;
        // Compared with SameText; the first spelling met is the one kept, and its position fixes
        // the table number that COLINFO uses.
        if (std::none_of(tables.begin(), tables.end(),
                         [&](const std::string& table) { return SameText(table, column.BaseTable); }))
            tables.push_back(column.BaseTable);
    }
    return tables;
}

void WriteBrowseInformation(TTdsWriter& out, const std::vector<TColumnInfo>& columns)
{
    const std::vector<std::string> tables = BaseTables(columns);
    // With no base table among the columns, neither TABNAME nor COLINFO is written.
    if (tables.empty()) return;
    out.U8(TokenTabName);
    // Position of the two-byte length slot, filled in once every table name is written.
    const std::size_t tabLength = out.Size();
    out.U16(0);
    for (const auto& table : tables) {
        const std::vector<std::string> parts = TableParts(table);
        out.U8(static_cast<std::uint8_t>(parts.size()));
        for (const auto& part : parts) out.UsVarChar(part);
    }
    // The length counts only the body, hence minus the two bytes of the length itself.
    out.PatchU16(tabLength, static_cast<std::uint16_t>(out.Size() - tabLength - 2));

    out.U8(TokenColInfo);
    const std::size_t colLength = out.Size();
    out.U16(0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TColumnInfo& column = columns[i];
        // Table numbers are 1-based positions in tables; 0 means the column has no base table.
        std::uint8_t table = 0;
        for (std::size_t t = 0; t < tables.size(); ++t)
            if (!column.BaseTable.empty() && SameText(tables[t], column.BaseTable))
                table = static_cast<std::uint8_t>(t + 1);
        out.U8(static_cast<std::uint8_t>(i + 1));
        out.U8(table);
        // For columns Id (key of dbo.T) and Total (computed): Id writes 1, 1, key; Total writes 2,
        // 0, expression.
        out.U8(table == 0 ? ColInfoExpression : column.IsKey ? ColInfoKey : 0);
    }
    out.PatchU16(colLength, static_cast<std::uint16_t>(out.Size() - colLength - 2));
}

} // namespace

void WriteResultSet(TTdsWriter& out, const TRowSet& rows, bool browseInformation)
{
    // Types come first because COLMETADATA and every ROW must use the same type per column.
    std::vector<TWireType> types;
    for (std::size_t i = 0; i < rows.Columns.size(); ++i)
        types.push_back(WireTypeOf(rows.Columns[i], rows.Rows, i));

    out.U8(TokenColMetadata);
    out.U16(static_cast<std::uint16_t>(rows.Columns.size()));
    for (std::size_t i = 0; i < rows.Columns.size(); ++i) {
        const TColumnInfo& column = rows.Columns[i];
        // Every column is nullable; a plain column of a table is also updateable, an identity
        // column is marked identity but not updateable, a column without a base table is computed.
        std::uint16_t flags = FlagNullable;
        if (column.BaseTable.empty())
            flags |= FlagComputed;
        else if (!column.IsIdentity)
            flags |= FlagUpdateable;
        if (column.IsIdentity) flags |= FlagIdentity;
        // The key flag is sent only with browse information, matching the key status in COLINFO.
        if (browseInformation && column.IsKey) flags |= FlagKey;
        out.U32(0); // user type
        out.U16(flags);
        WriteTypeInfo(out, types[i], TableParts(column.BaseTable));
        out.BVarChar(column.Name);
    }
    if (browseInformation) WriteBrowseInformation(out, rows.Columns);
    for (const auto& row : rows.Rows) {
        out.U8(TokenRow);
        // Each value is written in the wire type chosen for its column above.
        for (std::size_t i = 0; i < row.size(); ++i) WriteValue(out, types[i], row[i]);
    }
}

} // namespace tarnwick::sql::sim::tds

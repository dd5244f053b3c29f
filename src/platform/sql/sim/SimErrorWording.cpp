/*
 * Turns SQLite error messages into SQL Server's wording by matching known prefixes and pulling the
 * object name out of the rest. StatementErrorText handles a missing table separately: it scans the
 * statement's tokens for the dotted name that refers to that table and reports it as written. Any
 * other message falls through to ServerText.
 */
#include "platform/sql/sim/SimErrorWording.h"

#include "platform/core/Strings.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/TokenReading.h"

namespace tarnwick::sql::sim {

std::string ServerText(const std::string& sqliteText)
{
    auto after = [&sqliteText](std::string_view prefix) {
        // Drops the prefix and a leading "main." schema: "no such table: main.Orders" gives
        // "Orders".
        std::string name = sqliteText.substr(prefix.size());
        if (StartsText("main.", name)) name.erase(0, 5);
        return name;
    };
    if (StartsText("no such table: ", sqliteText)) return InvalidObjectText(after("no such table: "));
    if (StartsText("no such column: ", sqliteText)) return InvalidColumnText(after("no such column: "));
    if (StartsText("near \"", sqliteText)) {
        // The quoted text starts after the quote at index 5: 'near "FROM": syntax error' gives
        // FROM. Without a closing quote, everything after the opening one is used.
        const std::size_t close = sqliteText.find('"', 6);
        return SyntaxErrorText(
            sqliteText.substr(6, close == std::string::npos ? std::string::npos : close - 6));
    }
    if (StartsText("UNIQUE constraint failed: ", sqliteText)) {
        std::string table = after("UNIQUE constraint failed: ");
        // "UNIQUE constraint failed: Orders.Id" keeps only "Orders", so the message names
        // PK_Orders, whichever columns clashed.
        table = table.substr(0, table.find('.'));
        return "Violation of PRIMARY KEY constraint 'PK_" + table +
               "'. Cannot insert duplicate key in object 'dbo." + table + "'.";
    }
    if (StartsText("NOT NULL constraint failed: ", sqliteText)) {
        const std::string column = after("NOT NULL constraint failed: ");
        // "NOT NULL constraint failed: Orders.Name" gives column 'Name' in table 'Orders'.
        const std::size_t dot = column.find('.');
        return "Cannot insert the value NULL into column '" + column.substr(dot + 1) + "', table '" +
               column.substr(0, dot) + "'; column does not allow nulls. INSERT fails.";
    }
    return sqliteText;
}

std::string StatementErrorText(const std::string& sqliteText, const std::vector<TToken>& tokens)
{
    const std::string prefix = "no such table: ";
    // Only a missing table needs the statement's tokens; every other message goes straight to
    // ServerText.
    if (!StartsText(prefix, sqliteText)) return ServerText(sqliteText);
    std::string table = sqliteText.substr(prefix.size());
    std::string database;
    // "TaxData3.KQ01" splits into database "TaxData3" and table "KQ01"; with no dot the database
    // stays empty.
    if (const std::size_t dot = table.find('.'); dot != std::string::npos) {
        database = table.substr(0, dot);
        table.erase(0, dot + 1);
    }
    for (std::size_t i = 0; i < tokens.size();) {
        const std::size_t start = i;
        const std::vector<std::string> parts = ReadDottedName(tokens, i);
        // ReadDottedName advances i past a name; when it read nothing, one token is skipped so the
        // loop still moves on.
        if (i == start) {
            ++i;
            continue;
        }
        // An unqualified or "main" table matches a name with any prefix. Otherwise the written
        // name needs three or more parts and must start with that database, as in
        // TaxData3.dbo.KQ01.
        const bool sameDatabase = database.empty() || SameText(database, "main") ||
                                  (parts.size() >= 3 && SameText(parts[0], database));
        if (!SameText(parts.back(), table) || !sameDatabase) continue;
        // The parts are joined again with dots, keeping the statement's own spelling and case.
        std::string written = parts.front();
        for (std::size_t p = 1; p < parts.size(); ++p) written += "." + parts[p];
        return InvalidObjectText(written);
    }
    // If no written name matches, the plain wording is used.
    return ServerText(sqliteText);
}

} // namespace tarnwick::sql::sim

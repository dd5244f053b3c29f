#pragma once

#include "platform/sql/sim/TsqlLexer.h"

#include <string>
#include <vector>

// SQLite's failures in SQL Server's words (SimErrors.h): missing tables and columns, syntax
// errors, duplicate keys and NULLs; any other text stays as SQLite gave it.
namespace tarnwick::sql::sim {

std::string ServerText(const std::string& sqliteText);

// The same for a failure of the statement of these tokens, which names a missing table as
// the statement wrote it ("TaxData3.dbo.KQ01") where SQLite gives "TaxData3.KQ01".
std::string StatementErrorText(const std::string& sqliteText, const std::vector<TToken>& tokens);

} // namespace tarnwick::sql::sim

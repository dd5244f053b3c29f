#pragma once

#include "platform/sql/sim/TsqlLexer.h"

#include <vector>

// SQL Server compiles a whole batch before it runs any of it, so a word the grammar does not
// expect (a "GO" line sent to the server, a stray word after a USE, PRINT or ALTER DATABASE,
// a statement that starts with none) fails the batch with nothing done.
namespace tarnwick::sql::sim {

// Raises EOleException with the server's syntax error text.
void CheckBatchSyntax(const std::vector<TStatement>& statements);

} // namespace tarnwick::sql::sim

#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/Sqlite.h"

// A statement's result as the server gives it: each column with its server type (SimValues.h)
// and, for a column read straight from a table, the base table and whether the column is
// part of its key or an identity column; then every row.
namespace tarnwick::sql::sim {

// Steps the statement to its end; a statement without columns gives an empty result.
TRowSet ReadRowSet(TSqliteStatement& statement);

} // namespace tarnwick::sql::sim

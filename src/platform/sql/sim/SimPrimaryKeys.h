#pragma once

#include "platform/sql/sim/SimProcedures.h"

#include <string>
#include <vector>

namespace tarnwick::sql::sim {

// sp_pkeys table_name [, table_owner [, table_qualifier]]: the table's primary key columns
// in key order ("TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ",
// "PK_NAME"), as ODBC drivers ask for them. A table that does not exist has none.
TRowSet PrimaryKeys(const TProcedureContext& context, const std::vector<std::string>& arguments);

} // namespace tarnwick::sql::sim

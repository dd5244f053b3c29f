#pragma once

#include "platform/sql/Driver.h"

#include <sql.h>

#include <map>
#include <string>
#include <vector>

namespace tarnwick::sql::odbc {

// The primary key columns of base tables, asked of the server once per table and session
// (SQLPrimaryKeys): FreeTDS reads the key flags of browse information but does not pass them
// on, and query objects find an edited row by its key.
class TOdbcKeyColumns {
public:
    // Marks the columns of the rows that belong to their base table's key.
    void Mark(SQLHDBC connection, std::vector<TColumnInfo>& columns);

private:
    const std::vector<std::string>& KeysOf(SQLHDBC connection, const std::string& baseTable);

    std::map<std::string, std::vector<std::string>> keys_;
};

} // namespace tarnwick::sql::odbc

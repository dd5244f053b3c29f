#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/tds/TdsWire.h"

// A result set on the wire: COLMETADATA, then (when the client asked for browse
// information with SET NO_BROWSETABLE ON) TABNAME and COLINFO naming each column's base
// table and key columns, then one ROW per row.
namespace tarnwick::sql::sim::tds {

void WriteResultSet(TTdsWriter& out, const TRowSet& rows, bool browseInformation);

} // namespace tarnwick::sql::sim::tds

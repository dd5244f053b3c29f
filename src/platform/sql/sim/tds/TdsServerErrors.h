#pragma once

#include "platform/sql/sim/tds/TdsTokens.h"

#include <string>

// The simulator words its failures as SQL Server does; on the wire an error also carries
// SQL Server's number, state and severity for that text.
namespace tarnwick::sql::sim::tds {

TServerMessage ServerErrorFor(const std::string& text, const std::string& serverName);

} // namespace tarnwick::sql::sim::tds

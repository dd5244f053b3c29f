#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/tds/TdsRequests.h"

#include <string>
#include <vector>

// sp_executesql and its kin send a statement with named parameters ("@P1") beside their
// declarations ("@P1 nvarchar(4000),@P2 int") and values. The simulator takes "?" markers
// bound in order, so each use of a declared name becomes a marker with that value.
namespace tarnwick::sql::sim::tds {

struct TBoundStatement {
    std::string Sql;
    std::vector<TParameter> Params;
};

// values: the call's parameters after the statement and declarations, by name or in the
// order of the declarations. A declared parameter without a value is an error, as on the
// server.
TBoundStatement BindNamedParameters(const std::string& statement, const std::string& declarations,
                                    const std::vector<TRpcParameter>& values);

// A call of a procedure by name as the batch the simulator runs: "EXEC name value, ...".
std::string ProcedureCallText(const TRpcCall& call);

} // namespace tarnwick::sql::sim::tds

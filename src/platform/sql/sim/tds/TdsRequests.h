#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/tds/TdsWire.h"

#include <cstdint>
#include <string>
#include <vector>

// The requests a logged-in client sends: a SQL batch (its text), remote procedure calls
// (a procedure by name or by the number of a system procedure, with typed parameters) and
// transaction manager requests. From TDS 7.2 each starts with the ALL_HEADERS block.
namespace tarnwick::sql::sim::tds {

std::string ParseSqlBatch(TBytesView payload);

// The system procedures a client may call by number.
enum class TSystemProcedure : std::uint16_t {
    None = 0,
    ExecuteSql = 10, // sp_executesql
    Prepare = 11,    // sp_prepare
    Execute = 12,    // sp_execute
    PrepExec = 13,   // sp_prepexec
    Unprepare = 15,  // sp_unprepare
};

struct TRpcParameter {
    std::string Name; // "@name", empty for a positional value
    bool Output = false;
    TParameter Value;
};

struct TRpcCall {
    std::string ProcedureName; // when called by name
    TSystemProcedure Procedure = TSystemProcedure::None;
    std::uint16_t ProcedureId = 0;
    std::vector<TRpcParameter> Parameters;
};

// Every call of the request, in order. More parameters or calls than the server takes raise
// EOleException (an answer for the client).
std::vector<TRpcCall> ParseRpc(TBytesView payload);

enum class TTransactionRequest : std::uint16_t {
    GetDtcAddress = 0,
    Propagate = 1,
    Begin = 5,
    Promote = 6,
    Commit = 7,
    Rollback = 8,
    Save = 9,
};

struct TTransactionManagerCall {
    TTransactionRequest Request = TTransactionRequest::Begin;
    // A commit or rollback that starts a new transaction at once.
    bool BeginNext = false;
};

TTransactionManagerCall ParseTransactionManager(TBytesView payload);

} // namespace tarnwick::sql::sim::tds

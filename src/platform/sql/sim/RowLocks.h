#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/Sqlite.h"
#include "platform/sql/sim/TsqlLexer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The row locks live suite applications hold (TRowLock in SimControls.h), as a statement
// meets them: a SELECT that reads a locked table without a dirty read, and an UPDATE or
// DELETE whose rows include a locked one, wait.
namespace tarnwick::sql::sim {

struct TLockedAccess {
    const TStatement& Statement;
    const std::vector<TParameter>& Params; // the statement's own, in marker order
    std::string CurrentDatabase;           // where names without a database are read
    std::string TargetDatabase;            // the database the statement reads or changes
    bool DirtyRead = false;                // NOLOCK, READUNCOMMITTED or the session's isolation
    // Asked while waiting; true ends the wait as a timeout (the client cancelled).
    std::function<bool()> Cancelled;
};

// Returns when no lock stands in the way; else waits the command timeout when the server's
// settings ask for real waits, and raises the server's timeout text.
void AwaitRowLocks(TSqliteDb& db, const std::filesystem::path& server, const TLockedAccess& access,
                   int commandTimeout);

} // namespace tarnwick::sql::sim

#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/SimCatalog.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimLogins.h"
#include "platform/sql/sim/Sqlite.h"
#include "platform/sql/sim/TsqlLexer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick::sql::sim {

// Every result set of a batch, for the shell; the driver boundary hands on the first.
struct TBatchOutcome {
    std::vector<TRowSet> Sets;
    long long RowsAffected = -1;
    // What PRINT statements printed, in order.
    std::vector<std::string> Messages;
};

// One connection to a simulated server: the current database opened as SQLite's main
// database, others attached when a statement names them. Statements run one by one; the
// first error ends the batch (statements before it keep their effect), except a stray word
// after a USE, PRINT or ALTER DATABASE, or a statement that starts with none, which fails
// the batch before anything runs.
class TSimSession : public ISession {
public:
    TSimSession(const std::filesystem::path& server, const TSimLogin& login, const TConnectParams& params,
                const TSimDatabase& database);
    ~TSimSession() override;

    TBatchResult Execute(const std::string& sql, const std::vector<TParameter>& params,
                         int commandTimeout) override;
    // logged false keeps a driver's own catalog look-ups (sp_pkeys) out of the statement log,
    // which records what clients run.
    TBatchOutcome ExecuteAll(const std::string& sql, const std::vector<TParameter>& params,
                             int commandTimeout, bool logged = true);
    // Sent as the statement the production driver sends for it, when the level changes.
    void SetIsolationLevel(TIsolationLevel level) override;
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;

    // Asked while a statement waits for a row lock; true ends the wait as a timeout would
    // (the client cancelled the batch).
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }

    const std::string& Database() const { return database_.Name; }
    int SessionId() const { return sessionId_; }

private:
    struct TBatchState;
    void Log(const std::string& kind, const std::string& text) const;
    void RunStatement(const TStatement& statement, TBatchState& state, bool first);
    std::string PrintText(const std::vector<TToken>& tokens);
    void RunSqlite(const TStatement& statement, TBatchState& state, std::vector<TParameter> params);
    void Use(const std::string& name);
    TSqliteDb Open(const TSimDatabase& database) const;
    void Attach(const std::string& name);
    void SetOption(const std::vector<TToken>& tokens);
    void AlterDatabase(const std::vector<TToken>& tokens);
    void CheckWritable(const std::string& database);
    void Begin();
    void EndTransaction(const char* statement, const char* kind);

    std::filesystem::path server_;
    TSimLogin login_;
    std::string application_;
    std::string serverName_;
    TSimCatalog catalog_;
    TSimDatabase database_;
    TSqliteDb db_;
    TStringList attached_;
    TIsolationLevel isolation_ = TIsolationLevel::ReadCommitted;
    TIsolationLevel driverIsolation_ = TIsolationLevel::ReadCommitted;
    bool inTransaction_ = false;
    int sessionId_ = 0;
    std::function<bool()> cancelCheck_;
};

} // namespace tarnwick::sql::sim

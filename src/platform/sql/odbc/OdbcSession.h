#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/odbc/OdbcHandles.h"
#include "platform/sql/odbc/OdbcKeyColumns.h"

#include <memory>

namespace tarnwick::sql::odbc {

// One open ODBC connection. Closing rolls back a transaction still open, as the server would
// when the connection drops, then disconnects.
class TOdbcSession : public ISession {
public:
    TOdbcSession(std::shared_ptr<TOdbcEnvironment> environment, TOdbcHandle<SQL_HANDLE_DBC> connection);
    ~TOdbcSession() override;
    TOdbcSession(const TOdbcSession&) = delete;
    TOdbcSession& operator=(const TOdbcSession&) = delete;

    TBatchResult Execute(const std::string& sql, const std::vector<TParameter>& params,
                         int commandTimeout) override;
    void SetIsolationLevel(TIsolationLevel level) override;
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    void EndTransaction(SQLSMALLINT completion);
    // Raises the handle's error; a lost connection's reads as one the error handling knows.
    void Check(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle) const;
    bool ConnectionDead() const;
    void SetAutoCommit(bool on);

    // Declared first so the environment is released last.
    std::shared_ptr<TOdbcEnvironment> environment_;
    TOdbcHandle<SQL_HANDLE_DBC> connection_;
    TOdbcKeyColumns keyColumns_;
    bool inTransaction_ = false;
};

} // namespace tarnwick::sql::odbc

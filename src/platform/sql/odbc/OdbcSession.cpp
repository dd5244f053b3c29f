/*
 * Runs statements and transactions on one ODBC connection. Execute allocates a statement for each
 * call, binds the parameters and runs the batch. It walks every result, keeping the first row set
 * and the last known row count, then marks the key columns of the kept rows. Transactions switch
 * autocommit off on begin and back on after a commit or rollback; inTransaction_ tracks this, and
 * the destructor checks it to roll back before disconnecting. Results of calls made through the
 * session's Check are reworded as a lost connection when the driver reports the connection dead.
 */
#include "platform/sql/odbc/OdbcSession.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/odbc/OdbcParameters.h"
#include "platform/sql/odbc/OdbcRowSet.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::sql::odbc {

namespace {

// ODBC passes integer attributes in the pointer argument.
SQLPOINTER IntegerAttribute(std::uintptr_t value) { return reinterpret_cast<SQLPOINTER>(value); }

SQLUINTEGER IsolationOf(TIsolationLevel level)
{
    switch (level) {
    case TIsolationLevel::ReadUncommitted:
        return SQL_TXN_READ_UNCOMMITTED;
    case TIsolationLevel::Serializable:
        return SQL_TXN_SERIALIZABLE;
    // Any level not listed above maps to read committed.
    default:
        return SQL_TXN_READ_COMMITTED;
    }
}

} // namespace

TOdbcSession::TOdbcSession(std::shared_ptr<TOdbcEnvironment> environment,
                           TOdbcHandle<SQL_HANDLE_DBC> connection)
    : environment_(std::move(environment)), connection_(std::move(connection))
{
}

TOdbcSession::~TOdbcSession()
{
    // A connection with an open transaction refuses to disconnect; failures here have no one
    // to report to, and the handle is freed regardless.
    if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, connection_.Get(), SQL_ROLLBACK);
    SQLDisconnect(connection_.Get());
}

TBatchResult TOdbcSession::Execute(const std::string& sql, const std::vector<TParameter>& params,
                                   int commandTimeout)
{
    auto statement = AllocateHandle<SQL_HANDLE_STMT>(SQL_HANDLE_DBC, connection_.Get());
    SQLHSTMT handle = statement.Get();
    // Errors go through the session's Check, so a connection that died under the call is reported
    // as lost.
    const auto check = [this, handle](SQLRETURN result) { Check(result, SQL_HANDLE_STMT, handle); };
    check(SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT,
                         IntegerAttribute(static_cast<std::uintptr_t>(std::max(commandTimeout, 0))), 0));
    // The bound parameters live until Execute returns, so their buffers outlast SQLExecDirectW and
    // the reading of results.
    const TOdbcParameters bound(handle, params);
    std::u16string text = Utf16FromAnsi(sql);
    const SQLRETURN executed = SQLExecDirectW(handle, reinterpret_cast<SQLWCHAR*>(text.data()),
                                              static_cast<SQLINTEGER>(text.size()));
    // No data is the answer of a statement that touched no rows, not a failure.
    if (executed != SQL_NO_DATA) check(executed);

    TBatchResult result;
    for (;;) {
        SQLSMALLINT columns = 0;
        check(SQLNumResultCols(handle, &columns));
        if (columns > 0) {
            // Only the first result that has columns is read; SQLMoreResults discards any later
            // row sets.
            if (!result.Rows) result.Rows = ReadRowSet(handle, columns);
        } else {
            SQLLEN count = -1;
            check(SQLRowCount(handle, &count));
            // A count of -1 means the driver does not know it. Each known count overwrites the one
            // before, so the last statement's count wins.
            if (count >= 0) result.RowsAffected = count;
        }
        const SQLRETURN more = SQLMoreResults(handle);
        // SQL_NO_DATA here means no result is left; other failures raise through check.
        if (more == SQL_NO_DATA) break;
        check(more);
    }
    // Asked once the batch's results are all read: the connection serves one request at a time.
    if (result.Rows) keyColumns_.Mark(connection_.Get(), result.Rows->Columns);
    return result;
}

void TOdbcSession::Check(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle) const
{
    try {
        CheckOdbc(result, handleType, handle);
    } catch (const EOleException& error) {
        // FreeTDS words a connection that died under a call as "Unknown error", or gives no
        // words at all.
        if (!ConnectionDead()) throw;
        throw EOleException(LostConnectionMessage(error.Message()));
    }
}

bool TOdbcSession::ConnectionDead() const
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    // If the attribute cannot be read, the connection counts as alive and the original error is
    // rethrown unchanged.
    return SQL_SUCCEEDED(
               SQLGetConnectAttrW(connection_.Get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

void TOdbcSession::SetIsolationLevel(TIsolationLevel level)
{
    Check(SQLSetConnectAttrW(connection_.Get(), SQL_ATTR_TXN_ISOLATION, IntegerAttribute(IsolationOf(level)),
                             0),
          SQL_HANDLE_DBC, connection_.Get());
}

void TOdbcSession::BeginTransaction()
{
    // Transactions do not nest: a second begin is refused before any attribute changes.
    if (inTransaction_) throw EOleException("Only one transaction can be active on this session.");
    SetAutoCommit(false);
    // The flag is set only after autocommit is off, so a failed switch leaves the session outside
    // a transaction.
    inTransaction_ = true;
}

void TOdbcSession::Commit() { EndTransaction(SQL_COMMIT); }

void TOdbcSession::Rollback() { EndTransaction(SQL_ROLLBACK); }

void TOdbcSession::EndTransaction(SQLSMALLINT completion)
{
    if (!inTransaction_) throw EOleException("No transaction is active.");
    // If the commit or rollback fails, the flag stays set and autocommit stays off, so the
    // transaction can still be ended by another call.
    Check(SQLEndTran(SQL_HANDLE_DBC, connection_.Get(), completion), SQL_HANDLE_DBC, connection_.Get());
    inTransaction_ = false;
    SetAutoCommit(true);
}

void TOdbcSession::SetAutoCommit(bool on)
{
    const std::uintptr_t value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    Check(SQLSetConnectAttrW(connection_.Get(), SQL_ATTR_AUTOCOMMIT, IntegerAttribute(value), 0),
          SQL_HANDLE_DBC, connection_.Get());
}

} // namespace tarnwick::sql::odbc

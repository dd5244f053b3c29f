/*
 * Wraps the base connection so that commands and queries that fail rethrow their error with the
 * connection's Name and the command text added. The recordset helpers all go through
 * ExecuteRecordset. OpenRecordset answers empty SQL with an empty recordset. HasRows and GetScalar
 * read its Eof/Bof state and first field, and the typed getters convert that value, with a default
 * for null. Queries made here are bound to this connection; they lock optimistically unless a
 * read-only one is asked for.
 */
#include "db/VexholmADOConnection.h"

#include "db/ConnectionQuery.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/ValueConversion.h"

namespace tarnwick {

// At read uncommitted, AddIsolationDirective leaves command text alone; any other level makes it
// prefix the directive.
TVexholmADOConnection::TVexholmADOConnection() { IsolationLevel = sql::TIsolationLevel::ReadUncommitted; }

// The same error goes on with the connection's name and the command after the provider's
// text, so its class survives and lost-connection checks on the message's start still work.
template <typename Run> auto TVexholmADOConnection::Annotated(const std::string& commandText, Run run)
{
    try {
        return run();
    } catch (Exception& error) {
        // Gives "<provider text>\r\n\r\n<Name>: <command>", so the provider's text still starts
        // the message.
        error.SetMessage(error.Message() + "\r\n\r\n" + Name + ": " + commandText);
        // A bare throw rethrows the same object with its new message, keeping its dynamic type
        // rather than a sliced copy.
        throw;
    }
}

long long TVexholmADOConnection::ExecuteCommand(const std::string& commandText)
{
    return Annotated(commandText, [&] { return Execute(commandText); });
}

sql::TRecordsetPtr TVexholmADOConnection::ExecuteRecordset(const std::string& commandText)
{
    return Annotated(commandText, [&] { return sql::TADOConnection::ExecuteRecordset(commandText); });
}

long long TVexholmADOConnection::ExecSQL(const std::string& sql) { return ExecuteCommand(sql); }

sql::TRecordsetPtr TVexholmADOConnection::OpenRecordset(const std::string& sql)
{
    // Empty SQL never reaches the server: the fresh empty recordset makes HasRows false and
    // GetScalar return a default value.
    if (sql.empty()) return std::make_shared<sql::TRecordset>();
    return ExecuteRecordset(sql);
}

bool TVexholmADOConnection::HasRows(const std::string& sql)
{
    const sql::TRecordsetPtr rows = OpenRecordset(sql);
    // Only Eof and Bof both true means no rows; every other state counts as rows.
    return !(rows->Eof() && rows->Bof());
}

sql::TValue TVexholmADOConnection::GetScalar(const std::string& sql)
{
    const sql::TRecordsetPtr rows = OpenRecordset(sql);
    // No row gives a default-constructed value, which the typed getters below test with IsNull.
    if (rows->Eof() && rows->Bof()) return {};
    // Only the first field of the first row is read; further rows and columns are ignored.
    return rows->Fields(0).Value();
}

int TVexholmADOConnection::GetScalarInteger(const std::string& sql, int defaultValue)
{
    const sql::TValue value = GetScalar(sql);
    if (sql::IsNull(value)) return defaultValue;
    // Only the conversion is inside this try; errors from GetScalar already carry their annotation
    // from Annotated.
    try {
        return sql::ValueToInt(value);
    } catch (EConvertError& error) {
        // The failing value is added in parentheses, e.g. "\r\n\t(abc)\r\n\t<Name>: <sql>" when
        // text is not a number.
        error.SetMessage(error.Message() + "\r\n\t(" + sql::ValueToString(value) + ")\r\n\t" + Name + ": " +
                         sql);
        throw;
    } catch (Exception& error) {
        error.SetMessage(error.Message() + "\r\n\t" + Name + ": " + sql);
        throw;
    }
}

std::string TVexholmADOConnection::GetScalarString(const std::string& sql)
{
    const sql::TValue value = GetScalar(sql);
    // Null and empty text both come back as an empty string.
    return sql::IsNull(value) ? std::string() : sql::ValueToString(value);
}

void TVexholmADOConnection::GetStringList(TStringList& list, const std::string& sql)
{
    // Cleared first, so the list holds only this query's rows and stays empty if opening the query
    // throws.
    list.clear();
    const std::unique_ptr<sql::TADOQuery> query = OpenReadOnlyQuery(*this, sql);
    for (; !query->Eof(); query->Next()) list.push_back(query->Fields(0).AsString());
}

std::unique_ptr<sql::TADOQuery> TVexholmADOConnection::NewQuery()
{
    try {
        auto query = std::make_unique<sql::TADOQuery>();
        query->SetConnection(this);
        query->LockType = sql::TLockType::Optimistic;
        return query;
    } catch (const std::exception&) {
        // A failure to build or bind the query gives nullptr instead of an exception, so callers
        // must check.
        return nullptr;
    }
}

std::unique_ptr<sql::TADOQuery> TVexholmADOConnection::NewReadOnlyQuery()
{
    std::unique_ptr<sql::TADOQuery> query = NewQuery();
    // The lock is changed only when a query was made; nullptr passes through.
    if (query) query->LockType = sql::TLockType::ReadOnly;
    return query;
}

void TVexholmADOConnection::AddIsolationDirective(std::string& commandText) const
{
    if (IsolationLevel == sql::TIsolationLevel::ReadUncommitted) return;
    // The directive goes on its own line before the command: "<directive>\r\n<command>".
    commandText = std::string(IsolationDirective) + "\r\n" + commandText;
}

void TVexholmADOConnection::ApplyIsolationDirective()
{
    // Runs the directive as a separate statement only when OverrideIsolationDirective is set; the
    // recordset is discarded.
    if (OverrideIsolationDirective) ExecuteRecordset(IsolationDirective);
}

} // namespace tarnwick

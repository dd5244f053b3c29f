/*
 * Thin owning wrappers over the SQLite C API: TSqliteDb holds a connection closed with
 * sqlite3_close_v2, and TSqliteStatement holds a prepared statement finalized by its deleter.
 * Failures become ESqliteError carrying SQLite's message and, where available, its result code.
 * Each connection is opened in WAL mode with a 10-second busy timeout and the simulator's SQL
 * functions registered, so statements prepared on it can call them.
 */
#include "platform/sql/sim/Sqlite.h"

#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SqlFunctions.h"

#include <sqlite3.h>

namespace tarnwick::sql::sim {

void TSqliteDb::TClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

TSqliteDb::TSqliteDb(const std::filesystem::path& file, bool create)
{
    // With create false the file must already exist. FULLMUTEX serialises use of the connection
    // across threads.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &opened, flags, nullptr);
    // A failed open still hands out a handle (it carries the error), to be closed like any other.
    db_.reset(opened);
    // A null handle happens only when SQLite could not allocate one; otherwise the message is read
    // from the failed handle.
    if (result != SQLITE_OK) throw ESqliteError(db_ ? ErrorText() : "out of memory");
    // A locked database is retried for up to 10000 ms before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(Handle(), 10000);
    // With extended codes off, the codes carried by ESqliteError are primary result codes.
    sqlite3_extended_result_codes(Handle(), 0);
    // WAL lets readers in other connections and processes go on while one connection writes.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    RegisterSqlFunctions(Handle());
}

void TSqliteDb::Exec(const std::string& sql)
{
    char* error = nullptr;
    // sqlite3_exec runs every statement in sql. Its own error text is preferred over the
    // connection's and is freed before throwing.
    if (sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : ErrorText();
        sqlite3_free(error);
        throw ESqliteError(text, sqlite3_errcode(Handle()));
    }
}

// Rows changed by the connection's most recent INSERT, UPDATE or DELETE.
long long TSqliteDb::Changes() const { return sqlite3_changes64(Handle()); }
long long TSqliteDb::LastInsertId() const { return sqlite3_last_insert_rowid(Handle()); }
std::string TSqliteDb::ErrorText() const { return sqlite3_errmsg(Handle()); }

void TSqliteStatement::TFinalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

TSqliteStatement::TSqliteStatement(TSqliteDb& db, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    const int result =
        sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr);
    statement_.reset(prepared);
    if (result != SQLITE_OK) throw ESqliteError(db.ErrorText(), sqlite3_errcode(db.Handle()));
    // SQL holding only whitespace or comments prepares with SQLITE_OK and a null statement, which
    // is treated as an error.
    if (!statement_) throw ESqliteError("empty statement");
}

int TSqliteStatement::ParameterCount() const { return sqlite3_bind_parameter_count(Handle()); }

void TSqliteStatement::BindText(int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away after the
    // call.
    sqlite3_bind_text(Handle(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void TSqliteStatement::BindInt(int index, long long value) { sqlite3_bind_int64(Handle(), index, value); }

void TSqliteStatement::Bind(int index, const TParameter& parameter)
{
    const TValue& value = parameter.Value;
    // A null value binds as NULL whatever the declared type.
    if (IsNull(value)) {
        sqlite3_bind_null(Handle(), index);
        return;
    }
    switch (parameter.Type) {
    case TParamType::Integer:
        BindInt(index, ValueToInt64(value));
        break;
    case TParamType::Boolean:
        BindInt(index, ValueToBoolean(value) ? 1 : 0);
        break;
    case TParamType::Float:
        sqlite3_bind_double(Handle(), index, ValueToFloat(value));
        break;
    case TParamType::DateTime:
        // Date-times are stored as ISO text.
        BindText(index, IsoDateTimeText(ValueToDateTime(value)));
        break;
    case TParamType::Bytes: {
        const TBytes bytes = ValueToBytes(value);
        sqlite3_bind_blob(Handle(), index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case TParamType::Text:
    case TParamType::LargeText:
        BindText(index, ValueToString(value));
        break;
    }
}

bool TSqliteStatement::Step()
{
    const int result = sqlite3_step(Handle());
    // Answers true for each row and false once the statement is done; any other result throws with
    // the connection's message.
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw ESqliteError(sqlite3_errmsg(sqlite3_db_handle(Handle())), result);
}

int TSqliteStatement::ColumnCount() const { return sqlite3_column_count(Handle()); }
bool TSqliteStatement::ReadOnly() const { return sqlite3_stmt_readonly(Handle()) != 0; }

std::string TSqliteStatement::ColumnText(int column) const
{
    // Reading through the blob accessor with an explicit length keeps embedded zero bytes. A NULL
    // column reads as an empty string, the same as empty text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(Handle(), column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(Handle(), column)))
                : std::string();
}

long long TSqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(Handle(), column); }
bool TSqliteStatement::ColumnIsNull(int column) const
{
    // The only way to tell NULL apart, since ColumnText and ColumnInt answer empty and 0 for it.
    return sqlite3_column_type(Handle(), column) == SQLITE_NULL;
}

} // namespace tarnwick::sql::sim

/*
 * Runs T-SQL batches for one simulated connection on top of SQLite. ExecuteAll logs the batch,
 * fails it when the server is stopped or an injected failure matches, splits and syntax-checks it,
 * then gives each statement to RunStatement. RunStatement handles session commands, backup and
 * restore, CREATE DATABASE and procedure calls itself, and passes data statements to RunSqlite for
 * translation and execution. Positional parameters are consumed across a batch's statements in
 * order through TBatchState. Transaction state, attached databases and the isolation level are
 * kept in the object, and the session is registered in the process list for its lifetime.
 */
#include "platform/sql/sim/SimSession.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/os/MachineIdentity.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/BatchSyntax.h"
#include "platform/sql/sim/InjectedFailures.h"
#include "platform/sql/sim/RowLocks.h"
#include "platform/sql/sim/RowSetReader.h"
#include "platform/sql/sim/SimErrorWording.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/SimLog.h"
#include "platform/sql/sim/SimProcedures.h"
#include "platform/sql/sim/SimProcessList.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SystemViews.h"
#include "platform/sql/sim/TokenReading.h"
#include "platform/sql/sim/TsqlTranslator.h"

#include <unistd.h>

namespace tarnwick::sql::sim {

namespace {

// Shared by the log entries and the session registry.
std::string TimeStamp() { return IsoDateTimeText(Now()); }

// What SERVERPROPERTY('ServerName') answers: the server's setting, else the name connected to.
std::string ServerNameOf(const std::filesystem::path& server, const TConnectParams& params)
{
    const std::string name = ReadSettings(server).ServerName;
    // For example, an empty setting and a Server of " srv1 " answer "SRV1".
    return name.empty() ? UpperCase(Trim(params.Server)) : name;
}

} // namespace

// Per-batch state. Params refers to the caller's vector and is valid only during ExecuteAll;
// NextParam is the index of the first value no statement has taken yet.
struct TSimSession::TBatchState {
    const std::vector<TParameter>& Params;
    std::size_t NextParam = 0;
    int CommandTimeout = 0;
    TBatchOutcome Outcome;
};

TSimSession::TSimSession(const std::filesystem::path& server, const TSimLogin& login,
                         const TConnectParams& params, const TSimDatabase& database)
    : server_(server), login_(login), application_(params.ApplicationName),
      serverName_(ServerNameOf(server, params)), catalog_(server), database_(database), db_(Open(database))
{
    // The id RegisterSession returns is kept for logging, for SetSessionDatabase and for
    // unregistering.
    sessionId_ = RegisterSession({0, server.string(), login.Name, os::MachineIdentity().ComputerName(),
                                  params.ApplicationName, database.Name, TimeStamp()});
}

TSimSession::~TSimSession()
{
    UnregisterSession(sessionId_);
    // A transaction left open is rolled back; a failure here is ignored so that destruction never
    // throws.
    if (inTransaction_) {
        try {
            db_.Exec("ROLLBACK");
        } catch (const ESqliteError&) {
            // Closing the database ends the transaction anyway.
        }
    }
}

void TSimSession::Log(const std::string& kind, const std::string& text) const
{
    // Each entry carries the process id and session id, so entries from several sessions in one
    // log can be told apart.
    AppendLog(server_, {TimeStamp(), static_cast<int>(getpid()), sessionId_, kind, login_.Name,
                        database_.Name, application_, text});
}

TSqliteDb TSimSession::Open(const TSimDatabase& database) const
{
    TSqliteDb db(catalog_.FileOf(database), false);
    // Registered on every opened connection, so the property still answers after a USE.
    RegisterServerProperty(db, serverName_);
    return db;
}

void TSimSession::Use(const std::string& name)
{
    const auto database = catalog_.Find(name);
    if (!database) throw EOleException(DatabaseMissingText(name));
    // A USE of the current database does nothing, even inside a transaction.
    if (SameText(database->Name, database_.Name)) return;
    if (inTransaction_) throw EOleException("The simulator cannot change the database inside a transaction.");
    // The new connection is opened before database_ is replaced, so a failed open leaves the
    // session as it was. Attachments belonged to the old connection, which is why the list is
    // cleared.
    db_ = Open(*database);
    database_ = *database;
    attached_.clear();
    SetSessionDatabase(sessionId_, database_.Name);
}

void TSimSession::Attach(const std::string& name)
{
    if (IndexOfText(attached_, name) >= 0) return;
    const auto database = catalog_.Find(name);
    if (!database) throw EOleException(DatabaseMissingText(name));
    if (inTransaction_)
        throw EOleException("The simulator cannot reach database '" + name +
                            "' for the first time inside a "
                            "transaction.");
    // At most 8 databases stay attached. Attaching a ninth detaches all 8 first, then attaches the
    // new one alone.
    if (attached_.size() >= 8) {
        for (const auto& old : attached_) db_.Exec("DETACH DATABASE " + SqliteName(old));
        attached_.clear();
    }
    // The file path is bound as a parameter, while the alias goes through SqliteName because a
    // schema name cannot be bound.
    TSqliteStatement attach(db_, "ATTACH DATABASE ? AS " + SqliteName(name));
    attach.BindText(1, catalog_.FileOf(*database).string());
    attach.Step();
    attached_.push_back(name);
}

TBatchResult TSimSession::Execute(const std::string& sql, const std::vector<TParameter>& params,
                                  int commandTimeout)
{
    TBatchOutcome outcome = ExecuteAll(sql, params, commandTimeout);
    TBatchResult result;
    result.RowsAffected = outcome.RowsAffected;
    // Only the first result set reaches the driver. RowsAffected stays -1 when no statement
    // changed rows.
    if (!outcome.Sets.empty()) result.Rows = std::move(outcome.Sets.front());
    return result;
}

TBatchOutcome TSimSession::ExecuteAll(const std::string& sql, const std::vector<TParameter>& params,
                                      int commandTimeout, bool logged)
{
    // Logging comes before the stopped check, so batches sent to a stopped server still appear in
    // the log.
    if (logged) Log("execute", sql);
    if (ReadSettings(server_).State == TServerState::Stopped) throw EOleException(NetworkErrorText());
    CheckInjectedFailure(server_, sql);
    TBatchState state{params, 0, commandTimeout, {}};
    const std::vector<TStatement> statements = SplitStatements(sql, Tokenize(sql));
    CheckBatchSyntax(statements);
    // first is true only for statement 0, so a bare procedure name is accepted only at the start
    // of a batch.
    for (std::size_t i = 0; i < statements.size(); ++i) RunStatement(statements[i], state, i == 0);
    return std::move(state.Outcome);
}

void TSimSession::RunStatement(const TStatement& statement, TBatchState& state, bool first)
{
    const std::vector<TToken>& tokens = statement.Tokens;
    const TToken& head = tokens.front();
    const int markers = CountMarkers(tokens);
    // Each statement takes as many values as it has markers. For example, with markers 2 and 1 and
    // three values, the first statement gets values 0 and 1 and the second gets value 2. With only
    // two values, the second statement throws after the first has run.
    if (state.NextParam + static_cast<std::size_t>(markers) > state.Params.size())
        throw EOleException("No value given for one or more required parameters.");
    std::vector<TParameter> params(state.Params.begin() + static_cast<std::ptrdiff_t>(state.NextParam),
                                   state.Params.begin() +
                                       static_cast<std::ptrdiff_t>(state.NextParam + markers));
    state.NextParam += static_cast<std::size_t>(markers);
    // The context carries the current database, which an earlier USE in the same batch may have
    // changed.
    const TProcedureContext context{server_, catalog_, login_, database_.Name};

    if (IsWord(head, "PRINT")) {
        state.Outcome.Messages.push_back(PrintText(tokens));
        return;
    }
    if (IsWord(head, "USE")) {
        if (tokens.size() < 2) throw EOleException(SyntaxErrorText(head.Text));
        return Use(NameOf(tokens[1]));
    }
    // Only SET TRANSACTION ISOLATION LEVEL has an effect; other SET statements are accepted and
    // ignored.
    if (IsWord(head, "SET")) return SetOption(tokens);
    if (IsWord(head, "ALTER") && tokens.size() > 1 && IsWord(tokens[1], "DATABASE"))
        return AlterDatabase(tokens);
    if (IsWord(head, "RECONFIGURE")) return Reconfigure(context);
    if (IsWord(head, "BEGIN")) {
        if (tokens.size() > 1 && IsWordIn(tokens[1], {"TRAN", "TRANSACTION"})) return Begin();
        throw EOleException(SyntaxErrorText(head.Text));
    }
    if (IsWord(head, "COMMIT")) return EndTransaction("COMMIT", "commit");
    if (IsWord(head, "ROLLBACK")) return EndTransaction("ROLLBACK", "rollback");
    if (IsWord(head, "RESTORE")) {
        if (tokens.size() < 2 || !IsWord(tokens[1], "HEADERONLY"))
            throw EOleException("The simulator answers RESTORE HEADERONLY only.");
        state.Outcome.Sets.push_back(RestoreHeaderOnly(context, StringAfterDisk(tokens, 2)));
        return;
    }
    if (IsWord(head, "BACKUP")) {
        if (tokens.size() < 3 || !IsWord(tokens[1], "DATABASE"))
            throw EOleException(SyntaxErrorText(head.Text));
        return BackupDatabase(context, NameOf(tokens[2]), StringAfterDisk(tokens, 3),
                              HasWord(tokens, "INIT"));
    }
    if (IsWord(head, "CREATE") && tokens.size() > 2 && IsWord(tokens[1], "DATABASE")) {
        // Only a sysadmin login may create databases.
        if (!login_.Sysadmin) throw EOleException("CREATE DATABASE permission denied in database 'master'.");
        catalog_.Create(NameOf(tokens[2]));
        return;
    }
    const bool exec = IsWordIn(head, {"EXEC", "EXECUTE"});
    // A batch may start with a procedure's name alone.
    if (exec || (first && head.Kind == TTokenKind::Word && !IsDataStatement(head))) {
        std::size_t i = exec ? 1 : 0;
        const std::vector<std::string> parts = ReadDottedName(tokens, i);
        const std::string name = parts.empty() ? std::string() : parts.back();
        if (!IsServerProcedure(name)) {
            if (exec) throw EOleException(NoProcedureText(name));
            throw EOleException(SyntaxErrorText(head.Text));
        }
        // A three-part name such as other.dbo.sp_x runs the procedure against "other"; one- and
        // two-part names use the current database.
        const std::string database = parts.size() >= 3 && !parts[0].empty() ? parts[0] : database_.Name;
        const TProcedureContext callContext{server_, catalog_, login_, database};
        if (auto rows = CallProcedure(callContext, name, ReadArguments(tokens, i)))
            state.Outcome.Sets.push_back(std::move(*rows));
        return;
    }
    // Any remaining word that is not a data statement fails as a syntax error at that word.
    if (!IsDataStatement(head)) throw EOleException(SyntaxErrorText(head.Text));
    RunSqlite(statement, state, std::move(params));
}

std::string TSimSession::PrintText(const std::vector<TToken>& tokens)
{
    // PRINT 'text' answers the literal directly. Any other expression is evaluated as a SELECT,
    // and its first column of the first row is used, or empty text when there is no row.
    if (tokens.size() == 2 && tokens[1].Kind == TTokenKind::String) return tokens[1].Value;
    TToken head;
    head.Kind = TTokenKind::Word;
    head.Text = head.Value = "SELECT";
    std::vector<TToken> select = {head};
    select.insert(select.end(), tokens.begin() + 1, tokens.end());
    try {
        TSqliteStatement expression(db_, Translate(select, database_.Name).Sql);
        return expression.Step() ? expression.ColumnText(0) : std::string();
    } catch (const ESqliteError& error) {
        throw EOleException(ServerText(error.what()));
    }
}

void TSimSession::SetOption(const std::vector<TToken>& tokens)
{
    // Malformed or other SET statements change nothing.
    if (tokens.size() < 5 || !IsWord(tokens[1], "TRANSACTION") || !IsWord(tokens[2], "ISOLATION") ||
        !IsWord(tokens[3], "LEVEL"))
        return;
    // Anything other than READ UNCOMMITTED or SERIALIZABLE, REPEATABLE READ included, becomes
    // ReadCommitted.
    if (IsWord(tokens[4], "READ") && tokens.size() > 5 && IsWord(tokens[5], "UNCOMMITTED"))
        isolation_ = TIsolationLevel::ReadUncommitted;
    else if (IsWord(tokens[4], "SERIALIZABLE"))
        isolation_ = TIsolationLevel::Serializable;
    else
        isolation_ = TIsolationLevel::ReadCommitted;
}

void TSimSession::AlterDatabase(const std::vector<TToken>& tokens)
{
    // Expected form: ALTER DATABASE name SET option, with the option at index 4.
    if (tokens.size() < 5 || !IsWord(tokens[3], "SET"))
        throw EOleException(SyntaxErrorText(tokens.back().Text));
    const std::string name = NameOf(tokens[2]);
    if (!login_.Sysadmin)
        throw EOleException("User does not have permission to alter database '" + name +
                            "', the database does not exist, or the database is not in a state that allows "
                            "access checks.");
    const auto database = catalog_.Find(name);
    if (!database) throw EOleException(DatabaseMissingText(name));
    // Options other than READ_ONLY and READ_WRITE are accepted with no effect.
    if (IsWord(tokens[4], "READ_ONLY"))
        catalog_.SetReadOnly(database->Name, true);
    else if (IsWord(tokens[4], "READ_WRITE"))
        catalog_.SetReadOnly(database->Name, false);
    // Keeps the cached copy of the current database in step with the catalog.
    if (SameText(database->Name, database_.Name)) database_.ReadOnly = catalog_.Find(name)->ReadOnly;
}

void TSimSession::CheckWritable(const std::string& database)
{
    const auto found = catalog_.Find(database);
    // A database the catalog does not know passes this check.
    if (found && found->ReadOnly) throw EOleException(ReadOnlyDatabaseText(found->Name));
}

void TSimSession::RunSqlite(const TStatement& statement, TBatchState& state, std::vector<TParameter> params)
{
    const std::vector<TToken>& tokens = statement.Tokens;
    const TTranslation translation = Translate(tokens, database_.Name);
    // Each database the translation names is attached before preparing, because the translated SQL
    // refers to it by schema name. A first attach inside a transaction throws.
    for (const auto& database : translation.Databases) Attach(database);
    if (translation.UsesSystemViews) RefreshSystemViews(db_, server_, catalog_);
    const bool changesData = IsWordIn(tokens[0], {"INSERT", "UPDATE", "DELETE"});
    // This finds the written table. For SELECT there is none, so the current database is the
    // target. For INSERT INTO a.dbo.t, at moves past INTO to index 2 and the target database is
    // "a". For UPDATE t, the target has one part, so the current database is used.
    std::size_t at = IsWord(tokens[0], "SELECT") ? tokens.size() : 1;
    if (at < tokens.size() && IsWordIn(tokens[at], {"INTO", "FROM", "TABLE"})) ++at;
    const std::vector<std::string> target =
        at < tokens.size() ? ReadDottedName(tokens, at) : std::vector<std::string>{};
    const std::string targetDatabase = target.size() >= 3 && !target[0].empty() ? target[0] : database_.Name;
    if (!IsWord(tokens[0], "SELECT")) CheckWritable(targetDatabase);
    // Waits for row locks held through the server controls before running, reading dirty when the
    // translation asks for it or the session is READ UNCOMMITTED.
    AwaitRowLocks(db_, server_,
                  {statement, params, database_.Name, targetDatabase,
                   translation.DirtyRead || isolation_ == TIsolationLevel::ReadUncommitted, cancelCheck_},
                  state.CommandTimeout);

    try {
        TSqliteStatement prepared(db_, translation.Sql);
        // SQLite parameters are numbered from 1.
        for (std::size_t i = 0; i < params.size(); ++i) prepared.Bind(static_cast<int>(i) + 1, params[i]);
        TRowSet rows = ReadRowSet(prepared);
        // A statement with columns adds a result set; otherwise only INSERT, UPDATE and DELETE set
        // RowsAffected, and a later one overwrites an earlier count rather than adding to it.
        if (!rows.Columns.empty())
            state.Outcome.Sets.push_back(std::move(rows));
        else if (changesData)
            state.Outcome.RowsAffected = db_.Changes();
    } catch (const ESqliteError& error) {
        // SQLite's message is reworded into server-style error text for the statement.
        throw EOleException(StatementErrorText(error.what(), tokens));
    }
}

void TSimSession::Begin()
{
    // Nested transactions are rejected rather than counted.
    if (inTransaction_) throw EOleException("Only one transaction can be active on this session.");
    db_.Exec("BEGIN");
    inTransaction_ = true;
}

void TSimSession::EndTransaction(const char* statement, const char* kind)
{
    if (!inTransaction_) {
        if (std::string(kind) == "commit")
            throw EOleException("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        throw EOleException("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    }
    // The flag is cleared before the SQL runs, so a failing COMMIT or ROLLBACK leaves the
    // destructor nothing to roll back.
    inTransaction_ = false;
    db_.Exec(statement);
}

void TSimSession::SetIsolationLevel(TIsolationLevel level)
{
    // driverIsolation_ tracks only what the driver asked for, separately from isolation_, which
    // SET statements change. An unchanged level sends nothing.
    if (level == driverIsolation_) return;
    driverIsolation_ = level;
    const char* name = level == TIsolationLevel::ReadUncommitted ? "READ UNCOMMITTED"
                       : level == TIsolationLevel::Serializable  ? "SERIALIZABLE"
                                                                 : "READ COMMITTED";
    // Sent through ExecuteAll, so it is logged like a client statement and updates isolation_
    // through SetOption.
    ExecuteAll(std::string("SET TRANSACTION ISOLATION LEVEL ") + name, {}, 0);
}

void TSimSession::BeginTransaction()
{
    // The call is logged before Begin, so a rejected BEGIN is still recorded.
    Log("begin", {});
    Begin();
}

void TSimSession::Commit()
{
    Log("commit", {});
    EndTransaction("COMMIT", "commit");
}

void TSimSession::Rollback()
{
    Log("rollback", {});
    EndTransaction("ROLLBACK", "rollback");
}

} // namespace tarnwick::sql::sim

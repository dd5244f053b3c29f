/*
 * Decides whether a statement runs into a row lock held by a suite application and, if so, waits
 * or fails as the server's settings say. LockConflict reads the live locks, keeps those on the
 * statement's target database, and tests a SELECT by table name alone. An UPDATE or DELETE is
 * tested by its actual rows: its own WHERE clause runs as a rowid query, and the result is
 * intersected with the rows each lock's key values select. AwaitRowLocks repeats that test while
 * waiting and turns SQLite errors into server error text.
 */
#include "platform/sql/sim/RowLocks.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimErrorWording.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/TokenReading.h"
#include "platform/sql/sim/TsqlTranslator.h"

#include <chrono>
#include <set>
#include <thread>

namespace tarnwick::sql::sim {

namespace {

// A bare word token, so the rowid probe can be spliced from the statement's own tokens and still
// go through Translate.
TToken WordToken(const std::string& word)
{
    TToken token;
    token.Kind = TTokenKind::Word;
    token.Text = word;
    token.Value = UpperCase(word);
    return token;
}

// Any word or name equal to a locked table's name counts, wherever it stands, so a column or alias
// of that name matches too.
bool ReadsLockedTable(const std::vector<TToken>& tokens, const std::vector<TRowLock>& locks)
{
    for (const auto& lock : locks)
        for (const auto& token : tokens)
            if ((token.Kind == TTokenKind::Word || token.Kind == TTokenKind::Name) &&
                SameText(NameOf(token), lock.Table))
                return true;
    return false;
}

bool LockConflict(TSqliteDb& db, const std::filesystem::path& server, const TLockedAccess& access)
{
    std::vector<TRowLock> locks = ReadRowLocks(server);
    std::erase_if(locks,
                  [&](const TRowLock& lock) { return !SameText(lock.Database, access.TargetDatabase); });
    if (locks.empty()) return false;
    const std::vector<TToken>& tokens = access.Statement.Tokens;
    // A SELECT waits only when it is not a dirty read; any statement other than SELECT, UPDATE or
    // DELETE never waits.
    if (IsWord(tokens[0], "SELECT")) return !access.DirtyRead && ReadsLockedTable(tokens, locks);
    if (!IsWordIn(tokens[0], {"UPDATE", "DELETE"})) return false;
    std::size_t at = 1;
    // Skips the FROM of DELETE FROM; tokens from tableStart up to at, after ReadDottedName, are
    // the table's name.
    if (at < tokens.size() && IsWord(tokens[at], "FROM")) ++at;
    const std::size_t tableStart = at;
    const std::vector<std::string> table = ReadDottedName(tokens, at);
    if (table.empty()) return false;
    // Locks on other tables are dropped, compared by the last part of the dotted name, so db.dbo.T
    // matches a lock on T.
    std::erase_if(locks, [&](const TRowLock& lock) { return !SameText(lock.Table, table.back()); });
    if (locks.empty()) return false;

    // The rows the statement would change, found by its own WHERE clause.
    std::size_t where = tokens.size();
    int depth = 0;
    // The first WHERE outside parentheses; a WHERE inside a parenthesised subquery is passed over
    // by the depth count.
    for (std::size_t i = at; i < tokens.size(); ++i) {
        if (tokens[i].Value == "(") ++depth;
        if (tokens[i].Value == ")") --depth;
        if (depth == 0 && IsWord(tokens[i], "WHERE")) {
            where = i;
            break;
        }
    }
    // Example: UPDATE T SET x = ? WHERE Id = ? gives the probe SELECT rowid FROM T WHERE Id = ?.
    std::vector<TToken> probe = {WordToken("SELECT"), WordToken("rowid"), WordToken("FROM")};
    probe.insert(probe.end(), tokens.begin() + static_cast<std::ptrdiff_t>(tableStart),
                 tokens.begin() + static_cast<std::ptrdiff_t>(at));
    probe.insert(probe.end(), tokens.begin() + static_cast<std::ptrdiff_t>(where), tokens.end());
    // The WHERE clause's markers are the statement's last ones, so they take the last whereMarkers
    // parameters; in the example params[1] binds the probe's one marker.
    const std::size_t whereMarkers = static_cast<std::size_t>(CountMarkers(tokens, where));
    const std::vector<TParameter>& params = access.Params;
    std::set<long long> affected;
    {
        TSqliteStatement select(db, Translate(probe, access.CurrentDatabase).Sql);
        for (std::size_t i = 0; i < whereMarkers; ++i)
            select.Bind(static_cast<int>(i) + 1, params[params.size() - whereMarkers + i]);
        while (select.Step()) affected.insert(select.ColumnInt(0));
    }
    // The table name is translated in the current database, as the probe's was, so both queries
    // read the same table.
    const std::string tableName =
        Translate(std::vector<TToken>(tokens.begin() + static_cast<std::ptrdiff_t>(tableStart),
                                      tokens.begin() + static_cast<std::ptrdiff_t>(at)),
                  access.CurrentDatabase)
            .Sql;
    for (const auto& lock : locks) {
        std::string condition;
        // Each key column adds col = ? joined by AND; a lock without keys covers every row of the
        // table.
        for (const auto& key : lock.Keys)
            condition += (condition.empty() ? "" : " AND ") + SqliteName(key.first) + " = ?";
        TSqliteStatement select(db, "SELECT rowid FROM " + tableName +
                                        (condition.empty() ? "" : " WHERE " + condition));
        int index = 1;
        for (const auto& key : lock.Keys) select.BindText(index++, key.second);
        // One row both locked and affected is enough for a conflict.
        while (select.Step())
            if (affected.count(select.ColumnInt(0))) return true;
    }
    return false;
}

} // namespace

void AwaitRowLocks(TSqliteDb& db, const std::filesystem::path& server, const TLockedAccess& access,
                   int commandTimeout)
{
    try {
        if (!LockConflict(db, server, access)) return;
        // Without real waits a conflict fails at once with the timeout text.
        if (ReadSettings(server).RealLockWaits) {
            const auto start = std::chrono::steady_clock::now();
            // A command timeout of 0 waits without limit, ending only on release of the lock or a
            // cancel.
            while (commandTimeout == 0 ||
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(commandTimeout)) {
                // The locks are re-read every 50 ms, so a lock released by another process, or
                // whose holder has ended, ends the wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // A cancel leaves the loop and reaches the same timeout error.
                if (access.Cancelled && access.Cancelled()) break;
                if (!LockConflict(db, server, access)) return;
            }
        }
    } catch (const ESqliteError& error) {
        // A SQLite failure while probing reaches the client as a server error, not as a timeout.
        throw EOleException(ServerText(error.what()));
    }
    throw EOleException(QueryTimeoutText());
}

} // namespace tarnwick::sql::sim

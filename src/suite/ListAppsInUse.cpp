/*
 * Builds two printable lists of who is using the suite: live applications from TaxMaster's
 * AppsInUse table, and workstations with direct connections from the server's process list. Every
 * query runs on a connection of its own, through TOwnConnectionQuery. ListAppsInUse tries to
 * delete each row it reads, with a one-second timeout. A delete that goes through marks the row as
 * stale and removes it; a delete that fails is taken as a live application's lock, and that row is
 * listed.
 */
#include "suite/ListAppsInUse.h"

#include "db/TaxConnections.h"
#include "db/TaxDatabases.h"
#include "db/TaxLogins.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "suite/TaxSuiteStatus.h"

namespace tarnwick {

namespace {

constexpr int OneSecond = 1;

constexpr const char* DirectConnectionsSQL =
    "SELECT DISTINCT hostname FROM master.dbo.sysprocesses AS sp INNER JOIN master.dbo.sysdatabases AS sd "
    "ON sp.dbid=sd.dbid WHERE program_name='KLT Taxation Direct Connection' AND (name='TaxMaster' or name "
    "LIKE 'TaxData%' OR name='TaxSecurities')";

// A query with a connection of its own, which goes with it.
class TOwnConnectionQuery {
public:
    TOwnConnectionQuery(const std::string& connectionString, const std::string& sql, sql::TLockType lockType)
        : query_(&connection_)
    {
        connection_.SetConnectionString(connectionString);
        query_.ParamCheck = false;
        query_.LockType = lockType;
        query_.SetSQLText(sql);
    }

    sql::TADOQuery* operator->() { return &query_; }

private:
    // The connection is declared before the query, so it is built first and the query can be
    // pointed at it; members are destroyed in reverse, so the query goes before its connection.
    sql::TADOConnection connection_;
    sql::TADOQuery query_;
};

// Whether the row could be deleted at once: a live application's lock on it makes the
// delete wait until its timeout ends it.
bool DeletedAsStale(const std::string& connectionString, const std::string& computer, int handle)
{
    TOwnConnectionQuery remove(
        connectionString,
        Format("DELETE FROM AppsInUse WHERE Computer=%s AND Handle=%d", {QuotedStr(computer), handle}),
        sql::TLockType::Pessimistic);
    remove->CommandTimeout = OneSecond;
    try {
        remove->ExecSQL();
        return true;
    } catch (...) {
        // Any error, the timeout included, is taken as a row that a live application holds.
        return false;
    }
}

} // namespace

std::string TListAppsInUse::ListAppsInUse(int max)
{
    const std::string connectionString = TTaxConnections::TaxConnectionString(TaxMasterDatabase);
    // READUNCOMMITTED lets the read pass the locks that live applications hold on their rows.
    TOwnConnectionQuery rows(connectionString, "SELECT * FROM AppsInUse WITH (READUNCOMMITTED)",
                             sql::TLockType::ReadOnly);
    rows->CommandTimeout = OneSecond;
    rows->Open();
    int count = 0;
    std::string text;
    for (; !rows->Eof(); rows->Next()) {
        const std::string computer = rows->FieldByName("Computer").AsString();
        // A row deleted here is skipped and does not count toward max.
        if (DeletedAsStale(connectionString, computer, rows->FieldByName("Handle").AsInteger())) continue;
        // The limit is checked before counting. With max 2 and three live rows, two lines are
        // written and the third row adds MoreUsersLine. With max 0, only MoreUsersLine is written.
        // Rows after the break are not tried for deletion.
        if (count == max) {
            text += MoreUsersLine;
            break;
        }
        ++count;
        text += "* " + rows->FieldByName("User").AsString() + " using " +
                rows->FieldByName("Application").AsString() + " on " + computer + "\r\n";
    }
    return text;
}

std::string TListAppsInUse::ListDirectConnections(int max)
{
    const TTaxSuiteStatus* status = GetSuiteStatus();
    // Without a suite status the server name is empty.
    const std::string server = status ? status->DataSource : std::string();
    TOwnConnectionQuery rows(
        TTaxConnections::MakeConnectionString(TaxAdminPassword, TaxAdminUser, MasterDatabase, server),
        DirectConnectionsSQL, sql::TLockType::Optimistic);
    rows->Open();
    int count = 0;
    std::string text;
    for (; !rows->Eof(); rows->Next()) {
        if (count == max) {
            text += MoreUsersLine;
            break;
        }
        ++count;
        // The host name is trimmed of the blanks around it.
        text += "* " + Trim(rows->FieldByName("hostname").AsString()) + "\r\n";
    }
    return text;
}

} // namespace tarnwick

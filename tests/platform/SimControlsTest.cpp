/*
 * Exercises the controls a test uses to steer the simulated SQL server and checks the error texts
 * and results that clients then see. The controls cover server state, refused logins, chosen
 * statement failures, held row locks, the process list, drives, file sizes, configuration options,
 * backups, read-only databases, disk paths and local server names. Each test gets a fresh
 * `test::SimulatedServer` through the fixture. `server.` reaches the wrapper, which gives
 * connection strings and the root folder, while `server->` reaches the server's own controls. The
 * fixture helpers open a new `TADOConnection` on every call, so each statement is also a fresh
 * login under the given login and database.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/os/MachineIdentity.h"
#include "platform/sql/Connection.h"
#include "support/platform/ErrorMessage.h"
#include "support/platform/OsSandbox.h"
#include "support/platform/ScopedEnvironment.h"
#include "support/platform/ScopedService.h"
#include "support/platform/SimulatedServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::sql;
using sim::TServerState;

namespace {

// Fixture whose helpers run one statement on a brand-new connection, so the result depends only on
// the server's current state and not on an earlier connection.
class SimControls : public ::testing::Test {
protected:
    // Returns the text of the `EOleException` raised while connecting or executing; the tests
    // compare against "no error" when the statement succeeds.
    std::string ErrorOf(const std::string& login, const std::string& database, const std::string& sql)
    {
        return test::ErrorMessageOf<EOleException>([&] {
            // A new connection on each call means that connection-time refusals (paused, stopped,
            // refused login) show up through this helper.
            TADOConnection connection;
            connection.SetConnectionString(server.ConnectionString(login, database));
            // There is no separate `Open`, so the tests expect login and server-state errors to
            // surface from this `Execute` as the same exception type.
            connection.Execute(sql);
        });
    }

    // Runs a query and returns the first column of every row as text, in the order the recordset
    // gives them.
    std::vector<std::string> Column(const std::string& login, const std::string& database,
                                    const std::string& sql)
    {
        TADOConnection connection;
        connection.SetConnectionString(server.ConnectionString(login, database));
        std::vector<std::string> values;
        // Stops at `Eof`, so a query with no rows gives an empty vector rather than an error.
        for (auto rows = connection.ExecuteRecordset(sql); !rows->Eof(); rows->MoveNext())
            values.push_back(rows->Fields(0).AsString());
        return values;
    }

    // One simulated server per test, since gtest constructs a new fixture for each `TEST_F`.
    test::SimulatedServer server;
};

} // namespace

TEST_F(SimControls, ServerStatesRefuseNewConnectionsWithServerTexts)
{
    // This connection is opened before any state change, to show that established connections
    // behave differently from new ones.
    TADOConnection open;
    open.SetConnectionString(server.ConnectionString("TaxSoft", "TaxMaster"));
    open.Open();

    // Pausing refuses only new connections: the next check fails, but the already-open connection
    // still runs its update.
    server->SetState(TServerState::Paused);
    const std::string paused = ErrorOf("TaxSoft", "master", "SELECT 1");
    EXPECT_TRUE(StartsText("SQL Server service has been paused.", paused)) << paused;
    EXPECT_NE(paused.find("paused"), std::string::npos);
    // Two rows are affected because the fresh server's KQ22 holds two datasets.
    EXPECT_EQ(open.Execute("UPDATE KQ22 SET Description = Description"), 2);

    // A stopped server refuses new logins with one text and breaks the open connection with a
    // different network-error text.
    server->SetState(TServerState::Stopped);
    EXPECT_EQ(ErrorOf("TaxSoft", "master", "SELECT 1"), "SQL Server does not exist or access denied.");
    try {
        open.Execute("SELECT 1");
        FAIL() << "a stopped server answered";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), "General network error. Check your network documentation.");
    }

    // Back to running, and only the named login is refused; the other login still connects, as the
    // next two checks show.
    server->SetState(TServerState::Running);
    server->RefuseLogin("TaxAdmin");
    EXPECT_EQ(ErrorOf("TaxAdmin", "master", "SELECT 1"), "Login failed for user 'TaxAdmin'.");
    EXPECT_EQ(ErrorOf("TaxSoft", "master", "SELECT 1"), "no error");

    // Connect entries with text are the refused attempts: one while paused, one while stopped, and
    // one for TaxAdmin. Successful connects and the failure on the already-open connection do not
    // add to the count of 3.
    const auto log = server->Log();
    const auto refused = std::count_if(log.begin(), log.end(), [](const sim::TSimLogEntry& entry) {
        return entry.Kind == "connect" && !entry.Text.empty();
    });
    EXPECT_EQ(refused, 3);
}

TEST_F(SimControls, ChosenStatementsFailWithChosenTexts)
{
    // The third argument limits the failure to one match, so the identical second query succeeds.
    // The lower-case "from kq22" still matches the pattern "FROM KQ22".
    server->FailStatement("FROM KQ22", "Deadlock chosen as victim.", 1);
    // Without a count the failure repeats on every matching statement until `ClearFailures`. The
    // pattern matches as a substring, here in a different database.
    server->FailStatement("DefaultReturns", "Disk full.");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "select DataNumber from kq22"), "Deadlock chosen as victim.");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "select DataNumber from kq22"), "no error");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxReadOnly", "SELECT * FROM DefaultReturns"), "Disk full.");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxReadOnly", "SELECT * FROM DefaultReturns"), "Disk full.");
    server->ClearFailures();
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxReadOnly", "SELECT * FROM DefaultReturns"), "no error");
}

TEST_F(SimControls, LiveApplicationsHoldTheirAppsInUseRows)
{
    // The doubled quote stores the computer name as PC'3, which the later DELETE must match with
    // the same doubling.
    server->Execute(
        "TaxMaster",
        "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', 1, 'a', 'Tax');"
        "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', 2, 'b', 'Tax');"
        "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC''3', 3, 'c', 'Tax')");
    // Locks are held per computer and handle. The row given process 999999 does not block its
    // delete, while the row with no process id and the row held by this test's own process do.
    server->HoldAppsInUseLock("PC1", 1);
    server->HoldAppsInUseLock("PC'3", 3, getpid());
    server->HoldAppsInUseLock("PC1", 2, 999999);

    // READUNCOMMITTED reads through the held locks and returns all three users; the plain SELECT
    // below waits and times out.
    EXPECT_EQ(Column("TaxSoft", "TaxMaster", "SELECT User FROM AppsInUse WITH (READUNCOMMITTED)"),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "SELECT User FROM AppsInUse"), "Query timeout expired");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=1"),
              "Query timeout expired");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "DELETE FROM AppsInUse WHERE Computer='PC''3' AND Handle=3"),
              "Query timeout expired");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=2"),
              "no error");
    // An UPDATE without WHERE reaches the locked rows too, so it times out.
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "UPDATE AppsInUse SET User = 'z'"), "Query timeout expired");
    // After releasing the locks, a whole-table delete goes through.
    server->ReleaseRowLocks();
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "DELETE FROM AppsInUse"), "no error");
}

TEST_F(SimControls, ProcessListShowsDirectAndOwnConnections)
{
    // The fields are program name, host name, database and login; the host's leading blanks are
    // kept.
    server->AddDirectConnection({"KLT Taxation Direct Connection", "  WS1", "TaxData2", "sa"});
    TADOConnection own;
    // The third argument sets the program name that the sysprocesses query below filters on.
    own.SetConnectionString(server.ConnectionString("TaxSoft", "TaxData1", "Tarnwick"));
    own.Open();
    const auto rows = Column("TaxAdmin", "master",
                             "SELECT hostname FROM master.dbo.sysprocesses WHERE program_name = "
                             "'KLT Taxation Direct Connection'");
    ASSERT_EQ(rows.size(), 1u);
    // hostname comes back blank-padded to 128 characters: the 5 characters of "  WS1" plus 123
    // blanks.
    EXPECT_EQ(rows[0], "  WS1" + std::string(123, ' '));
    // The process row's dbid joins to sysdatabases and names the database this connection logged
    // into.
    EXPECT_EQ(Column("TaxAdmin", "master",
                     "SELECT sd.name FROM master.dbo.sysprocesses sp JOIN master.dbo.sysdatabases sd ON "
                     "sp.dbid = sd.dbid WHERE sp.program_name = 'Tarnwick'"),
              std::vector<std::string>{"TaxData1"});
    // loginame is padded to 128 characters in the same way: the 7 characters of "TaxSoft" plus 121
    // blanks.
    EXPECT_EQ(Column("TaxAdmin", "master",
                     "SELECT loginame FROM master.dbo.sysprocesses WHERE program_name = 'Tarnwick'"),
              std::vector<std::string>{"TaxSoft" + std::string(121, ' ')});
}

TEST_F(SimControls, ServerFactsFollowTheirSettings)
{
    // The lower-case drive letter 'e' is listed as "E".
    server->SetDrives({{'C', 500}, {'e', 123456}});
    EXPECT_EQ(Column("TaxAdmin", "master", "exec master.dbo.xp_fixeddrives"),
              (std::vector<std::string>{"C", "E"}));
    // The sizes are in KB, for the data file and then the log file, as sp_helpfile's size column
    // shows next.
    server->SetFileSizes("TaxData1", 4096, 512);
    // The `db..sp_helpfile` form reports on TaxData1 even though the connection's own database is
    // TaxMaster.
    EXPECT_EQ(Column("TaxSoft", "TaxMaster", "exec TaxData1..sp_helpfile"),
              (std::vector<std::string>{"TaxData1", "TaxData1_log"}));
    TADOConnection admin;
    admin.SetConnectionString(server.ConnectionString("TaxAdmin", "master"));
    // A separate admin connection reads the size column by name, row by row, to check the units
    // text.
    auto files = admin.ExecuteRecordset("exec TaxData1..sp_helpfile");
    EXPECT_EQ(files->Fields("size").AsString(), "4096 KB");
    files->MoveNext();
    EXPECT_EQ(files->Fields("size").AsString(), "512 KB");

    // A folder made through `MakeFolder` and one created directly under `DiskPath` both appear in
    // the listing.
    server->MakeFolder("E:\\Backups\\Tax Suite");
    std::filesystem::create_directories(server->DiskPath("E:\\Backups\\Other"));
    // The path is in upper case and the `/L` switch lowers the output. The listing therefore shows
    // "other" and "tax suite", with an empty final entry read from the output's closing NULL row.
    const std::string listing = "xp_cmdshell 'dir \"E:\\BACKUPS\\\" /A:D /B /L'";
    // xp_cmdshell is blocked until it is enabled by configuration.
    const std::string blocked = ErrorOf("TaxAdmin", "master", listing);
    EXPECT_TRUE(StartsText("SQL Server blocked access to procedure 'sys.xp_cmdshell'", blocked)) << blocked;
    // Enabling xp_cmdshell fails while advanced options are hidden, so the two calls below must
    // come in this order.
    EXPECT_EQ(ErrorOf("TaxAdmin", "master", "EXEC sp_configure 'xp_cmdshell',1"),
              "The configuration option 'xp_cmdshell' does not exist, or it may be an advanced option.");
    admin.Execute("EXEC sp_configure 'show advanced options',1; RECONFIGURE");
    admin.Execute("EXEC sp_configure 'xp_cmdshell',1; RECONFIGURE");
    EXPECT_EQ(Column("TaxAdmin", "master", listing), (std::vector<std::string>{"other", "tax suite", ""}));
    // Even when it is enabled, xp_cmdshell and configuration changes stay denied to TaxSoft.
    EXPECT_EQ(
        ErrorOf("TaxSoft", "master", listing),
        "The EXECUTE permission was denied on the object 'xp_cmdshell', database 'mssqlsystemresource', "
        "schema 'sys'.");
    EXPECT_EQ(ErrorOf("TaxSoft", "master", "EXEC sp_configure 'xp_cmdshell',0"),
              "User does not have permission to perform this action.");
    EXPECT_EQ(ErrorOf("TaxSoft", "master", "RECONFIGURE"),
              "You do not have permission to run the RECONFIGURE statement.");

    // A missing backup file reports operating system error 2.
    EXPECT_EQ(
        ErrorOf("TaxAdmin", "master", "RESTORE HEADERONLY FROM DISK='E:\\Backups\\none.bak'"),
        "Cannot open backup device 'E:\\Backups\\none.bak'. Operating system error 2(The system cannot find "
        "the file specified.).");
    // An existing file that is not a backup is reported as a badly formed media family.
    std::ofstream(server->DiskPath("E:\\Backups\\junk.bak")) << "not a backup";
    EXPECT_EQ(
        ErrorOf("TaxAdmin", "master", "RESTORE HEADERONLY FROM DISK='E:\\Backups\\junk.bak'"),
        "The media family on device 'E:\\Backups\\junk.bak' is incorrectly formed. SQL Server cannot process "
        "this media family.");
    // WITH INIT starts the file afresh and the second backup appends to it, so the header lists
    // both sets in backup order.
    admin.Execute("BACKUP DATABASE [TaxMaster] TO DISK = 'E:\\Backups\\suite.bak' WITH INIT");
    admin.Execute("BACKUP DATABASE TaxData1 TO DISK = 'E:\\Backups\\suite.bak'");
    EXPECT_EQ(Column("TaxAdmin", "master", "RESTORE HEADERONLY FROM DISK = N'E:\\Backups\\suite.bak'"),
              (std::vector<std::string>{"TaxMaster-Full Database Backup", "TaxData1-Full Database Backup"}));

    // Once the database is read-only, writes fail both on a direct connection and through a
    // three-part name from another database.
    admin.Execute("ALTER DATABASE [TaxSecurities] SET READ_ONLY WITH NO_WAIT");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxSecurities", "INSERT INTO DatasetSettings VALUES ('a', 'b')"),
              "Failed to update database \"TaxSecurities\" because the database is read-only.");
    EXPECT_EQ(ErrorOf("TaxSoft", "TaxMaster", "DELETE FROM TaxSecurities.dbo.DatasetSettings"),
              "Failed to update database \"TaxSecurities\" because the database is read-only.");
    // TaxSoft may not switch the database back, so it stays read-only.
    EXPECT_EQ(ErrorOf("TaxSoft", "master", "ALTER DATABASE [TaxSecurities] SET READ_WRITE"),
              "User does not have permission to alter database 'TaxSecurities', the database does not exist, "
              "or the "
              "database is not in a state that allows access checks.");
}

// "C:\.." climbed out of the simulated disk, so a batch could back up over any file.
TEST_F(SimControls, ServerPathsStayOnTheSimulatedDisk)
{
    // The simulated disk holds one lower-case folder per drive letter under the server's folder.
    const std::filesystem::path disk = server.Root() / "SRV01" / "disk";
    // Each ".." that would climb above the drive folder is ignored, so the file lands at the
    // drive's root.
    EXPECT_EQ(server->DiskPath("C:\\..\\..\\..\\x.bak"), disk / "c" / "x.bak");
    // Forward slashes are treated as separators, and the extra ".." entries are dropped while "b"
    // is kept.
    EXPECT_EQ(server->DiskPath("C:/a/../../../b/x.bak"), disk / "c" / "b" / "x.bak");
    // "." is dropped and "a\.." cancels out, leaving e/b/x.bak.
    EXPECT_EQ(server->DiskPath("E:\\a\\..\\b\\./x.bak"), disk / "e" / "b" / "x.bak");
    TADOConnection admin;
    admin.SetConnectionString(server.ConnectionString("TaxAdmin", "master"));
    server->MakeFolder("C:\\Backups");
    // A BACKUP through SQL goes through the same path handling, so the file stays inside the c
    // folder.
    admin.Execute("BACKUP DATABASE [TaxMaster] TO DISK = 'C:\\Backups\\..\\..\\..\\..\\escaped.bak'");
    EXPECT_TRUE(std::filesystem::exists(disk / "c" / "escaped.bak"));
    EXPECT_FALSE(std::filesystem::exists(server.Root().parent_path() / "escaped.bak"));
}

TEST_F(SimControls, LocalNamesFindTheServerOfThisComputer)
{
    const std::string computer = os::MachineIdentity().ComputerName();
    // The server is registered under this machine's computer name plus the TAX instance.
    test::SimulatedServer local(1, computer + "\\TAX");
    TADOConnection connection;
    // "localhost" with the instance in lower case still finds the server named after this
    // computer.
    connection.SetConnectionString(local.ConnectionString("TaxSoft", "TaxMaster") +
                                   "Data Source=localhost\\tax;");
    EXPECT_EQ(connection.ExecuteRecordset("SELECT SERVERPROPERTY('ServerName')")->Fields(0).AsString(),
              computer + "\\TAX");
}

TEST_F(SimControls, LocalNamesFollowTheComputerNameThePlatformTells)
{
    // The machine's own names, with the name the sandbox sets in place of the host's.
    const test::TScopedService<&os::SetMachineIdentity> system(nullptr);
    // With the machine identity service reset, the computer name comes from this environment
    // variable, and "(local)" resolves to the server of that name.
    const test::ScopedEnvironment named("TARNWICK_COMPUTERNAME", "TAXBOX");
    test::SimulatedServer local(1, "TAXBOX");
    TADOConnection connection;
    connection.SetConnectionString(local.ConnectionString("TaxSoft", "master") + "Data Source=(local);");
    EXPECT_EQ(connection.ExecuteRecordset("SELECT SERVERPROPERTY('ServerName')")->Fields(0).AsString(),
              "TAXBOX");
    // The connection's own sysprocesses row reports the same computer name as its host once the
    // padding is trimmed.
    EXPECT_EQ(Trim(connection.ExecuteRecordset("SELECT hostname FROM master.dbo.sysprocesses")
                       ->Fields(0)
                       .AsString()),
              "TAXBOX");

    // A computer whose name cannot be told has no local server.
    const auto nameless = std::make_shared<test::FixedMachineIdentity>();
    // An empty computer name stands for a machine whose name cannot be told.
    nameless->Computer = "";
    // The empty-name identity stays in force until `unnamed` goes out of scope.
    const test::TScopedService<&os::SetMachineIdentity> unnamed(nameless);
    TADOConnection lost;
    lost.SetConnectionString(local.ConnectionString("TaxSoft", "master") + "Data Source=localhost;");
    // With no computer name, "localhost" resolves to no server, so opening fails.
    EXPECT_THROW(lost.Open(), EOleException);
}

/*
 * Checks TListAppsInUse against the simulated server. ListAppsInUse reads the AppsInUse
 * registrations uncommitted and tries to delete each row on a connection of its own. A row whose
 * lock is held by a live application survives and is listed, while a stale row is deleted and left
 * out. ListDirectConnections lists the distinct workstations connected to suite databases under
 * the direct-connection program name. Both lists stop at the maximum given and then end with an
 * overflow line.
 */
#include "suite/ListAppsInUse.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimControls.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using sql::sim::TDirectConnection;

class ListAppsInUseTest : public ::testing::Test {
protected:
    // A registration of a suite application; a live one holds the lock on its row.
    void Register(const std::string& computer, int handle, bool live)
    {
        // The handle doubles as the user number, so Line can rebuild the expected entry from the
        // handle alone.
        suite.Server().Execute(
            "TaxMaster", Format("INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES (%s, %d, "
                                "'User%d', 'Vexholm Taxation')",
                                {QuotedStr(computer), handle, handle}));
        if (live) suite.Server().HoldAppsInUseLock(computer, handle);
    }

    // Reads uncommitted, so rows locked for live registrations can be listed without waiting on
    // their locks.
    TStringList Remaining()
    {
        const auto outcome = suite.Server().Execute(
            "TaxMaster",
            "SELECT Computer, Handle FROM AppsInUse WITH (READUNCOMMITTED) ORDER BY Computer, Handle");
        TStringList rows;
        for (const auto& row : outcome.Sets.front().Rows)
            rows.push_back(std::get<std::string>(row[0]) + "/" + IntToStr(std::get<long long>(row[1])));
        return rows;
    }

    // StartsText yields a bool added as 0 or 1, so this counts the logged deletes on AppsInUse.
    int Deletes()
    {
        int count = 0;
        for (const auto& entry : suite.Server().Statements())
            count += StartsText("DELETE FROM AppsInUse", entry.Text);
        return count;
    }

    static std::string Line(const std::string& computer, int handle)
    {
        return Format("* User%d using Vexholm Taxation on %s\r\n", {handle, computer});
    }

    test::SimulatedSuite suite{{.ClientData = false}};
};

TEST_F(ListAppsInUseTest, LiveRegistrationsAreListedAndStaleOnesRemoved)
{
    // With no registrations, nothing is listed and no delete is tried.
    EXPECT_EQ(TListAppsInUse::ListAppsInUse(10), "");
    EXPECT_EQ(Deletes(), 0);

    Register("PC1", 1, true);
    Register("PC2", 7, false); // left by an application that crashed
    Register("PC3", 2, true);
    EXPECT_EQ(TListAppsInUse::ListAppsInUse(10), Line("PC1", 1) + Line("PC3", 2));
    const auto statements = suite.Server().Statements();
    EXPECT_EQ(Remaining(), (TStringList{"PC1/1", "PC3/2"}));

    // Each row is read uncommitted, then deleted on a connection of its own.
    ASSERT_EQ(statements.size(), 8u);
    // Index 4 is the uncommitted read, and the three rows give the deletes that follow it. Each
    // delete runs in its own session, apart from the one that read, logged in as TaxSoft on
    // TaxMaster.
    EXPECT_EQ(statements[4].Text, "SELECT * FROM AppsInUse WITH (READUNCOMMITTED)\r\n");
    EXPECT_EQ(statements[5].Text, "DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=1\r\n");
    EXPECT_EQ(statements[5].Login, "TaxSoft");
    EXPECT_EQ(statements[5].Database, "TaxMaster");
    EXPECT_NE(statements[5].SessionId, statements[6].SessionId);
    EXPECT_NE(statements[5].SessionId, statements[4].SessionId);
}

TEST_F(ListAppsInUseTest, TheListEndsWithTheOverflowLineBeyondTheMaximum)
{
    struct TCase {
        int Live;
        bool Overflow;
    };
    // With 10 live rows all of them fit, and the stale PC99 is deleted too: 11 deletes, 10 rows
    // left. With 11 live rows, the eleventh is tried before the overflow line and PC99 is never
    // reached: 11 deletes, 12 rows left.
    for (const TCase c : {TCase{10, false}, TCase{11, true}}) {
        suite.Server().ReleaseRowLocks();
        suite.Server().Execute("TaxMaster", "DELETE FROM AppsInUse");
        std::string expected;
        for (int handle = 1; handle <= c.Live; ++handle) {
            Register(Format("PC%.2d", {handle}), handle, true);
            if (handle <= 10) expected += Line(Format("PC%.2d", {handle}), handle);
        }
        Register("PC99", 99, false); // after the overflow nothing more is looked at
        if (c.Overflow) expected += "\t... ... more users exist ... ...\r\n";
        suite.Server().ClearLog();
        EXPECT_EQ(TListAppsInUse::ListAppsInUse(10), expected) << c.Live;
        EXPECT_EQ(Remaining().size(), static_cast<std::size_t>(c.Live) + (c.Overflow ? 1 : 0)) << c.Live;
        EXPECT_EQ(Deletes(), 11) << c.Live; // ten live and the stale one, or eleven live
    }
}

TEST_F(ListAppsInUseTest, AComputerNameWithAQuoteStillIdentifiesItsRow)
{
    // A quote in the computer name must not stop each delete from reaching its own row: live
    // handle 3 stays and stale handle 4 goes.
    Register("O'NEILL-PC", 3, true);
    Register("O'NEILL-PC", 4, false);
    EXPECT_EQ(TListAppsInUse::ListAppsInUse(10), Line("O'NEILL-PC", 3));
    EXPECT_EQ(Remaining(), TStringList{"O'NEILL-PC/3"});
}

TEST_F(ListAppsInUseTest, ALiveApplicationsLockMakesTheDeleteWaitOutItsTimeout)
{
    // With real lock waits, the delete on the live row waits out its lock timeout rather than
    // failing at once, and the row is still kept and listed.
    suite.Server().SetRealLockWaits(true);
    Register("PC1", 1, true);
    EXPECT_EQ(TListAppsInUse::ListAppsInUse(10), Line("PC1", 1));
    EXPECT_EQ(Remaining(), TStringList{"PC1/1"});
}

// The server pads host names to their column's width; the list shows them trimmed.
TEST_F(ListAppsInUseTest, DirectConnectionsAreListedOncePerWorkstation)
{
    EXPECT_EQ(TListAppsInUse::ListDirectConnections(10), "");
    const std::string program = "KLT Taxation Direct Connection";
    // WS1 appears once for two databases. WS2 (TaxReadOnly) and WS3 (master) fall outside the
    // database filter, and WS6 outside the program name, leaving WS1, WS4 and WS5.
    for (const TDirectConnection& connection : {
             TDirectConnection{program, "WS1", "TaxMaster"},
             TDirectConnection{program, "WS1", "TaxData3"},
             TDirectConnection{program, "WS2", "TaxReadOnly"},
             TDirectConnection{program, "WS3", "master"},
             TDirectConnection{program, "WS4", "TaxSecurities"},
             TDirectConnection{program, "WS5", "TaxData1"},
             TDirectConnection{"Vexholm Taxation", "WS6", "TaxMaster"},
         })
        suite.Server().AddDirectConnection(connection);
    EXPECT_EQ(TListAppsInUse::ListDirectConnections(10), "* WS1\r\n* WS4\r\n* WS5\r\n");
    const auto statement = suite.Server().Statements().back();
    EXPECT_EQ(
        statement.Text,
        "SELECT DISTINCT hostname FROM master.dbo.sysprocesses AS sp INNER JOIN master.dbo.sysdatabases AS "
        "sd ON sp.dbid=sd.dbid WHERE program_name='KLT Taxation Direct Connection' AND (name='TaxMaster' or "
        "name LIKE 'TaxData%' OR name='TaxSecurities')\r\n");
    EXPECT_EQ(statement.Login, "TaxAdmin");
    EXPECT_EQ(statement.Database, "master");

    // With a maximum of 2, the first two workstations are followed by the overflow line.
    EXPECT_EQ(TListAppsInUse::ListDirectConnections(2),
              "* WS1\r\n* WS4\r\n\t... ... more users exist ... ...\r\n");
}

TEST_F(ListAppsInUseTest, AFailedReadReachesTheCaller)
{
    // A failed read of AppsInUse is not caught and reaches the caller as EOleException.
    suite.Server().FailStatement("FROM AppsInUse", "Invalid object name 'AppsInUse'.");
    EXPECT_THROW(TListAppsInUse::ListAppsInUse(10), EOleException);
}

} // namespace
} // namespace tarnwick

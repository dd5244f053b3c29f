/*
 * Checks that a UNC share the simulated server reaches behaves like a drive. Folders made on a
 * share are found again in different case, and ".." cannot climb out of the shares area.
 * xp_cmdshell can list share folders once enabled, and a backup written to a share reads back
 * through RESTORE HEADERONLY.
 */
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(SimSharePathsTest, AShareTheServerReachesHoldsFoldersAndBackups)
{
    test::SimulatedServer server;
    server->MakeFolder("\\\\NAS01\\Backups\\Tax Suite\\");
    // Share and folder names match without regard to case, and a trailing backslash makes no
    // difference.
    EXPECT_TRUE(std::filesystem::is_directory(server->DiskPath("\\\\nas01\\backups\\TAX SUITE")));
    // ".." stays inside the shares.
    EXPECT_EQ(server->DiskPath("\\\\NAS01\\..\\..\\c\\Windows").parent_path().parent_path(),
              server->DiskPath("\\\\NAS01\\Backups").parent_path().parent_path());

    sql::TADOConnection admin;
    admin.SetConnectionString(server.ConnectionString("TaxAdmin", "master"));
    // xp_cmdshell needs advanced options shown before it can be enabled.
    admin.Execute("EXEC sp_configure 'show advanced options',1; RECONFIGURE");
    admin.Execute("EXEC sp_configure 'xp_cmdshell',1; RECONFIGURE");
    auto listing = admin.ExecuteRecordset("xp_cmdshell 'dir \"\\\\NAS01\\Backups\\\" /A:D /B /L'");
    EXPECT_EQ(listing->Fields(0).AsString(), "tax suite");

    admin.Execute(
        "BACKUP DATABASE [TaxMaster] TO DISK = N'\\\\NAS01\\Backups\\Tax Suite\\suite.bak' WITH INIT");
    auto sets =
        admin.ExecuteRecordset("RESTORE HEADERONLY FROM DISK='\\\\NAS01\\Backups\\Tax Suite\\suite.bak'");
    EXPECT_EQ(sets->Fields("DatabaseName").AsString(), "TaxMaster");
}

} // namespace
} // namespace tarnwick

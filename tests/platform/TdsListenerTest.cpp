// The listener under bad input and load: it closes what it cannot read, answers what it does
// not support with a server error, and leaves no session behind.
#include "platform/sql/sim/tds/TdsListener.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/Connection.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimProcessList.h"
#include "sandbox/OdbcDoor.h"
#include "support/platform/RawTdsClient.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::sql;
using test::RawTdsClient;

namespace {

class TdsListener : public ::testing::Test {
protected:
    TdsListener() : door(sim->DataSource(), sim.Root()) {}

    int Port() { return door.Listener().Port(); }

    // The listener still serves: a query through the production driver gets its answer.
    bool StillServes()
    {
        TADOConnection connection;
        connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
        return connection.ExecuteRecordset("SELECT COUNT(*) FROM KQ22")->Fields(0).AsInteger() == 2;
    }

    bool NoSessionLeft()
    {
        return test::PumpUntil([this] { return sim::SessionsOf(sim->Folder()).empty(); });
    }

    test::SimulatedServer sim;
    sandbox::TOdbcDoor door;
};

} // namespace

TEST_F(TdsListener, GarbageAndCutPacketsCloseOnlyTheirOwnConnection)
{
    std::mt19937 random(15);
    std::vector<std::uint8_t> garbage(3000);
    for (auto& byte : garbage) byte = static_cast<std::uint8_t>(random());
    garbage[2] = 0x80; // a length no packet has
    {
        RawTdsClient client(Port());
        ASSERT_TRUE(client.Send(garbage));
        EXPECT_TRUE(client.ClosedByServer());
    }
    {
        // A prelogin of a kind no client sends: the login record is not there.
        RawTdsClient client(Port());
        ASSERT_TRUE(client.Send(test::TdsPacket(16, 1, {1, 2, 3})));
        EXPECT_TRUE(client.ClosedByServer());
    }
    {
        // Half a packet, then the client goes.
        RawTdsClient client(Port());
        const auto packet = test::TdsPacket(18, 1, std::vector<std::uint8_t>(40, 0));
        ASSERT_TRUE(client.Send(std::vector<std::uint8_t>(packet.begin(), packet.begin() + 20)));
    }
    {
        // After a good login: a batch that lies about its headers.
        RawTdsClient client(Port());
        ASSERT_TRUE(client.LogIn("TaxSoft", "Pw4n8Rz", "TaxMaster"));
        ASSERT_TRUE(client.Send(test::TdsPacket(1, 1, {0xFF, 0xFF, 0, 0, 'x', 0})));
        EXPECT_TRUE(client.ClosedByServer());
    }
    EXPECT_TRUE(StillServes());
    EXPECT_TRUE(NoSessionLeft());
}

TEST_F(TdsListener, AClientThatLeavesMidBatchLeavesNoLockBehind)
{
    {
        RawTdsClient client(Port());
        ASSERT_TRUE(client.LogIn("TaxAdmin", "r8v3k2p6", "TaxMaster"));
        ASSERT_TRUE(client.Send(
            test::TdsPacket(1, 1, test::SqlBatchPayload("BEGIN TRAN UPDATE KQ22 SET Description = 'held'"))));
        EXPECT_FALSE(client.ReadAnswer().empty());
        // The next batch's first packet, and never its last.
        const auto next = test::SqlBatchPayload("UPDATE KQ22 SET Description = 'never'");
        ASSERT_TRUE(client.Send(test::TdsPacket(1, 0, next)));
    }
    EXPECT_TRUE(NoSessionLeft());
    TADOConnection connection;
    connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    connection.CommandTimeout = 5;
    EXPECT_EQ(connection.Execute("UPDATE KQ22 SET Description = 'free'"), 2);
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT COUNT(*) FROM KQ22 WHERE Description = 'held'"), "0");
}

TEST_F(TdsListener, AClientThatFloodsAWaitingStatementIsCutOff)
{
    sim->Execute("TaxMaster",
                 "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', 5, 'a', 'Tax')");
    sim->HoldAppsInUseLock("PC1", 5);
    sim->SetRealLockWaits(true);
    {
        RawTdsClient client(Port());
        ASSERT_TRUE(client.LogIn("TaxAdmin", "r8v3k2p6", "TaxMaster"));
        ASSERT_TRUE(client.Send(test::TdsPacket(
            1, 1, test::SqlBatchPayload("DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=5"))));
        // While the statement waits for the row, only an attention may come; whatever else
        // arrives is not held without end.
        const auto flood = test::TdsPacket(1, 0, std::vector<std::uint8_t>(30000, 'x'));
        for (int i = 0; i < 200 && client.Send(flood); ++i) {
        }
        EXPECT_TRUE(client.ClosedByServer());
    }
    EXPECT_TRUE(NoSessionLeft());
    sim->ReleaseRowLocks();
    EXPECT_TRUE(StillServes());
}

TEST_F(TdsListener, AClientThatFloodsASilentServerIsCutOff)
{
    sim->SetState(sim::TServerState::Silent);
    {
        RawTdsClient client(Port());
        // A prelogin the silent server does not answer, then more than any login.
        ASSERT_TRUE(client.Send(test::TdsPacket(18, 1, {0, 0, 6, 0, 6, 0xFF, 11, 0, 0, 0, 0, 0})));
        const auto flood = test::TdsPacket(16, 0, std::vector<std::uint8_t>(30000, 'x'));
        for (int i = 0; i < 200 && client.Send(flood); ++i) {
        }
        EXPECT_TRUE(client.ClosedByServer());
    }
    sim->SetState(sim::TServerState::Running);
    EXPECT_TRUE(StillServes());
}

TEST_F(TdsListener, StopEndsALoginStillWaitingForASlowServer)
{
    sim->SetConnectDelay(60000);
    RawTdsClient client(Port());
    auto login =
        std::async(std::launch::async, [&] { return client.LogIn("TaxSoft", "Pw4n8Rz", "TaxMaster"); });
    // Time for the login to reach the server's connect delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto stopped = std::async(std::launch::async, [this] { door.Listener().Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(login.get());
}

TEST_F(TdsListener, UnsupportedRequestsGetAServerError)
{
    RawTdsClient client(Port());
    ASSERT_TRUE(client.LogIn("TaxSoft", "Pw4n8Rz", "TaxMaster"));
    ASSERT_TRUE(client.Send(test::TdsPacket(7, 1, {0, 0, 0, 0})));
    const auto bulk = client.ReadAnswer();
    EXPECT_TRUE(test::HoldsText(bulk, "The simulator does not support requests of TDS packet type 7."))
        << bulk.size();
    // An RPC of a system procedure the simulator does not know (sp_cursoropen).
    std::vector<std::uint8_t> rpc = {22, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    rpc.insert(rpc.end(), {0xFF, 0xFF, 2, 0, 0, 0});
    ASSERT_TRUE(client.Send(test::TdsPacket(3, 1, rpc)));
    EXPECT_TRUE(
        test::HoldsText(client.ReadAnswer(), "The simulator does not support system procedure number 2."));
    // sp_executesql with a parameter of a type the simulator does not take (sql_variant).
    std::vector<std::uint8_t> variant = {22, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    variant.insert(variant.end(), {0xFF, 0xFF, 10, 0, 0, 0, 0, 0, 0x62, 0x10, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(client.Send(test::TdsPacket(3, 1, variant)));
    EXPECT_TRUE(
        test::HoldsText(client.ReadAnswer(), "The simulator does not support parameters of TDS type 98."));
    // The connection goes on serving.
    ASSERT_TRUE(
        client.Send(test::TdsPacket(1, 1, test::SqlBatchPayload("SELECT COUNT(*) AS Datasets FROM KQ22"))));
    EXPECT_TRUE(test::HoldsText(client.ReadAnswer(), "Datasets"));
}

TEST_F(TdsListener, AValueTheServerCannotTakeIsAnsweredWithAnErrorAndTheConnectionGoesOn)
{
    RawTdsClient client(Port());
    ASSERT_TRUE(client.LogIn("TaxSoft", "Pw4n8Rz", "TaxMaster"));
    // A call of sp_who by name with a datetime parameter 5.8 million years before 1900.
    std::vector<std::uint8_t> rpc = {22, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    rpc.insert(rpc.end(), {6, 0});
    for (const char c : std::string("sp_who")) rpc.insert(rpc.end(), {static_cast<std::uint8_t>(c), 0});
    rpc.insert(rpc.end(), {0, 0, 0, 0, 0x6F, 8, 8, 0, 0, 0, 0x80, 0, 0, 0, 0});
    ASSERT_TRUE(client.Send(test::TdsPacket(3, 1, rpc)));
    EXPECT_TRUE(test::HoldsText(client.ReadAnswer(), "is not a valid date and time"));
    ASSERT_TRUE(
        client.Send(test::TdsPacket(1, 1, test::SqlBatchPayload("SELECT COUNT(*) AS Datasets FROM KQ22"))));
    EXPECT_TRUE(test::HoldsText(client.ReadAnswer(), "Datasets"));
}

TEST_F(TdsListener, AStoppedServerRefusesAndALoginWithoutTheRightPasswordFails)
{
    {
        RawTdsClient client(Port());
        EXPECT_FALSE(client.LogIn("TaxSoft", "wrong", "TaxMaster"));
    }
    sim->SetState(sim::TServerState::Stopped);
    {
        RawTdsClient client(Port());
        EXPECT_TRUE(client.ClosedByServer());
    }
    sim->SetState(sim::TServerState::Running);
    EXPECT_TRUE(StillServes());
    const auto log = sim->Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].Text, "Login failed for user 'TaxSoft'.");
    EXPECT_EQ(log[1].Text, "SQL Server does not exist or access denied.");
}

TEST_F(TdsListener, AConnectionItCannotTakeOnIsClosedAndTheListenerGoesOn)
{
    // The refused connect cannot be written to the statement log: the failure stays with
    // that connection.
    sim->SetState(sim::TServerState::Stopped);
    const auto log = sim::StatementLogFile(sim->Folder());
    std::filesystem::remove(log);
    std::filesystem::create_directory(log);
    {
        RawTdsClient client(Port());
        EXPECT_TRUE(client.ClosedByServer());
    }
    std::filesystem::remove(log);
    sim->SetState(sim::TServerState::Running);
    EXPECT_TRUE(StillServes());
}

TEST_F(TdsListener, APortOutsideTheRangeIsRefusedRatherThanWrappedToAnother)
{
    for (const int port : {-1, 65536, 70000})
        EXPECT_THROW(sim::tds::TTdsListener(sim->DataSource(), sim.Root(), port), EOSError) << port;
}

#include "platform/core/MainThreadQueue.h"
#include "platform/sql/Connection.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/ProgramRun.h"
#include "support/platform/ScopedService.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::sql;
namespace sim = tarnwick::sql::sim;

// A connect to a server that never answers, as a connection test leaves it when it gives up.
TEST(SqlClientEnd, ReplacingTheDriverCutsShortAConnectWaitingForASilentServer)
{
    RunPostedWork();
    test::SimulatedServer server;
    server->SetState(sim::TServerState::Silent);
    TADOConnection connection;
    std::vector<std::string> events;
    connection.OnConnectComplete = [&](TADOConnection&, TEventStatus status, const std::string& error) {
        events.push_back((status == TEventStatus::OK ? "ok" : "error: ") + error);
    };
    connection.ConnectionTimeout = 60;
    connection.ConnectOptions = TConnectOption::Asynchronous;
    connection.SetConnectionString(server.ConnectionString("TaxSoft", "TaxMaster"));
    connection.Open();
    {
        const test::TScopedService<&SetDriver> none(nullptr);
        // The connect has ended by now: its answer is already waiting for the message pump.
        EXPECT_EQ(RunPostedWork(), 1);
    }
    EXPECT_EQ(events, std::vector<std::string>{"error: Operation cancelled."});
    EXPECT_FALSE(connection.Connecting());

    // Connects started afterwards are not affected.
    server->SetState(sim::TServerState::Running);
    connection.Open();
    ASSERT_TRUE(test::PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), "ok");
}

// The program ends while the connect is under way and the server answers during its
// tear-down: it ends at once and cleanly, every time.
TEST(SqlClientEnd, AProgramEndingDuringAConnectEndsCleanly)
{
    test::SimulatedServer server;
    for (int run = 0; run < 3; ++run) {
        const test::TProgramRun ended =
            test::RunToEnd(test::ChildProcess::TestProgram("pendingconnect"),
                           {server.Root().string(), server->DataSource()}, std::chrono::seconds(30));
        EXPECT_EQ(ended.ExitCode, 0) << ended.Errors;
        EXPECT_EQ(ended.Errors, "");
    }
}

#include "platform/core/Exceptions.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sql/Connection.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/ProgramRun.h"
#include "support/platform/ScopedService.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

// A test double that hands over to another driver from inside its own connect.
class THandOverDriver : public IDriver {
public:
    std::unique_ptr<ISession> Connect(const TConnectParams&) override
    {
        SetDriver(nullptr);
        throw EOleException("Handed over.");
    }
};

TEST(SqlClientEnd, ADriverReplacedFromInsideAConnectDoesNotWaitForThatConnect)
{
    RunPostedWork();
    const test::TScopedService<&SetDriver> handOver(std::make_shared<THandOverDriver>());
    TADOConnection connection;
    std::vector<std::string> errors;
    connection.OnConnectComplete = [&](TADOConnection&, TEventStatus, const std::string& error) {
        errors.push_back(error);
    };
    connection.ConnectOptions = TConnectOption::Asynchronous;
    connection.SetConnectionString("Provider=SQLOLEDB.1;User ID=TaxSoft;Data Source=Office;");
    connection.Open();
    // Well inside the time a connect that cannot be woken is waited for.
    ASSERT_TRUE(test::PumpUntil([&] { return !errors.empty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(errors, std::vector<std::string>{"Handed over."});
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

namespace {

// Leaves room for small allocations only: a new thread's stack no longer fits.
void LimitAddressSpace()
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = now + (2 << 20);
    setrlimit(RLIMIT_AS, &limit);
}

void LiftAddressSpaceLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace

// An asynchronous open whose thread cannot be started fails as an open does; the connection
// is not left waiting for a connect that never runs, and opens once threads can start again.
TEST(SqlClientEndDeathTest, AConnectWhoseThreadCannotStartFailsTheOpen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::SimulatedServer server;
    EXPECT_EXIT(
        {
            TADOConnection connection;
            std::vector<std::string> events;
            connection.OnConnectComplete = [&](TADOConnection&, TEventStatus status, const std::string&) {
                events.emplace_back(status == TEventStatus::OK ? "ok" : "error");
            };
            connection.ConnectOptions = TConnectOption::Asynchronous;
            connection.SetConnectionString(server.ConnectionString("TaxSoft", "TaxMaster"));
            LimitAddressSpace();
            bool raised = false;
            try {
                connection.Open();
            } catch (const EOleException&) {
                raised = true;
            }
            LiftAddressSpaceLimit();
            if (!raised || connection.Connecting() || events != std::vector<std::string>{"error"})
                std::_Exit(1);
            connection.Open();
            if (!test::PumpUntil([&] { return events.size() == 2; }) || events.back() != "ok") std::_Exit(2);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

/*
 * Tests TfrmWaitConnect::TestConnect against a simulated SQL server that can be running, silent,
 * paused or stopped. The scripted toolkit makes sleeps instant and records the wait window's
 * captions, shows, visibility and cursor changes. Hooks on sleep and on message pumping drive the
 * server or press Stop at chosen moments. RunPostedWork delivers the connect answers that are
 * posted back to the main thread. The tests check the result, FailReason and Responsive, the
 * countdown shown, and whether a connection that was given up is added to AbandonedConnectionCount
 * or has its late session closed.
 */
#include "db/WaitConnect.h"
#include "StartedProgram.h"
#include "db/AbandonedConnections.h"
#include "db/TaxLogins.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sql/sim/SimProcessList.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/platform/SimulatedServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tarnwick {
namespace {

using sql::sim::TServerState;
using test::TScriptedWaitConnectState;

class WaitConnectTest : public ::testing::Test {
protected:
    ~WaitConnectTest() override
    {
        // A connect still waiting on a silent server gives up at once.
        sim->SetState(TServerState::Stopped);
    }

    // Waits (instant in the double) during which a server that answers at once does answer.
    void ServerAnswersDuringWaits()
    {
        // Each instant sleep waits in real time (up to 1000 × 5 ms) until at least one posted
        // answer has run, so a running server always answers inside the first wait.
        toolkit->OnSleep([](int) {
            // RunPostedWork returns how many posted items it ran; while that count is 0 the loop
            // keeps waiting.
            for (int i = 0; i < 1000 && RunPostedWork() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }

    // Every test uses the same server, database and user, so only the password and the long-wait
    // flag change.
    bool Test(TfrmWaitConnect& form, const std::string& password = TaxSoftPassword, bool longWait = false)
    {
        return form.TestConnect("SRV01", "TaxMaster", TaxSoftUser, password, longWait);
    }

    // The program name given here is what the simulated server logs as the connection's
    // Application.
    test::StartedProgram program{"SRV01", "Tax Utility"};
    test::SimulatedServer sim;
    test::ScopedScriptedToolkit toolkit;
};

TEST_F(WaitConnectTest, FastAnswerConnectsWithoutShowingTheWindow)
{
    ServerAnswersDuringWaits();
    {
        TfrmWaitConnect form;
        EXPECT_TRUE(Test(form));
        EXPECT_TRUE(form.Responsive());
        EXPECT_EQ(form.FailReason(), "");
        // An answer within the first wait never shows the window, and the countdown only gets its
        // starting caption of "10".
        EXPECT_EQ(toolkit->WaitConnect()->Shows, 0);
        EXPECT_EQ(toolkit->WaitConnect()->TimeCaptions, TStringList{"10"});
        EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    }
    const auto log = sim->Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Kind, "connect");
    EXPECT_EQ(log.back().Login, "TaxSoft");
    EXPECT_EQ(log.back().Database, "TaxMaster");
    EXPECT_EQ(log.back().Application, "Tax Utility");
    EXPECT_EQ(log.back().Text, "");
}

TEST_F(WaitConnectTest, RefusedConnectsGiveTheProvidersTextAndStayResponsive)
{
    ServerAnswersDuringWaits();
    // A refused or paused login is a finished connect, so the abandoned count taken here must not
    // grow.
    const std::size_t abandoned = AbandonedConnectionCount();
    {
        TfrmWaitConnect form;
        EXPECT_FALSE(Test(form, "wrong"));
        EXPECT_TRUE(form.Responsive());
        // The provider's own message is passed through without changes as FailReason.
        EXPECT_EQ(form.FailReason(), "Login failed for user 'TaxSoft'.");
        EXPECT_EQ(toolkit->WaitConnect()->Shows, 0);
    }
    sim->SetState(TServerState::Paused);
    {
        TfrmWaitConnect form;
        EXPECT_FALSE(Test(form));
        EXPECT_TRUE(form.Responsive());
        // Only the start of the paused message is checked; the full text goes into the failure
        // message.
        EXPECT_TRUE(form.FailReason().starts_with("SQL Server service has been paused."))
            << form.FailReason();
    }
    EXPECT_EQ(AbandonedConnectionCount(), abandoned);
}

TEST_F(WaitConnectTest, SilentServerCountsTenDownToZeroThenFails)
{
    sim->SetState(TServerState::Silent);
    const std::size_t abandoned = AbandonedConnectionCount();
    {
        TfrmWaitConnect form;
        // A timeout leaves the form not Responsive, which is unlike a refusal.
        EXPECT_FALSE(Test(form));
        EXPECT_FALSE(form.Responsive());
        EXPECT_EQ(form.FailReason(),
                  "Timeout - 'SRV01' may not be accessible or the SQL instance is not running.");
        const TScriptedWaitConnectState& window = *toolkit->WaitConnect();
        // The short wait counts from 10 down to 0, one caption per tick, and then shows "FAILED".
        EXPECT_EQ(window.TimeCaptions,
                  (TStringList{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "FAILED"}));
        EXPECT_EQ(window.Shows, 1);
        EXPECT_TRUE(window.Visible);
        EXPECT_FALSE(window.AbortVisible);
        EXPECT_EQ(window.ServerCaption, "SQL Server: SRV01");
        EXPECT_EQ(window.DatabaseCaption, "Database: TaxMaster");
        // Six grace passes, then eleven passes per tick for eleven ticks, then the last second.
        EXPECT_EQ(toolkit->SleptMilliseconds(), 600 + 11 * 11 * 100 + 1000);
        EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    }
    // The connect that never answered is handed over to the abandoned connections exactly once.
    EXPECT_EQ(AbandonedConnectionCount(), abandoned + 1);
    // The short wait never uses the app-start cursor; only the long wait in its own test does.
    for (const ui::TCursor cursor : toolkit->CursorChanges()) EXPECT_NE(cursor, ui::TCursor::crAppStart);
}

TEST_F(WaitConnectTest, SlowAnswerHidesTheWindowAgain)
{
    sim->SetState(TServerState::Silent);
    // The server wakes only once the window has been shown, which makes this a slow answer rather
    // than a fast one.
    toolkit->OnSleep([this](int) {
        if (!toolkit->WaitConnect()->Visible) return;
        sim->SetState(TServerState::Running);
        for (int i = 0; i < 1000 && RunPostedWork() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    TfrmWaitConnect form;
    EXPECT_TRUE(Test(form));
    EXPECT_TRUE(form.Responsive());
    EXPECT_EQ(form.FailReason(), "");
    const TScriptedWaitConnectState& window = *toolkit->WaitConnect();
    EXPECT_EQ(window.Shows, 1);
    EXPECT_FALSE(window.Visible);
    // The answer arrives inside the first tick, so the countdown never goes below "10".
    EXPECT_EQ(window.TimeCaptions, TStringList{"10"});
}

TEST_F(WaitConnectTest, AnswerAfterATimeoutLeavesNoSessionOpen)
{
    // Counts the sessions the simulated server still has open in its folder.
    const auto sessions = [this] { return sql::sim::SessionsOf(sim->Folder()).size(); };
    // Pumps until at least one posted answer has been delivered, adding up the counts from
    // RunPostedWork calls.
    const auto deliverAnswer = [] {
        int delivered = 0;
        return test::PumpUntil([&] { return (delivered += RunPostedWork()) > 0; });
    };
    sim->SetState(TServerState::Silent);
    {
        TfrmWaitConnect form;
        EXPECT_FALSE(Test(form));
        // The caller still pumps messages (a failure window, say) while the server answers.
        sim->SetState(TServerState::Running);
        ASSERT_TRUE(deliverAnswer());
        // The late answer opens a real session even though TestConnect has already failed.
        EXPECT_EQ(sessions(), 1u);
        // Getting the late answer does not turn the failed form back to Responsive.
        EXPECT_FALSE(form.Responsive());
    }
    // A server across the network notices the closed connection a moment later.
    EXPECT_TRUE(test::PumpUntil([&] { return sessions() == 0; }));

    // The second round destroys the form before the answer comes, and the session must still close
    // once it is delivered.
    sim->SetState(TServerState::Silent);
    {
        TfrmWaitConnect form;
        EXPECT_FALSE(Test(form));
    }
    sim->SetState(TServerState::Running);
    ASSERT_TRUE(deliverAnswer());
    EXPECT_TRUE(test::PumpUntil([&] { return sessions() == 0; }));
}

TEST_F(WaitConnectTest, StopEndsTheWaitWithoutAnAnswer)
{
    sim->SetState(TServerState::Silent);
    int pumps = 0;
    toolkit->OnProcessMessages([&] {
        TScriptedWaitConnectState* window = toolkit->WaitConnect();
        // Stop is pressed on the 25th pump after the window appears, which the captions show is
        // during the tick that shows "8".
        if (window->Visible && ++pumps == 25) window->Events->btnAbortClick();
    });
    const std::size_t abandoned = AbandonedConnectionCount();
    {
        TfrmWaitConnect form;
        EXPECT_FALSE(Test(form));
        EXPECT_FALSE(form.Responsive());
        EXPECT_EQ(form.FailReason(), "User stopped connection attempt.");
        EXPECT_EQ(toolkit->WaitConnect()->TimeCaptions, (TStringList{"10", "9", "8"}));
    }
    EXPECT_EQ(AbandonedConnectionCount(), abandoned + 1);
}

TEST_F(WaitConnectTest, LongWaitShowsStopAtFortyFiveWithTheBusyCursor)
{
    sim->SetState(TServerState::Silent);
    toolkit->OnProcessMessages([&] {
        TScriptedWaitConnectState* window = toolkit->WaitConnect();
        if (window->AbortVisible) window->Events->btnAbortClick();
    });
    TfrmWaitConnect form;
    EXPECT_FALSE(Test(form, TaxSoftPassword, true));
    EXPECT_EQ(form.FailReason(), "User stopped connection attempt.");
    const TScriptedWaitConnectState& window = *toolkit->WaitConnect();
    // The long wait starts at 60, and Stop becomes visible at 45, which is 16 captions from 60 to
    // 45.
    EXPECT_EQ(window.TimeCaptions.front(), "60");
    EXPECT_EQ(window.TimeCaptions.back(), "45");
    EXPECT_EQ(window.TimeCaptions.size(), 16u);
    EXPECT_FALSE(window.AbortVisible);
    // The long wait shows the hourglass, then the app-start cursor, and ends on the default
    // cursor.
    EXPECT_EQ(toolkit->CursorChanges(),
              (std::vector<ui::TCursor>{ui::TCursor::crHourGlass, ui::TCursor::crAppStart,
                                        ui::TCursor::crDefault}));
}

TEST_F(WaitConnectTest, StopAfterConnectingChangesNothing)
{
    ServerAnswersDuringWaits();
    TfrmWaitConnect form;
    ASSERT_TRUE(Test(form));
    // Stop after a successful connect leaves the form's result as it was.
    form.btnAbortClick();
    EXPECT_TRUE(form.Responsive());
    EXPECT_EQ(form.FailReason(), "");
}

TEST_F(WaitConnectTest, UnexpectedStatusIsAFailureWithAFixedText)
{
    TfrmWaitConnect form;
    // Calls the completion handler directly with a status it does not handle; the message argument
    // is not used for the text.
    form.adoTestConnectComplete(sql::TEventStatus::Cancel, "ignored");
    EXPECT_EQ(form.FailReason(), "Unrecognised EventStatus in TfrmWaitConnect.adoTestConnectComplete");
    EXPECT_TRUE(form.Responsive());
}

} // namespace
} // namespace tarnwick

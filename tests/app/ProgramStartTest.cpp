#include "app/ProgramStart.h"

#include "db/TaxModule.h"
#include "diag/CrashReportEngine.h"
#include "platform/os/FileService.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/ui/ApplicationErrors.h"
#include "suite/ToolInUseLock.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::TDialogKind;

const std::string Logs = R"(\\SRV01\VexholmTaxationShareDir\Logs\)";
const std::string Locks = R"(\\SRV01\VexholmTaxationShareDir\Locks\)";

// The program started on a simulated suite with its log folder; "/AUTOMATION" leaves out the
// visible connection test when the window first shows.
class ProgramStartTest : public ::testing::Test {
protected:
    ProgramStartTest() { os::Files().ForceDirectories(Logs); }

    test::SimulatedSuite suite{{.Datasets = 1, .ClientData = false}};
};

TEST_F(ProgramStartTest, TheToolLockIsGivenBackWhenTheProgramEnds)
{
    {
        TProgram program({});
        ASSERT_TRUE(AcquireToolLock(false));
        EXPECT_TRUE(os::Files().FileExists(Locks + "Tool.use"));
    }
    EXPECT_FALSE(os::Files().FileExists(Locks + "Tool.use"));
    EXPECT_FALSE(os::Files().FileExists(Locks + "Tool.det"));
}

TEST_F(ProgramStartTest, ALostConnectionEndsTheProgramThroughTheConnectionFailureWindow)
{
    bool lost = false;
    {
        TProgram program({"/AUTOMATION"});
        // A handler of the window finds the server gone while the event loop runs.
        suite.Toolkit->OnProcessMessages([&] {
            if (lost) return;
            lost = true;
            suite.Server().SetState(sql::sim::TServerState::Stopped);
            ui::CallGuarded(
                [] { GetTaxModule().MasterCon.ExecSQL("UPDATE KQ22 SET Description = Description"); });
        });
        program.Run();
    }

    ASSERT_TRUE(lost);
    EXPECT_TRUE(suite.Toolkit->Terminated());
    ASSERT_EQ(suite.Toolkit->Dialogs().size(), 1u);
    const test::TRecordedDialog window = suite.Toolkit->Dialogs()[0];
    EXPECT_EQ(window.Dialog, TDialogKind::SQLWarning);
    EXPECT_EQ(window.Text, "General network error. Check your network documentation.\r\n\r\n"
                           "MasterCon: UPDATE KQ22 SET Description = Description");
    const TStringList& trace = suite.Toolkit->Trace();
    EXPECT_EQ(trace.back(), "Terminate");
    // The engine kept its record of the error in the suite's log folder.
    const std::string report = os::Files().ReadText("\\\\SRV01\\VexholmTaxationShareDir\\Logs\\" +
                                                    std::string(TCrashReportEngine::ReportFileName));
    EXPECT_NE(report.find("General network error."), std::string::npos) << report;
    // Shut-down disconnected the application-wide handler.
    EXPECT_FALSE(ui::SetApplicationErrorHandler({}));
}

} // namespace
} // namespace tarnwick

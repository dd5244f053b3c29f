/*
 * Exercises the gate a suite tool must pass before it starts, against a simulated suite that
 * records its server, share, dialogs, minimising and termination. Each fixture test gets a fresh
 * SimulatedSuite and arranges one state: registered users, direct connections, settings, lock
 * files or server state. It then calls RunToolGate or RunSpecialToolGate and checks the result,
 * the recorded boxes, termination, whether Tool.use exists and whether the installation checker
 * wrote its log. Tests that end holding the lock call ReleaseToolLock, so the next test does not
 * find it held. The checker test builds one suite per case and polls the checker's log, because
 * the checker runs apart from the gate.
 */
#include "suite/ToolGate.h"

#include "platform/core/Format.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileService.h"
#include "platform/os/PathMapper.h"
#include "suite/ToolInUseLock.h"
#include "support/platform/LocalFile.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace tarnwick {
namespace {

using test::TRecordedDialog;
using ui::TMsgDlgType;

// Share folder holding the lock files, given in UNC form; PathMapper turns it into the sandbox
// path.
constexpr const char* Locks = "\\\\SRV01\\VexholmTaxationShareDir\\Locks\\";
// Log the installation checker appends to when it starts, so its existence shows that the checker
// ran.
constexpr const char* ToolsChecker = "\\\\SRV01\\VexholmTaxationReadOnly\\Tools\\Kelmoor.log";
// Shared ending of the logged-in users question, appended after the list of users; its leading
// CRLF supplies the blank line after the list.
constexpr const char* UsersTail =
    "\r\nBefore running this tool, please ensure all users are logged out of all "
    "Vexholm Taxation applications.\r\n\r\nThen select Yes to try again or No to "
    "exit.";
// Shared body of the faulty-installation warnings; one checker case expects it bare, another with
// a sentence naming the database in front.
constexpr const char* MasterDataFaulty =
    "This installation of Vexholm Taxation is faulty.\r\n\r\nThere are problems with the master data "
    "area.\r\nVexholm Taxation will not function in this state.\r\n\r\nThe Vexholm Installation Checker will "
    "now run.";

// Fixture with a fresh simulated suite per test and helpers reading its recorded boxes,
// termination flag, lock file and checker log.
class ToolGateTest : public ::testing::Test {
protected:
    // The program as the build makes it: its original name exempts it from the registered versions.
    ToolGateTest()
    {
        test::TProgramVersion program;
        program.OriginalFilename = "Tarnwick.exe";
        suite_.UseProgram(program);
    }

    // A suite application registered in AppsInUse; a live one holds the lock on its row.
    void Register(int handle, bool live = true)
    {
        // Computer and user names derive from the handle, so handle 3 registers PC3 and User3,
        // matching UserLine(3).
        const std::string computer = Format("PC%d", {handle});
        suite_.Server().Execute("TaxMaster",
                                Format("INSERT INTO AppsInUse (Computer, Handle, User, Application) "
                                       "VALUES (%s, %d, 'User%d', 'Vexholm Taxation')",
                                       {QuotedStr(computer), handle, handle}));
        // A row registered with live false has no row lock held; the users test releases the held
        // locks to stand for everyone logging out.
        if (live) suite_.Server().HoldAppsInUseLock(computer, handle);
    }
    static std::string UserLine(int handle)
    {
        // One line of the users list as the gate formats it, CRLF-ended; handle 2 gives "* User2
        // using ... on PC2".
        return Format("* User%d using Vexholm Taxation on PC%d\r\n", {handle, handle});
    }
    bool LockHeld() const
    {
        // Judges the lock only by the presence of Tool.use in the sandbox, not by trying to open
        // it.
        return std::filesystem::exists(os::PathMapper().LocalPath(std::string(Locks) + "Tool.use"));
    }
    // Message boxes the simulated toolkit recorded, in the order they were shown.
    std::vector<TRecordedDialog> Boxes() const { return suite_.Toolkit->Boxes(); }
    bool Terminated() const { return suite_.Toolkit->Terminated(); }
    bool CheckerStarted() const { return std::filesystem::exists(os::PathMapper().LocalPath(ToolsChecker)); }

    test::SimulatedSuite suite_;
};

// With nobody registered and a sound installation, the gate passes without a box and leaves
// Tool.use until released.
TEST_F(ToolGateTest, APassingCheckTakesTheToolLock)
{
    EXPECT_TRUE(RunToolGate(true));
    EXPECT_TRUE(LockHeld());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Terminated());
    // Released so that a later test does not meet this test's lock.
    ReleaseToolLock();
}

TEST_F(ToolGateTest, UsersWhoLogOutAfterYesLetTheToolStart)
{
    Register(1);
    Register(2);
    suite_.Toolkit->Answer(ui::mrYes);
    // Runs as the question is shown, so after Yes the gate's next look finds no live users and
    // only one box is recorded.
    suite_.Toolkit->OnMessageBox([this](const TRecordedDialog&) { suite_.Server().ReleaseRowLocks(); });

    EXPECT_TRUE(RunToolGate(true));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtConfirmation);
    // Users come in handle order: header, blank line, one line per user, then the tail.
    EXPECT_EQ(Boxes()[0].Text, "The following users are currently in Vexholm Taxation.\r\n\r\n" +
                                   UserLine(1) + UserLine(2) + UsersTail);
    EXPECT_TRUE(LockHeld());
    EXPECT_FALSE(Terminated());
    ReleaseToolLock();
}

TEST_F(ToolGateTest, NoToTheUsersQuestionFailsAndEndsTheProgramOnlyWhenAsked)
{
    Register(1);
    // The same live user meets both runs; only with exitOnFailure true does No terminate the
    // program, and neither run leaves the lock behind.
    for (const bool exitOnFailure : {false, true}) {
        suite_.Toolkit->Answer(ui::mrNo);
        EXPECT_FALSE(RunToolGate(exitOnFailure));
        EXPECT_EQ(Terminated(), exitOnFailure);
        EXPECT_FALSE(LockHeld());
    }
}

TEST_F(ToolGateTest, ClientDeskConnectedIsAskedAboutByWorkstation)
{
    // A direct connection blocks the tool even with no AppsInUse rows; the question lists it by
    // its workstation.
    suite_.Server().AddDirectConnection({"KLT Taxation Direct Connection", "WS09", "TaxData1"});
    suite_.Toolkit->Answer(ui::mrNo);
    EXPECT_FALSE(RunToolGate(false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text,
              "Vexholm Client Desk is currently accessing Vexholm Taxation on the following "
              "workstations:\r\n\r\n* WS09\r\n\r\nBefore running this tool, please make sure all "
              "users close Vexholm Client Desk.\r\n\r\nThen select Yes to try again or No to "
              "exit.");
}

TEST_F(ToolGateTest, ElevenUsersListTenThenTheOverflowLineThenABlankLine)
{
    // Eleven live users: the list stops after ten, and a tab-indented overflow line closes it
    // before the tail.
    for (int handle = 1; handle <= 11; ++handle) Register(handle);
    suite_.Toolkit->Answer(ui::mrNo);
    EXPECT_FALSE(RunToolGate(false));

    std::string list;
    for (int handle = 1; handle <= 10; ++handle) list += UserLine(handle);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, "The following users are currently in Vexholm Taxation.\r\n\r\n" + list +
                                   "\t... ... more users exist ... ...\r\n" + UsersTail);
}

TEST_F(ToolGateTest, ASecondToolRunningIsNamedAndTheGateFails)
{
    const std::string locks = os::PathMapper().LocalPath(Locks);
    std::filesystem::create_directories(locks);
    // Holds Tool.use open exclusively as a running tool would, so the gate cannot treat it as
    // stale, and writes the details file the gate quotes.
    const auto held = os::FileLocks().CreateExclusive(locks + "/Tool.use");
    std::ofstream(locks + "/Tool.det", std::ios::binary)
        << "Utility: Other Tool\r\nUser: asmith\r\nMachine: WS02\r\n";

    // No question here: an information box quotes Tool.det verbatim and asks the user to try
    // later.
    EXPECT_FALSE(RunToolGate(false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtInformation);
    EXPECT_EQ(Boxes()[0].Text, "The following utility is in use: \r\n\r\nUtility: Other Tool\r\nUser: "
                               "asmith\r\nMachine: WS02\r\n\r\nPlease try again later.");
}

TEST_F(ToolGateTest, DataOfAnotherVersionIsExplainedAndTheCheckerIsNotStarted)
{
    // A master data version other than the build's gives a warning and termination, without
    // minimising and without starting the checker.
    suite_.SetSetting("TaxMaster", "MasterSettings", "Version", "28.0.11");
    EXPECT_FALSE(RunToolGate(true));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtWarning);
    EXPECT_EQ(Boxes()[0].Text, "You do not have Vexholm Taxation 2025 R2 installed.\r\n\r\nCheck the Vexholm "
                               "website or contact us for a utility that is compatible with the installed "
                               "version of Vexholm Taxation.\r\n\r\nClick OK to exit.");
    EXPECT_TRUE(Terminated());
    EXPECT_EQ(suite_.Toolkit->Minimizes(), 0);
    // The checker would run apart and write its log later, so the test waits before checking that
    // no log appeared.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(CheckerStarted());
}

// Each case damages a fresh suite differently; all must give one warning, one minimise,
// termination and exactly one checker start in server mode.
TEST(ToolGateCheckerTest, ADamagedInstallationStartsTheCheckerInServerMode)
{
    const struct {
        const char* Name;
        std::function<void(test::SimulatedSuite&)> Break;
        std::string Warning;
    } cases[] = {
        {"update not complete",
         [](auto& suite) { suite.SetSetting("TaxMaster", "MasterSettings", "UpdateComplete", "False"); },
         "The installation of Vexholm Taxation did not complete.\r\nVexholm Taxation will not function in "
         "this "
         "state.\r\n\r\nThe Vexholm Installation Checker will now run."},
        {"data not as expected",
         [](auto& suite) {
             // A TaxReadOnly version the build does not expect makes the warning name that
             // database before the shared faulty body.
             suite.SetSetting("TaxMaster", "MasterSettings", "TaxReadOnlyVersion", "2020.1.1");
         },
         std::string("The TaxReadOnly database is not of the expected version. ") + MasterDataFaulty},
        {"master refuses the login",
         [](auto& suite) { suite.Server().SetState(sql::sim::TServerState::Stopped); }, MasterDataFaulty},
    };
    for (const auto& c : cases) {
        // A separate suite per case, so each case starts undamaged.
        test::SimulatedSuite suite;
        c.Break(suite);
        EXPECT_FALSE(RunToolGate(false));
        const auto boxes = suite.Toolkit->Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.Name;
        EXPECT_EQ(boxes[0].Kind, TMsgDlgType::mtWarning) << boxes[0].Text;
        EXPECT_EQ(boxes[0].Text, c.Warning);
        EXPECT_EQ(suite.Toolkit->Minimizes(), 1);
        EXPECT_TRUE(suite.Toolkit->Terminated());
        // The checker runs on its own: its line is there once it has ended.
        const std::string log = os::PathMapper().LocalPath(ToolsChecker);
        const auto written = [&log] {
            const std::string text = test::ReadLocalFile(log);
            // The log counts as written once it has more than two characters and ends in CRLF,
            // meaning the checker finished its line.
            return text.size() > 2 && text.substr(text.size() - 2) == "\r\n";
        };
        // Polls up to 3000 times at 10 ms, about thirty seconds, before the assertion below gives
        // up.
        for (int i = 0; i < 3000 && !written(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(written()) << c.Name;
        const TStringList starts = os::Files().ReadLines(log);
        // One line means the checker was started exactly once.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_TRUE(StartsText("/SERVER ", starts[0])) << starts[0];
    }
}

TEST_F(ToolGateTest, AServerThatDoesNotAnswerIsUndeterminedWithItsReason)
{
    // A paused server does not answer, where a stopped one refuses the login; the gate shows an
    // SQL warning dialog and then an error box.
    suite_.Server().SetState(sql::sim::TServerState::Paused);
    EXPECT_FALSE(RunToolGate(false));

    const auto& dialogs = suite_.Toolkit->Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].Dialog, test::TDialogKind::SQLWarning);
    ASSERT_EQ(dialogs[1].Kind, TMsgDlgType::mtError);
    // After this fixed prefix comes the reason the connection failed, so the test only requires
    // that some text follows it.
    const std::string prefix =
        "Unable to determine application status.\r\nPlease contact Vexholm Customer Services "
        "on 0100 000 0000.  (arIgnore)\r\n\r\nFailed to connect to server - SRV01:master\r\n\r\n";
    EXPECT_TRUE(StartsText(prefix, dialogs[1].Text)) << dialogs[1].Text;
    EXPECT_GT(dialogs[1].Text.size(), prefix.size());
}

TEST_F(ToolGateTest, AnErrorOfTheCheckIsReportedAndFailsTheGate)
{
    // Removing the UpdateComplete row makes the check itself fail instead of finding a damaged
    // installation.
    suite_.Server().Execute("TaxMaster", "DELETE FROM MasterSettings WHERE Name='UpdateComplete'");
    EXPECT_FALSE(RunToolGate(true));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtError);
    const std::string expected = "Unable to determine application status.\r\nPlease contact Vexholm Customer "
                                 "Services on 0100 000 0000. \r\n\r\n";
    EXPECT_TRUE(StartsText(expected, Boxes()[0].Text)) << Boxes()[0].Text;
    // The text after the fixed part must equal the last entry in suite_.Reported, so the box shows
    // the error that was reported.
    EXPECT_EQ(Boxes()[0].Text.substr(expected.size()), suite_.Reported.back());
    EXPECT_TRUE(Terminated());
}

TEST_F(ToolGateTest, AShareThatCannotBeReachedIsFaultyWithTheContactLineEndingInABlank)
{
    // Removing the whole share leaves the lock folder unreachable for both gates.
    std::filesystem::remove_all(os::PathMapper().LocalPath("\\\\SRV01\\VexholmTaxationShareDir\\"));
    for (const bool special : {false, true}) {
        EXPECT_FALSE(special ? RunSpecialToolGate(false, false) : RunToolGate(false));
        // Boxes accumulate across the loop, so the special gate's warning is the second box
        // recorded.
        ASSERT_EQ(Boxes().size(), special ? 2u : 1u);
        EXPECT_EQ(Boxes().back().Kind, TMsgDlgType::mtWarning);
        // The warning ends with the contact line and its trailing space, with nothing after it.
        EXPECT_EQ(
            Boxes().back().Text,
            "This installation of Vexholm Taxation is faulty.\r\n\r\nThe data files are not accessible.  "
            "Please ensure this workstation has full access to the master data directory.\r\n\r\nPlease "
            "contact Vexholm Customer Services on 0100 000 0000. ");
    }
    // Neither gate minimises for an unreachable share, unlike the damaged-installation cases that
    // start the checker.
    EXPECT_EQ(suite_.Toolkit->Minimizes(), 0);
}

TEST_F(ToolGateTest, TheSpecialGateAsksWhetherToStartWhenMasterRefusesTheLogin)
{
    suite_.Server().SetState(sql::sim::TServerState::Stopped);
    // The special gate turns a refused master login into a question: No fails the gate, and Yes
    // takes the lock and passes without terminating.
    for (const ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
        suite_.Toolkit->Answer(answer);
        EXPECT_EQ(RunSpecialToolGate(false, false), answer == ui::mrYes);
        EXPECT_EQ(LockHeld(), answer == ui::mrYes);
        const TRecordedDialog question = Boxes().back();
        EXPECT_EQ(question.Kind, TMsgDlgType::mtConfirmation);
        EXPECT_TRUE(StartsText("Failed to connect to server - SRV01:master\r\n\r\n", question.Text))
            << question.Text;
        // The driver's reason sits between the connection failure and the question, so only the
        // last paragraph is compared exactly.
        EXPECT_EQ(question.Text.substr(question.Text.rfind("\r\n\r\n")),
                  "\r\n\r\nDo you wish to start this tool?");
    }
    // One question per answer, two boxes in all.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(suite_.Toolkit->Minimizes(), 0);
    EXPECT_FALSE(Terminated());
    ReleaseToolLock();
}

TEST_F(ToolGateTest, TheSpecialGateTakesTheLockDuringAnInstallationOnlyWhenAllowed)
{
    std::filesystem::create_directories(os::PathMapper().LocalPath(Locks));
    // An empty Install.use file marks an installation in progress.
    std::ofstream(os::PathMapper().LocalPath(std::string(Locks) + "Install.use")) << "";

    // When starting during an installation is not allowed, the gate warns, terminates and takes no
    // lock; when it is allowed, the gate passes with no further box.
    EXPECT_FALSE(RunSpecialToolGate(false, true));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtWarning);
    EXPECT_EQ(Boxes()[0].Text,
              "The installation of Vexholm Taxation is still in progress.\r\nPlease try again "
              "later.");
    EXPECT_TRUE(Terminated());
    EXPECT_FALSE(LockHeld());

    EXPECT_TRUE(RunSpecialToolGate(true, true));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(LockHeld());
    ReleaseToolLock();
}

TEST_F(ToolGateTest, TheSpecialGateLetsARepairToolStartOnAnUnfinishedUpdateOrOtherData)
{
    // A repair tool passes the special gate on an unfinished update and on data of another
    // version, with no box and no checker start.
    suite_.SetSetting("TaxMaster", "MasterSettings", "UpdateComplete", "False");
    EXPECT_TRUE(RunSpecialToolGate(false, true));
    // Released between runs, since the holder's own lock still counts as a tool in use.
    ReleaseToolLock();
    suite_.SetSetting("TaxMaster", "MasterSettings", "UpdateComplete", "True");
    suite_.SetSetting("TaxMaster", "MasterSettings", "Version", "28.0.11");
    EXPECT_TRUE(RunSpecialToolGate(false, true));
    ReleaseToolLock();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(CheckerStarted());
}

} // namespace
} // namespace tarnwick

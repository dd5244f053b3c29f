/*
 * Tests the tool lock: Tool.use is held exclusively while a tool runs, and Tool.det beside it
 * names the utility, user and machine. The fixture installs a file service that can refuse
 * deletions and a suite whose Locks folder lies in a sandbox. OtherTool starts a separate process
 * that takes the lock as another machine's user, so cross-process locking, races and a killed
 * holder can be observed. A Tool.use that nobody holds is stale, and the next check removes it.
 * Releasing touches the files only when this process holds the lock.
 */
#include "suite/ToolInUseLock.h"

#include "platform/core/Strings.h"
#include "platform/os/FileService.h"
#include "platform/os/LinuxFileService.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/LocalFile.h"
#include "support/platform/ScopedEnvironment.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace tarnwick {
namespace {

using test::ChildProcess;

constexpr const char* Locks = "\\\\SRV01\\VexholmTaxationShareDir\\Locks\\";
// Details this process writes: the utility name, then the user and the machine, each line
// CRLF-ended.
constexpr const char* OwnDetails = "Utility: Taxation Utility 2025 R2\r\nUser: jbloggs\r\nMachine: SRV01\r\n";

// The real file service, refusing to delete the files named.
class UndeletableFiles : public os::TLinuxFileService {
public:
    // Paths whose deletion DeleteFile refuses, looked up with IndexOfText.
    TStringList Refused;
    bool DeleteFile(std::string_view path) override
    {
        // A refused path returns false without reaching the real delete; any other path goes to
        // the Linux file service.
        return IndexOfText(Refused, path) < 0 && os::TLinuxFileService::DeleteFile(path);
    }
};

class ToolInUseLockTest : public ::testing::Test {
protected:
    // Paths stay in UNC form for the installed file service, while LocksFolder gives the sandbox
    // path for std::filesystem.
    static std::string Path(const std::string& name) { return Locks + name; }
    bool Exists(const std::string& name) { return os::Files().FileExists(Path(name)); }
    void Write(const std::string& name, const std::string& text) { os::Files().WriteText(Path(name), text); }
    std::filesystem::path LocksFolder() const
    {
        return suite.Sandbox().UncRoot() / "SRV01" / "VexholmTaxationShareDir" / "Locks";
    }

    // Another tool of the suite, in its own process on another machine, finding the suite
    // through the environment as this test does.
    static std::unique_ptr<ChildProcess> OtherTool()
    {
        // Set only while the child starts, so the child inherits the other machine and user; the
        // previous values come back when these go out of scope.
        const test::ScopedEnvironment computer("TARNWICK_COMPUTERNAME", "WS07");
        const test::ScopedEnvironment user("TARNWICK_USERNAME", "asmith");
        auto tool = std::make_unique<ChildProcess>("toollock", std::vector<std::string>{});
        // The child reports ready and waits for go, so it acquires only when the test says so.
        EXPECT_EQ(tool->ReadLine(), "ready");
        return tool;
    }

    test::SimulatedSuite suite{{.Datasets = 1, .ClientData = false}};
    std::shared_ptr<UndeletableFiles> files = std::make_shared<UndeletableFiles>();
    // Installs files as the file service for the fixture's lifetime; declared after files, so it
    // is built from it and torn down first.
    const test::TScopedService<&os::SetFiles> fileService{files};
};

TEST_F(ToolInUseLockTest, NoLockFilesAndAStaleLock)
{
    EXPECT_FALSE(ToolInUse());
    EXPECT_FALSE(InstallInProgress());
    // A directory named Install.use does not count; only a file does.
    std::filesystem::create_directory(LocksFolder() / "Install.use");
    EXPECT_FALSE(InstallInProgress()); // a folder of that name is no installation
    std::filesystem::remove(LocksFolder() / "Install.use");
    Write("Install.use", "");
    EXPECT_TRUE(InstallInProgress());

    // Nobody holds this Tool.use, so the check reports no tool and deletes the file.
    Write("Tool.use", ""); // left by a tool that crashed
    EXPECT_FALSE(ToolInUse());
    EXPECT_FALSE(Exists("Tool.use"));
}

TEST_F(ToolInUseLockTest, AcquiringWritesTheDetailsAndReleasingRemovesBoth)
{
    std::filesystem::remove_all(LocksFolder());
    // Acquiring recreates the removed Locks folder on its own.
    ASSERT_TRUE(AcquireToolLock(true)); // the Locks folder is made on the way
    // Tool.use stays empty; the details go only into Tool.det.
    EXPECT_EQ(os::Files().FileSize(Path("Tool.use")), 0);
    EXPECT_EQ(os::Files().ReadText(Path("Tool.det")), OwnDetails);
    EXPECT_TRUE(ToolInUse()); // the holder sees itself
    EXPECT_EQ(ToolInUseMessage(), std::string("The following utility is in use: \r\n\r\n") + OwnDetails);
    EXPECT_TRUE(suite.Toolkit->Boxes().empty());

    ReleaseToolLock();
    EXPECT_FALSE(Exists("Tool.use"));
    EXPECT_FALSE(Exists("Tool.det"));
    // A second release, and one without a lock, touch nothing.
    Write("Tool.use", "");
    Write("Tool.det", "someone else's");
    ReleaseToolLock();
    EXPECT_TRUE(Exists("Tool.use"));
    EXPECT_TRUE(Exists("Tool.det"));
}

TEST_F(ToolInUseLockTest, AReadOnlyDetailsFileIsReplaced)
{
    Write("Tool.det", "Utility: old\r\n");
    // A read-only Tool.det left behind is still replaced and is left writable.
    ASSERT_TRUE(os::Files().SetReadOnly(Path("Tool.det"), true));
    ASSERT_TRUE(AcquireToolLock(false));
    EXPECT_EQ(os::Files().ReadText(Path("Tool.det")), OwnDetails);
    EXPECT_FALSE(*os::Files().IsReadOnly(Path("Tool.det")));
    ReleaseToolLock();
}

TEST_F(ToolInUseLockTest, DetailsThatCannotBeRemovedAreReported)
{
    files->Refused = {Path("Tool.det")};
    const std::string problem = std::string("The file '") + Locks +
                                "Tool.det' cannot be deleted.\r\n\r\nOne of the following has occurred:\r\n"
                                "  *  You have insufficient access rights to this area,\r\n"
                                "  *  The file is incorrectly locked.";
    // With exitOnFailure true the error gains an exit paragraph and a contact line and the program
    // terminates; Tool.use stays held either way, so it is released before the next round.
    for (const bool exitOnFailure : {false, true}) {
        Write("Tool.det", "Utility: old\r\n");
        EXPECT_FALSE(AcquireToolLock(exitOnFailure));
        const auto boxes = suite.Toolkit->Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().Kind, ui::TMsgDlgType::mtError);
        EXPECT_EQ(boxes.back().Text,
                  exitOnFailure
                      ? problem + "\r\n\r\nTaxation Utility 2025 R2 will now exit.\r\n\r\nPlease contact "
                                  "Vexholm Customer Services on 0100 000 0000. "
                      : problem);
        EXPECT_EQ(suite.Toolkit->Terminated(), exitOnFailure);
        EXPECT_TRUE(ToolInUse()); // the lock stays created and held
        ReleaseToolLock();
    }
}

TEST_F(ToolInUseLockTest, AnotherToolsLockIsReportedWithItsDetailsAndSurvivesTheCheck)
{
    // The child holds the lock as another user and machine, and its utility shows the
    // no-version-info placeholder.
    const auto other = OtherTool();
    other->WriteLine("go");
    ASSERT_EQ(other->ReadLine(), "acquired");
    EXPECT_TRUE(ToolInUse());
    EXPECT_EQ(ToolInUseMessage(), "The following utility is in use: \r\n\r\nUtility: < No Version Info >\r\n"
                                  "User: asmith\r\nMachine: WS07\r\n");
    // Without Tool.det the message falls back to a generic sentence.
    std::filesystem::remove(LocksFolder() / "Tool.det");
    EXPECT_EQ(ToolInUseMessage(), "A Vexholm Taxation utility is currently in use.");

    // Acquiring against a lock held elsewhere fails with a warning, terminates, starts the checker
    // in workstation mode and leaves the other tool's Tool.use in place.
    EXPECT_FALSE(AcquireToolLock(false));
    const auto boxes = suite.Toolkit->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().Kind, ui::TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes.front().Text,
              "Unable to initiate tool.\r\nThe Vexholm Installation Checker will now run.");
    EXPECT_TRUE(Exists("Tool.use"));
    EXPECT_TRUE(suite.Toolkit->Terminated());
    // The suite's installation checker notes each start in its log, once it has ended.
    const std::filesystem::path checkerLog =
        suite.Sandbox().UncRoot() / "SRV01" / "VexholmTaxationReadOnly" / "Tools" / "Kelmoor.log";
    const auto written = [&checkerLog] { return test::ReadLocalFile(checkerLog).ends_with("\r\n"); };
    // Polls about thirty seconds for the checker to finish its log line.
    for (int i = 0; i < 3000 && !written(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(written());
    std::string start;
    std::getline(std::ifstream(checkerLog), start);
    EXPECT_TRUE(StartsText("/WORKSTATION ", start)) << start;
}

TEST_F(ToolInUseLockTest, TwoToolsRacingForTheLockHaveExactlyOneWinner)
{
    const auto first = OtherTool();
    const auto second = OtherTool();
    first->WriteLine("go");
    second->WriteLine("go");
    // Both children were told to go at once; exactly one acquires, and the other answers with a
    // line beginning refused.
    const std::string answers[] = {first->ReadLine(), second->ReadLine()};
    EXPECT_EQ((answers[0] == "acquired") + (answers[1] == "acquired"), 1)
        << answers[0] << " / " << answers[1];
    for (const auto& answer : answers)
        EXPECT_TRUE(answer == "acquired" || StartsText("refused", answer)) << answer;
    EXPECT_TRUE(ToolInUse());
    // Each child exits with code 0, and the winner's files are gone afterwards.
    EXPECT_EQ(first->CloseAndWait(), 0);
    EXPECT_EQ(second->CloseAndWait(), 0);
    EXPECT_FALSE(Exists("Tool.use"));
    EXPECT_FALSE(Exists("Tool.det"));
}

TEST_F(ToolInUseLockTest, AToolKilledWhileHoldingTheLockLeavesOneTheNextCheckRemoves)
{
    const auto other = OtherTool();
    other->WriteLine("go");
    ASSERT_EQ(other->ReadLine(), "acquired");
    // Killing the holder skips its release and leaves Tool.use behind, but the exclusive hold ends
    // with the process, so the next check finds the file stale and deletes it.
    other->Kill();
    EXPECT_TRUE(Exists("Tool.use"));
    EXPECT_FALSE(ToolInUse());
    EXPECT_FALSE(Exists("Tool.use"));
    EXPECT_TRUE(AcquireToolLock(false));
    EXPECT_EQ(os::Files().ReadText(Path("Tool.det")), OwnDetails);
    ReleaseToolLock();
}

} // namespace
} // namespace tarnwick

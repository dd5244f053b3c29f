/*
 * Tests two kinds of lock. An exclusive lock file on the share is kept open by CreateExclusive, so
 * no other process can delete, create or empty it while it is held. Named locks are flock files in
 * a lock folder. The helper program "lockholder" runs as a child process, takes either kind and
 * prints "locked", so the tests can check exclusion across processes and release on the holder's
 * death.
 */
#include "platform/core/Exceptions.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileService.h"
#include "platform/os/NamedLock.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/ErrorMessage.h"
#include "support/platform/PathSandbox.h"
#include "support/platform/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace tarnwick::os {
namespace {

using test::ChildProcess;

class ExclusiveFileTest : public ::testing::Test {
protected:
    test::PathSandbox sandbox;
    const std::string lockPath = R"(\\SRV01\VexholmTaxationShareDir\Locks\Tool.use)";
    // The share path and this local path name the same file: the share form goes to the file
    // services and the local form to the child process.
    std::string localLock = sandbox.MakeFolder("unc/SRV01/VexholmTaxationShareDir/Locks") + "/Tool.use";

    // Returns the EOSError message from CreateExclusive, or "(created)" if it succeeds.
    std::string CreateFailure()
    {
        return test::ErrorMessageOf<EOSError>([this] { FileLocks().CreateExclusive(lockPath); }, "(created)");
    }
};

TEST_F(ExclusiveFileTest, AHeldLockSurvivesTheStaleTestAndADeadHoldersLockDoesNot)
{
    ChildProcess holder("lockholder", {"exclusive", localLock});
    ASSERT_EQ(holder.ReadLine(), "locked");

    // While the child holds the file, deleting it fails and creating it reports a sharing
    // violation.
    EXPECT_FALSE(Files().DeleteFile(lockPath));
    EXPECT_TRUE(Files().FileExists(lockPath));
    EXPECT_EQ(CreateFailure(),
              "Cannot create file \"" + lockPath +
                  "\". The process cannot access the file because it is being used by another process");

    // Once the holder is killed its lock goes with it, so the file left behind can be deleted.
    holder.Kill();
    EXPECT_TRUE(Files().DeleteFile(lockPath));
    EXPECT_FALSE(Files().FileExists(lockPath));
}

TEST_F(ExclusiveFileTest, AnotherProcessCannotTakeOrEmptyOurLock)
{
    auto held = FileLocks().CreateExclusive(lockPath);
    EXPECT_EQ(held->Path(), lockPath);
    // The holder itself can still write the file through the file service.
    Files().WriteText(lockPath, "written while held");

    ChildProcess rival("lockholder", {"exclusive", localLock});
    // The rival reports "failed:" and exits with 1, and the text stays, showing a refused create
    // does not empty the file.
    EXPECT_EQ(rival.ReadLine().substr(0, 7), "failed:");
    EXPECT_EQ(rival.CloseAndWait(), 1);
    EXPECT_EQ(Files().ReadText(lockPath), "written while held");

    // The holder sees its own file as in use too.
    EXPECT_FALSE(Files().DeleteFile(lockPath));
    // Dropping the handle releases the lock, so deletion then succeeds.
    held.reset();
    EXPECT_TRUE(Files().DeleteFile(lockPath));
}

TEST_F(ExclusiveFileTest, AlwaysCreateEmptiesAStaleFile)
{
    Files().WriteText(lockPath, "left behind");
    auto held = FileLocks().CreateExclusive(lockPath);
    // Creating over a file left behind truncates it to zero bytes.
    EXPECT_EQ(Files().FileSize(lockPath), 0);
}

TEST_F(ExclusiveFileTest, AMissingFolderIsReported)
{
    // No sandbox folder exists for this server, so the create reports a missing path.
    const std::string elsewhere = R"(\\SRV02\Nowhere\Locks\Tool.use)";
    try {
        FileLocks().CreateExclusive(elsewhere);
        ADD_FAILURE();
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot create file \"" + elsewhere + "\". The system cannot find the file specified");
    }
}

class NamedLockTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    // Each fixture test has its lock files placed in its own temporary folder through
    // TARNWICK_LOCK_DIR.
    test::ScopedEnvironment lockDir{"TARNWICK_LOCK_DIR", temp.Path().string()};
    const std::string name = R"(__SRV01_VexholmTaxationShareDir_filetest.tst)";
};

TEST_F(NamedLockTest, LivesInTheLockFolder)
{
    // The lock file is the name with a "tarnwick-" prefix and '/' turned into '_'. A 400-character
    // name is shortened to stay within 200 characters past the folder, yet names one character
    // apart still get different files.
    EXPECT_EQ(TFlockNamedLocks::LockFileOf(name), temp.Path().string() + "/tarnwick-" + name);
    EXPECT_EQ(TFlockNamedLocks::LockFileOf("C:/x"), temp.Path().string() + "/tarnwick-C:_x");
    std::string longName(400, 'n');
    EXPECT_LT(TFlockNamedLocks::LockFileOf(longName).size(), temp.Path().string().size() + 200);
    EXPECT_NE(TFlockNamedLocks::LockFileOf(longName), TFlockNamedLocks::LockFileOf(longName + "x"));
}

// Accounts have temporary folders of their own; a lock kept there excluded nobody else.
TEST(NamedLock, ExcludesProgramsWhoseTemporaryFoldersDiffer)
{
    // With the variable unset, the lock folder must be /run/lock/ or /tmp/ rather than anything
    // taken from TMPDIR, which the holder and this process set differently below.
    test::ScopedEnvironment lockDir{"TARNWICK_LOCK_DIR", std::nullopt};
    test::TempFolder holderTemp, ourTemp;
    const std::string name = "tarnwick-test-" + std::to_string(getpid());
    const std::string folder = TFlockNamedLocks::LockFolder();
    EXPECT_TRUE(folder == "/run/lock/" || folder == "/tmp/") << folder;

    // TMPDIR takes the holder's value only while the child starts and is put back when the lambda
    // returns.
    auto holder = [&] {
        test::ScopedEnvironment tmpdir{"TMPDIR", holderTemp.Path().string()};
        return std::make_unique<ChildProcess>("lockholder", std::vector<std::string>{"named", name});
    }();
    ASSERT_EQ(holder->ReadLine(), "locked");
    test::ScopedEnvironment tmpdir{"TMPDIR", ourTemp.Path().string()};
    auto lock = NamedLocks().Open(name);
    EXPECT_FALSE(lock->Acquire(0));
    holder.reset();
    EXPECT_TRUE(lock->Acquire(0));
    lock.reset();
    // The lock file sits in the shared lock folder rather than a test folder, so it is removed by
    // hand.
    std::filesystem::remove(TFlockNamedLocks::LockFileOf(name));
}

TEST_F(NamedLockTest, OneHolderAtATimeWithinAProcess)
{
    auto first = NamedLocks().Open(name);
    auto second = NamedLocks().Open(name);
    ASSERT_TRUE(first->Acquire(0));
    // Two opens of one name in the same process still exclude each other; Acquire(20) waits and
    // then fails.
    EXPECT_FALSE(second->Acquire(20));
    first->Release();
    EXPECT_TRUE(second->Acquire(0));
}

TEST_F(NamedLockTest, TimesOutAgainstAnotherProcessAndFollowsItsDeath)
{
    ChildProcess holder("lockholder", {"named", name});
    ASSERT_EQ(holder.ReadLine(), "locked");

    std::chrono::milliseconds slept(0);
    // The injected sleep adds up the steps instead of sleeping, so a 300000 ms timeout passes at
    // once. The total shows that a refusal waits the whole timeout.
    TFlockNamedLocks locks([&](std::chrono::milliseconds step) { slept += step; });
    auto lock = locks.Open(name);
    EXPECT_FALSE(lock->Acquire(300000));
    EXPECT_EQ(slept, std::chrono::milliseconds(300000));

    holder.Kill();
    slept = std::chrono::milliseconds(0);
    EXPECT_TRUE(lock->Acquire(300000));
    // After the holder dies the lock is taken on the first try, with no sleep at all.
    EXPECT_EQ(slept, std::chrono::milliseconds(0));
}

} // namespace
} // namespace tarnwick::os

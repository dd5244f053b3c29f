#include "app/ProgramStart.h"

#include "platform/os/FileService.h"
#include "suite/ToolInUseLock.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ProgramStartTest, TheToolLockIsGivenBackWhenTheProgramEnds)
{
    test::SimulatedSuite suite{{.Datasets = 1, .ClientData = false}};
    const std::string locks = "\\\\SRV01\\VexholmTaxationShareDir\\Locks\\";
    {
        TProgram program({});
        ASSERT_TRUE(AcquireToolLock(false));
        EXPECT_TRUE(os::Files().FileExists(locks + "Tool.use"));
    }
    EXPECT_FALSE(os::Files().FileExists(locks + "Tool.use"));
    EXPECT_FALSE(os::Files().FileExists(locks + "Tool.det"));
}

} // namespace
} // namespace tarnwick

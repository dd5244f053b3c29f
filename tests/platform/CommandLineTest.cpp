/*
 * FindCmdLineSwitch matches a whole switch name after a '/' or '-' mark, ignoring case, against
 * the arguments last given to SetCommandLineArgs.
 */
#include "platform/os/CommandLine.h"
#include "support/platform/ScopedService.h"

#include <gtest/gtest.h>

namespace tarnwick::os {
namespace {

TEST(CommandLineTest, SwitchesAreFoundWithEitherMarkAndAnyCase)
{
    const test::TScopedService<&SetCommandLineArgs> arguments({"/automation", "file.txt", "-Embedding"});
    EXPECT_TRUE(FindCmdLineSwitch("AUTOMATION"));
    EXPECT_TRUE(FindCmdLineSwitch("embedding"));
    // An argument without a mark is never a switch, and the prefix "AUTO" does not match
    // "/automation".
    EXPECT_FALSE(FindCmdLineSwitch("file.txt"));
    EXPECT_FALSE(FindCmdLineSwitch("AUTO"));
    // Clearing the arguments inside the scope shows that each lookup reads the current list.
    SetCommandLineArgs({});
    EXPECT_FALSE(FindCmdLineSwitch("AUTOMATION"));
}

} // namespace
} // namespace tarnwick::os

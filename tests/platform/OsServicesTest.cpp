/*
 * Checks the operating-system services: the NetBIOS-style computer name, the user name, the
 * temporary and common data folders, and random GUIDs. Each override is an environment variable
 * set or removed only for a ScopedEnvironment's lifetime, so once an override is unset the tests
 * see real system values.
 */
#include "platform/os/Guid.h"
#include "platform/os/MachineIdentity.h"
#include "platform/os/SystemFolders.h"
#include "support/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace tarnwick::os {
namespace {

using test::ScopedEnvironment;

TEST(MachineIdentity, ComputerNameFollowsNetBiosRules)
{
    // The name is the first label of the host name, upper-cased and cut to 15 characters, as
    // "A-VERY-LONG-HOS" shows.
    EXPECT_EQ(NetBiosName("srv01.practice.example"), "SRV01");
    EXPECT_EQ(NetBiosName("a-very-long-host-name-indeed"), "A-VERY-LONG-HOS");
    EXPECT_EQ(NetBiosName("x"), "X");
    ScopedEnvironment unset("TARNWICK_COMPUTERNAME", std::nullopt);
    char host[256] = {};
    // One byte is kept back so the buffer stays null-terminated even if the host name fills it.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(MachineIdentity().ComputerName(), NetBiosName(host));
}

TEST(MachineIdentity, NamesCanBeOverridden)
{
    ScopedEnvironment computer("TARNWICK_COMPUTERNAME", "SRV01");
    ScopedEnvironment user("TARNWICK_USERNAME", "jbloggs");
    EXPECT_EQ(MachineIdentity().ComputerName(), "SRV01");
    EXPECT_EQ(MachineIdentity().UserName(), "jbloggs");
}

TEST(MachineIdentity, UserNameIsTheAccountName)
{
    ScopedEnvironment unset("TARNWICK_USERNAME", std::nullopt);
    EXPECT_EQ(MachineIdentity().UserName(), getpwuid(geteuid())->pw_name);
}

TEST(SpecialFolders, EndWithASeparator)
{
    {
        ScopedEnvironment tmp("TMPDIR", "/var/tmp/x");
        ScopedEnvironment common("TARNWICK_COMMON_APPDATA", "/srv/common/");
        EXPECT_EQ(SpecialFolders().TempFolder(), "/var/tmp/x/");
        EXPECT_EQ(SpecialFolders().CommonAppDataFolder(), "/srv/common/");
    }
    ScopedEnvironment tmp("TMPDIR", std::nullopt);
    ScopedEnvironment common("TARNWICK_COMMON_APPDATA", std::nullopt);
    EXPECT_EQ(SpecialFolders().TempFolder(), "/tmp/");
    EXPECT_EQ(SpecialFolders().CommonAppDataFolder(), "/var/lib/");
}

TEST(Guid, IsRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        // 38 characters are 32 hex digits, four hyphens and two braces. Index 15 is the version
        // digit, and index 20 the variant digit, which must be 8, 9, A or B.
        std::string text = GuidToString(NewGuid());
        ASSERT_EQ(text.size(), 38u);
        EXPECT_EQ(text[15], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[20]), std::string::npos) << text;
        seen.insert(text);
    }
    // Fifty distinct strings from fifty draws show that values are not repeated.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Guid, PrintsTheFirstFieldsLittleEndian)
{
    // The first three fields print byte-reversed (3C2D1E0F as 0F1E2D3C, 5A4B as 4B5A, 7869 as
    // 6978), while the last eight bytes print in stored order.
    TGuid guid = {0x3C, 0x2D, 0x1E, 0x0F, 0x5A, 0x4B, 0x78, 0x69,
                  0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
    EXPECT_EQ(GuidToString(guid), "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
}

} // namespace
} // namespace tarnwick::os

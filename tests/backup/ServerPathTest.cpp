/*
 * Checks the text-only helpers for paths on the server, which change the path text without
 * consulting any file system.
 */
#include "backup/ServerPath.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ServerPathTest, DotsAreResolvedInTheServersPathAsText)
{
    // "." is dropped, ".." removes the part before it but never a drive or share root, doubled
    // backslashes collapse, a trailing backslash stays, and a leading ".." of a relative path is
    // kept.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Data\\..\\Backup",
         "C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup"},
        {"C:\\Data\\.\\..\\..\\Backup\\", "C:\\Backup\\"},
        {"D:\\SQL\\\\Data\\..\\", "D:\\SQL\\"},
        {"\\\\NAS\\Share\\Data\\..\\..\\Backup", "\\\\NAS\\Share\\Backup"},
        {"..\\Backup", "..\\Backup"},
        {"Data\\..\\..\\Backup", "..\\Backup"},
        {"", ""},
    };
    for (const auto& [path, expanded] : cases) EXPECT_EQ(ExpandServerPath(path), expanded) << path;
}

TEST(ServerPathTest, TheFolderPartEndsAtTheLastBackslashOrColon)
{
    // The folder part runs through the last backslash or colon; a name with neither gives an empty
    // folder.
    EXPECT_EQ(ExtractServerFilePath("C:\\SQL\\Data\\master.mdf"), "C:\\SQL\\Data\\");
    EXPECT_EQ(ExtractServerFilePath("C:master.mdf"), "C:");
    EXPECT_EQ(ExtractServerFilePath("master.mdf"), "");
}

} // namespace
} // namespace tarnwick

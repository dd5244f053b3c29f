/*
 * Checks that TSqliteDb gives back its descriptors when an open fails, and that moved database and
 * statement objects stay usable. Descriptors are counted through /proc/self/fd, so the first test
 * needs Linux.
 */
#include "platform/sql/sim/Sqlite.h"
#include "support/platform/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace tarnwick::sql::sim;

namespace {

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    // The iterator's own descriptor is counted as well, but it is counted in both counts alike, so
    // the difference stays exact.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

} // namespace

// SQLite opens such a file without complaint; the first statement finds it is no database.
TEST(SqliteDb, FailedOpensOfAFileThatIsNoDatabaseLeaveNoDescriptorOpen)
{
    tarnwick::test::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "notes.txt";
    std::ofstream(file) << std::string(4096, 'x');
    const std::size_t before = OpenDescriptors();
    // Two hundred failed opens make even one descriptor leaked per open show up plainly in the
    // final count.
    for (int i = 0; i < 200; ++i) {
        try {
            TSqliteDb db(file, false);
            FAIL() << "opened " << file;
        } catch (const ESqliteError& error) {
            ASSERT_STREQ(error.what(), "file is not a database");
        }
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(SqliteDb, AMovedDatabaseAndStatementKeepWorking)
{
    tarnwick::test::TempFolder folder;
    TSqliteDb opened(folder.Path() / "moved.db", true);
    TSqliteDb db = std::move(opened);
    db.Exec("CREATE TABLE t (n INT)");
    TSqliteStatement prepared(db, "INSERT INTO t VALUES (?)");
    TSqliteStatement insert = std::move(prepared);
    insert.BindInt(1, 7);
    EXPECT_FALSE(insert.Step());
    TSqliteStatement select(db, "SELECT n FROM t");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnInt(0), 7);
}

/*
 * Tests TErrorLevelWriter, which keeps formatted log lines in memory and, when given a file name,
 * writes each one to that file before Log returns. The constructor takes the file name, a flag
 * that drops levels 5 and 6 when false, and a flag that chooses between adding to an existing file
 * and moving it aside. Levels 0 to 4 get a ten-character prefix and 5 and 6 reuse the prefixes of
 * 0 and 1. Level 9 has no prefix, and only levels 3 and 4 add to the warning and error counts.
 */
#include "diag/ErrorLevelWriter.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

class ErrorLevelWriter : public ::testing::Test {
protected:
    // The Logs folder does not exist beforehand, so the writer has to create it on its first
    // write.
    std::string LogPath() const { return folder / "Logs/Tarnwick.log"; }
    std::string FileText(const std::string& path) const { return os::Files().ReadText(path); }

    test::TempFolder folder;
};

} // namespace

TEST_F(ErrorLevelWriter, PrefixesByLevel)
{
    TErrorLevelWriter writer("", true, true);
    // Each prefix is ten characters, and the message follows after the indent given as Log's first
    // argument (0 here).
    const std::vector<std::pair<unsigned char, std::string>> cases = {
        {0, "          x"}, {1, "     OK:  x"}, {2, "   INFO:  x"}, {3, "WARNING:  x"},
        {4, "  ERROR:  x"}, {5, "          x"}, {6, "     OK:  x"}, {9, "x"},
    };
    for (const auto& [level, line] : cases) {
        // Log returns the index in Lines() of the last line it added.
        const int index = writer.Log(0, "x", level);
        EXPECT_EQ(writer.Lines().at(static_cast<std::size_t>(index)), line) << int(level);
    }
    // Only level 3 counted as a warning and only level 4 as an error; levels 5, 6 and 9 counted as
    // neither.
    EXPECT_EQ(writer.WarningCount(), 1);
    EXPECT_EQ(writer.ErrorCount(), 1);
}

TEST_F(ErrorLevelWriter, ContinuationLinesLineUpUnderTheFirst)
{
    TErrorLevelWriter writer(LogPath(), true, true);
    // Three lines are added at indexes 0 to 2, so Log returns 2; "\r\n" and "\n" both split the
    // text.
    EXPECT_EQ(writer.Log(2, "a\r\nb\nc", 4), 2);
    // Continuation lines replace the prefix with ten spaces and keep the same two-space indent, so
    // "b" and "c" line up under "a".
    EXPECT_EQ(writer.Lines(), (TStringList{"  ERROR:    a", "            b", "            c"}));
    EXPECT_EQ(writer.ErrorCount(), 1);
    // Lines on disk always end with "\r\n", whatever break split them.
    EXPECT_EQ(FileText(LogPath()), "  ERROR:    a\r\n            b\r\n            c\r\n");
}

TEST_F(ErrorLevelWriter, TrailingLineBreakLogsOneLine)
{
    TErrorLevelWriter writer("", true, true);
    // A trailing line break does not add an empty line.
    EXPECT_EQ(writer.Log(0, "a\r\n", 2), 0);
    EXPECT_EQ(writer.Lines(), (TStringList{"   INFO:  a"}));
    try {
        // LogLines with an empty list throws EListError and adds nothing to Lines().
        writer.LogLines(0, {});
        FAIL() << "an empty list must fail";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "cslMsg must be populated with one or more string values");
    }
    EXPECT_EQ(writer.Lines().size(), 1u);
}

TEST_F(ErrorLevelWriter, QuietLevelsStillCount)
{
    TErrorLevelWriter writer("", false, true);
    // With the second flag false, levels 5 and 6 are dropped and Log returns -1.
    EXPECT_EQ(writer.Log(0, "detail", 5), -1);
    EXPECT_EQ(writer.Log(0, "detail", 6), -1);
    // Empty text still adds one line and counts as an error.
    EXPECT_EQ(writer.Log(0, "", 4), 0);
    EXPECT_EQ(writer.ErrorCount(), 1);
    // Clear empties the lines and sets the counts back to zero.
    writer.Clear();
    EXPECT_TRUE(writer.Lines().empty());
    EXPECT_EQ(writer.ErrorCount(), 0);
}

TEST_F(ErrorLevelWriter, EveryLineIsOnDiskWhenLogReturns)
{
    TErrorLevelWriter writer(LogPath(), true, true);
    // Making the writer does not create the file; the first Log does.
    EXPECT_FALSE(os::Files().FileExists(LogPath()));
    writer.Log(1, "one", 1);
    EXPECT_EQ(FileText(LogPath()), "     OK:   one\r\n");
    writer.WriteSeparator();
    // The separator has ten spaces in the prefix column followed by eighty dashes.
    EXPECT_EQ(FileText(LogPath()), "     OK:   one\r\n          " + std::string(80, '-') + "\r\n");
}

TEST_F(ErrorLevelWriter, AppendsOrMovesTheOldFileAside)
{
    const std::string logs = folder / "Logs";
    os::Files().ForceDirectories(logs);
    os::Files().WriteText(LogPath(), "old\r\n");
    {
        TErrorLevelWriter writer(LogPath(), true, true);
        writer.Log(0, "new", 9);
    }
    EXPECT_EQ(FileText(LogPath()), "old\r\nnew\r\n");

    // Tarnwick1.log is already taken, so moving the old file aside has to use the next free
    // number.
    os::Files().WriteText(logs + "/Tarnwick1.log", "first\r\n");
    TErrorLevelWriter writer(LogPath(), true, false);
    writer.Log(0, "fresh", 9);
    // With the third flag false, the old file becomes Tarnwick2.log and a new Tarnwick.log is
    // started.
    EXPECT_EQ(FileText(logs + "/Tarnwick2.log"), "old\r\nnew\r\n");
    EXPECT_EQ(FileText(logs + "/Tarnwick1.log"), "first\r\n");
    EXPECT_EQ(FileText(LogPath()), "fresh\r\n");
}

TEST_F(ErrorLevelWriter, MemoryOnlyWithoutAFileName)
{
    TErrorLevelWriter writer("", true, false);
    writer.Log(0, "kept", 2);
    EXPECT_EQ(writer.Lines().size(), 1u);
    // An empty file name keeps lines only in memory and writes nothing to the folder.
    EXPECT_TRUE(os::Files().ListFolder(folder.Path().string()).empty());
}

TEST_F(ErrorLevelWriter, UnwritableFolderFailsButKeepsTheLine)
{
    os::Files().WriteText(folder / "Logs", "a file where the folder should be");
    TErrorLevelWriter writer(LogPath(), true, true);
    // A file named Logs blocks the folder, so the write throws EInOutError, but the line is
    // already in Lines().
    EXPECT_THROW(writer.Log(0, "lost?", 2), EInOutError);
    EXPECT_EQ(writer.Lines(), (TStringList{"   INFO:  lost?"}));
}

/*
 * Tests an INI-style profile file that is read when constructed, answers reads from memory, and
 * writes changes to disk only when UpdateFile is called. The fixture gives each test its own
 * temporary folder and reads the result back as raw text, so the checks cover exact bytes: CRLF
 * endings, kept comment and blank lines, and where new lines are placed.
 */
#include "platform/os/ProfileFile.h"

#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

namespace tarnwick::os {
namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // Reads the whole file as text so tests compare exact output, line endings included.
    std::string Read() { return Files().ReadText(path); }

    test::TempFolder folder;
    // The path lies inside the per-test temporary folder, and no file exists there until a test
    // writes one.
    std::string path = folder / "Errors.txt";
};

TEST_F(ProfileFileTest, AMissingFileReadsEmptyAndIsCreatedByItsFirstUpdate)
{
    TProfileFile file(path);
    EXPECT_EQ(file.ReadString("Main", "ErrorRecordCount", "none"), "none");
    EXPECT_EQ(file.ReadInteger("Main", "ErrorRecordCount", 0), 0);
    file.WriteInteger("Main", "ErrorRecordCount", 1);
    file.WriteString("ErrorLog 08/12/2025", "Error[1]", "a, b");
    // Writes stay in memory until UpdateFile, so the file must still be absent here.
    EXPECT_FALSE(Files().FileExists(path));
    file.UpdateFile();
    // Sections and keys come out in the order first written, with CRLF after each line and no
    // blank line between sections of a new file.
    EXPECT_EQ(Read(), "[Main]\r\nErrorRecordCount=1\r\n[ErrorLog 08/12/2025]\r\nError[1]=a, b\r\n");
}

TEST_F(ProfileFileTest, NamesAreFoundWithoutRegardToCaseAndValuesReadTrimmed)
{
    // This input mixes a leading comment, a padded section name, a lone LF break, spaces around
    // '=', a single-quoted value and a value that is not a whole number.
    Files().WriteText(path, "; written by hand\n  [ main ]  \r\nerrorrecordcount = 41 \r\nName='quoted'\r\n"
                            "Bad=4x\r\n[Other]\r\nErrorRecordCount=7\r\n");
    const TProfileFile file(path);
    EXPECT_EQ(file.ReadInteger("MAIN", "ErrorRecordCount", 0), 41);
    // The surrounding single quotes are stripped from the value.
    EXPECT_EQ(file.ReadString("Main", "name", ""), "quoted");
    // "4x" is not a whole integer, so the default comes back rather than a partial parse of 4.
    EXPECT_EQ(file.ReadInteger("Main", "Bad", -1), -1);
    // The same key in another section is a separate value, 7 rather than 41.
    EXPECT_EQ(file.ReadInteger("Other", "ErrorRecordCount", 0), 7);
    EXPECT_EQ(file.ReadString("Missing", "ErrorRecordCount", "x"), "x");
}

TEST_F(ProfileFileTest, WritesReplaceInPlaceOrAddAfterTheSectionAndKeepEveryOtherLine)
{
    Files().WriteText(path, "; kept\r\n[Main]\r\nErrorRecordCount = 2\r\n\r\n[ErrorLog 08/12/2025]\r\n"
                            "Error[1]=one\r\nError[2]=two\r\n\r\n");
    TProfileFile file(path);
    // The names differ in case from the file. The existing line is rewritten in place with the
    // file's spelling, and the spaces around '=' are dropped.
    file.WriteInteger("main", "errorrecordcount", 3);
    // A new key in an existing section goes after that section's last key and before its trailing
    // blank line.
    file.WriteString("errorlog 08/12/2025", "Error[3]", "three");
    // A section that is absent from the file is appended at the end.
    file.WriteString("ErrorLog 09/12/2025", "Error[4]", "four");
    file.UpdateFile();
    EXPECT_EQ(Read(), "; kept\r\n[Main]\r\nErrorRecordCount=3\r\n\r\n[ErrorLog 08/12/2025]\r\n"
                      "Error[1]=one\r\nError[2]=two\r\nError[3]=three\r\n\r\n"
                      "[ErrorLog 09/12/2025]\r\nError[4]=four\r\n");
}

TEST_F(ProfileFileTest, AFileThatCannotBeReadOrWrittenRaisesWithItsPath)
{
    // A directory at the file's path makes reading or writing it fail.
    ASSERT_TRUE(Files().ForceDirectories(path));
    try {
        // This must throw EInOutError, and the message must carry the path so the failing file can
        // be identified.
        TProfileFile{path}.UpdateFile();
        ADD_FAILURE() << "a folder in the file's place was written";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    }
}

} // namespace
} // namespace tarnwick::os

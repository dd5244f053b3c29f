/*
 * Tests the file service through Windows share paths that the sandbox maps to local folders. The
 * tests check that names match regardless of case and that text is written and read byte for byte.
 * They also check that read-only, delete, rename and missing-path cases behave as on Windows.
 * Failures raise EInOutError, with messages that quote the path exactly as the caller gave it.
 */
#include "platform/os/FileService.h"
#include "platform/core/Exceptions.h"
#include "support/platform/ErrorMessage.h"
#include "support/platform/PathSandbox.h"

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarnwick::os {
namespace {

// A raw string keeps the backslashes literal, and the trailing backslash lets names be appended
// directly.
const std::string Share = R"(\\SRV01\VexholmTaxationShareDir\)";

class FileServiceTest : public ::testing::Test {
protected:
    test::PathSandbox sandbox;
    IFileService& files = Files();

    // Gives the sandbox-side path of a share file, for steps that must reach it through POSIX
    // calls.
    std::string Local(const std::string& relative)
    {
        return sandbox.Unc() + "/SRV01/VexholmTaxationShareDir/" + relative;
    }
    // Returns the message of the EInOutError that action throws, or "(nothing raised)" if it
    // returns normally.
    std::string MessageOf(const std::function<void()>& action)
    {
        return test::ErrorMessageOf<EInOutError>(action, "(nothing raised)");
    }
};

TEST_F(FileServiceTest, WritesAppendsAndReadsByteForByte)
{
    ASSERT_TRUE(files.ForceDirectories(Share + R"(Logs\)"));
    // The length 20 is given explicitly so the embedded NUL byte and what follows it stay in the
    // string.
    const std::string text("one\r\ntwo\rthree\nf\xe9\x80\0r", 20);
    files.WriteText(Share + R"(Logs\a.txt)", text);
    files.AppendText(Share + R"(Logs\a.txt)", "\r\nlast");
    files.AppendText(Share + R"(Logs\new.txt)", "made by append");

    // Reading through "logs\A.TXT" shows that folder and file names match without regard to case.
    EXPECT_EQ(files.ReadText(Share + R"(logs\A.TXT)"), text + "\r\nlast");
    // ReadLines splits on "\r\n", a lone "\r" and a lone "\n" alike, and keeps the NUL inside its
    // line.
    EXPECT_EQ(files.ReadLines(Share + R"(Logs\a.txt)"),
              (TStringList{"one", "two", "three", std::string("f\xe9\x80\0r", 5), "last"}));
    // 26 is the 20 bytes written plus the 6 of "\r\nlast", so no line-end conversion happens on
    // write or append.
    EXPECT_EQ(files.FileSize(Share + R"(Logs\a.txt)"), 26);
    EXPECT_EQ(files.ReadText(Share + R"(Logs\new.txt)"), "made by append");

    // WriteText truncates: the shorter text fully replaces the longer one.
    files.WriteText(Share + R"(Logs\a.txt)", "short");
    EXPECT_EQ(files.ReadText(Share + R"(Logs\a.txt)"), "short");
}

TEST_F(FileServiceTest, TellsFilesFromFolders)
{
    ASSERT_TRUE(files.ForceDirectories(Share + R"(Locks\Deep\Er)"));
    files.WriteText(Share + R"(Locks\Tool.use)", "");
    // A directory path with a trailing backslash is still found.
    EXPECT_TRUE(files.DirectoryExists(Share + R"(Locks\Deep\Er\)"));
    EXPECT_FALSE(files.FileExists(Share + R"(Locks\Deep)"));
    EXPECT_TRUE(files.FileExists(Share + R"(LOCKS\tool.USE)"));
    EXPECT_FALSE(files.DirectoryExists(Share + R"(Locks\Tool.use)"));
    EXPECT_FALSE(files.FileExists(Share + R"(Locks\Install.use)"));
    // An empty path is neither a file nor a folder.
    EXPECT_FALSE(files.FileExists(""));
    EXPECT_FALSE(files.DirectoryExists(""));
    // A folder cannot be made below a file.
    EXPECT_FALSE(files.ForceDirectories(Share + R"(Locks\Tool.use\x)"));
}

TEST_F(FileServiceTest, ReadOnlyFilesRefuseWritingAndDeletingUntilCleared)
{
    ASSERT_TRUE(files.ForceDirectories(Share + "Locks"));
    const std::string det = Share + R"(Locks\Tool.det)";
    files.WriteText(det, "old");
    // IsReadOnly returns an optional: a value while the file exists, and none once it is gone.
    EXPECT_EQ(files.IsReadOnly(det), false);
    ASSERT_TRUE(files.SetReadOnly(det, true));
    EXPECT_EQ(files.IsReadOnly(det), true);

    // While read-only, both deleting and rewriting fail, and the old content is kept.
    EXPECT_FALSE(files.DeleteFile(det));
    EXPECT_EQ(MessageOf([&] { files.WriteText(det, "new"); }),
              "Cannot create file \"" + det + "\". Access is denied");
    EXPECT_EQ(files.ReadText(det), "old");

    ASSERT_TRUE(files.SetReadOnly(det, false));
    EXPECT_TRUE(files.DeleteFile(det));
    EXPECT_FALSE(files.FileExists(det));
    EXPECT_FALSE(files.IsReadOnly(det).has_value());
    // SetReadOnly on a missing file reports failure.
    EXPECT_FALSE(files.SetReadOnly(det, true));
}

TEST_F(FileServiceTest, DeleteAndMoveKeepWindowsRules)
{
    ASSERT_TRUE(files.ForceDirectories(Share + "Logs"));
    files.WriteText(Share + "a.txt", "a");
    files.WriteText(Share + "b.txt", "b");

    EXPECT_FALSE(files.DeleteFile(Share + "missing.txt"));
    // DeleteFile refuses a folder and leaves it in place.
    EXPECT_FALSE(files.DeleteFile(Share + "Logs"));
    EXPECT_TRUE(files.DirectoryExists(Share + "Logs"));

    // A rename onto an existing name fails even when only the case differs, and the target keeps
    // its content.
    EXPECT_FALSE(files.RenameFile(Share + "a.txt", Share + "B.TXT"));
    EXPECT_EQ(files.ReadText(Share + "b.txt"), "b");
    // A rename into another folder moves the file.
    EXPECT_TRUE(files.RenameFile(Share + "a.txt", Share + R"(Logs\moved.txt)"));
    EXPECT_FALSE(files.FileExists(Share + "a.txt"));
    EXPECT_EQ(files.ReadText(Share + R"(Logs\moved.txt)"), "a");
}

TEST_F(FileServiceTest, FailuresNameTheWindowsPath)
{
    const std::string missing = Share + R"(nope\Errors.txt)";
    EXPECT_EQ(MessageOf([&] { files.ReadText(missing); }),
              "Cannot open file \"" + missing + "\". The system cannot find the file specified");
    EXPECT_EQ(MessageOf([&] { files.WriteText(missing, "x"); }),
              "Cannot create file \"" + missing + "\". The system cannot find the file specified");
    EXPECT_EQ(MessageOf([&] { files.FileSize(missing); }),
              "Cannot read the attributes of \"" + missing + "\". The system cannot find the file specified");
    // FileAge and ListFolder raise the same exception type on a missing path.
    EXPECT_THROW(files.FileAge(missing), EInOutError);
    EXPECT_THROW(files.ListFolder(Share + "nope"), EInOutError);
}

TEST_F(FileServiceTest, FileAgeIsTheLocalModificationTime)
{
    ASSERT_TRUE(files.ForceDirectories(Share));
    files.WriteText(Share + "Version.inf", "x");
    // tm_mon counts from zero, and tm_isdst = -1 lets mktime decide on daylight saving, so the
    // stamp is taken as local time.
    struct tm when = {};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 30;
    when.tm_sec = 15;
    when.tm_isdst = -1;
    // Access and modification times are both set; the 250000000 ns are the 250 ms expected in the
    // serial.
    struct timespec times[2] = {{mktime(&when), 250000000}, {mktime(&when), 250000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, Local("Version.inf").c_str(), times, 0), 0);
    // FileAge returns local time as a day serial with the milliseconds kept.
    EXPECT_DOUBLE_EQ(files.FileAge(Share + "Version.inf"),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 250));
}

TEST_F(FileServiceTest, ListsAFolderInNameOrder)
{
    ASSERT_TRUE(files.ForceDirectories(Share + R"(Tools\sub)"));
    files.WriteText(Share + R"(Tools\b.exe)", "");
    files.WriteText(Share + R"(Tools\A.exe)", "");
    // The listing includes folders along with files and sorts names without regard to case, so
    // "A.exe" comes before "b.exe"; the path itself also matches regardless of case.
    auto entries = files.ListFolder(Share + R"(tools\)");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "A.exe");
    EXPECT_FALSE(entries[0].IsFolder);
    EXPECT_EQ(entries[1].Name, "b.exe");
    EXPECT_EQ(entries[2].Name, "sub");
    EXPECT_TRUE(entries[2].IsFolder);
}

} // namespace
} // namespace tarnwick::os

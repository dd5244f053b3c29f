/*
 * Tests a registry emulation whose storage is text in the registry export format. TRegistryHive
 * parses and writes that format, the store from RegistryStore() keeps keys in such files
 * (HKEY_CURRENT_USER's in the sandbox's user file), and TRegistry gives access relative to an open
 * key on top of the store. The tests cover layout-preserving round trips, lenient parsing,
 * rejecting damaged text with its line number, a 512-component depth limit, refusing what the
 * format cannot hold, never overwriting a damaged file, and concurrent writers in separate
 * processes.
 */
#include "platform/os/Registry.h"
#include "platform/os/FileService.h"
#include "platform/os/RegistryHive.h"
#include "support/platform/LocalFile.h"
#include "support/platform/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::os {
namespace {

using enum TRegistryRoot;

// Writes the bytes exactly and bypasses the store, so tests can plant damaged or hand-made files.
void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RegistryHive, ReadsAnExportAndWritesItBackInTheSameLayout)
{
    // This input holds a default value "@", escaped backslashes and quotes, a byte above 127, a
    // dword, and a hex value continued onto a second line.
    const std::string text = "Windows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software]\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Vexholm\\Vexholm Taxation]\r\n"
                             "@=\"default\"\r\n"
                             "\"DataSource\"=\"SRV01\\\\TAX\"\r\n"
                             "\"Quoted \\\"name\\\"\"=\"caf\xe9 \\\"x\\\"\"\r\n"
                             "\"DefaultDataset\"=dword:ffffffff\r\n"
                             "\"Blob\"=hex:01,02,\\\r\n"
                             "  03,04\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Vexholm\\Vexholm Taxation\\System Test]\r\n"
                             "\r\n";
    // Every key gets its own section, the implicit parent too.
    const std::string written = ReplaceAll(text, "[HKEY_CURRENT_USER\\Software]\r\n\r\n",
                                           "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\Vexholm]\r\n\r\n");
    // The last argument names the source in error messages.
    auto hive = TRegistryHive::Parse(HKEY_CURRENT_USER, text, "test");
    // Key paths are relative to the root and are matched without regard to case.
    auto* key = hive.Find("software\\VEXHOLM\\Vexholm Taxation");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(TRegistryHive::FindValue(*key, "")->Value, TRegistryValue::String("default"));
    EXPECT_EQ(TRegistryHive::FindValue(*key, "datasource")->Value, TRegistryValue::String("SRV01\\TAX"));
    EXPECT_EQ(TRegistryHive::FindValue(*key, "Quoted \"name\"")->Value,
              TRegistryValue::String("caf\xe9 \"x\""));
    // The eight f digits parse to the unsigned maximum 0xffffffff.
    EXPECT_EQ(TRegistryHive::FindValue(*key, "DefaultDataset")->Value, TRegistryValue::DWord(0xffffffffu));
    // The output reproduces the input byte for byte apart from the added parent section, and
    // parsing that output gives the same text again.
    EXPECT_EQ(hive.Text(), written);
    EXPECT_EQ(TRegistryHive::Parse(HKEY_CURRENT_USER, written, "test").Text(), written);
}

TEST(RegistryHive, ToleratesLoneLineBreaksCommentsAndTheOldHeader)
{
    // LF-only line breaks, a ';' comment and the REGEDIT4 header are all accepted. Key A exists
    // even though only A\B has a section.
    auto hive = TRegistryHive::Parse(
        HKEY_LOCAL_MACHINE, "REGEDIT4\n; note\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"N\"=dword:7\n", "t");
    ASSERT_NE(hive.Find("SOFTWARE\\A"), nullptr);
    EXPECT_EQ(TRegistryHive::FindValue(*hive.Find("SOFTWARE\\A\\B"), "n")->Value, TRegistryValue::DWord(7));
}

TEST(RegistryHive, RefusesTextThatIsNotAnExport)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[HKEY_CURRENT_USER\\A]\r\n", "line 1"},
        {"Windows Registry Editor Version 5.00\r\n\"N\"=\"no section\"\r\n", "line 2"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n", "line 2"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"N\"=\"open\r\n", "line 3"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"N\"=dword:1234567890\r\n",
         "line 3"},
        // A continuation with no line left to continue has lost the rest of its value.
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"B\"=hex:01,\\\r\n", "line 3"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"B\"=hex:01,\\\r\n  02,\\",
         "line 4"},
    };
    for (const auto& [text, where] : cases) {
        try {
            // The given path appears quoted in the message.
            TRegistryHive::Parse(HKEY_CURRENT_USER, text, "/x/u.reg");
            ADD_FAILURE() << text;
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(),
                      std::string("The registry file \"/x/u.reg\" is not valid at ") + where);
        }
    }
}

// A key path of that many components below the root.
std::string DeepPath(std::size_t depth)
{
    std::string path;
    // Depth 3 gives "k\k\k", and depth 0 gives an empty path.
    for (std::size_t i = 0; i < depth; ++i) path += (i == 0 ? "" : "\\") + std::string("k");
    return path;
}

TEST(RegistryHive, KeysNestDeepAsTheWindowsRegistryAllowsAndNoDeeper)
{
    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    // 512 components is the deepest allowed: it parses, can be found and round trips.
    auto deepest = TRegistryHive::Parse(HKEY_CURRENT_USER,
                                        header + "[HKEY_CURRENT_USER\\" + DeepPath(512) + "]\r\n", "t");
    ASSERT_NE(deepest.Find(DeepPath(512)), nullptr);
    EXPECT_EQ(TRegistryHive::Parse(HKEY_CURRENT_USER, deepest.Text(), "t").Text(), deepest.Text());
    // Ensure refuses a key one level deeper than the limit.
    EXPECT_THROW(deepest.Ensure(DeepPath(513)), ERegistryException);

    // Far deeper trees exhausted the stack; they are damaged files now.
    for (std::size_t depth : {513, 30000}) {
        try {
            TRegistryHive::Parse(HKEY_CURRENT_USER,
                                 header + "[HKEY_CURRENT_USER\\" + DeepPath(depth) + "]\r\n", "t");
            ADD_FAILURE() << depth;
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), "The registry file \"t\" is not valid at line 3");
        }
    }
}

TEST(FileRegistryStore, AMissingFileIsAnEmptyHiveAndWritesCreateIt)
{
    test::RegistrySandbox sandbox;
    // The sandbox redirects RegistryStore() to its own files, which do not exist at first.
    auto& store = RegistryStore();
    // With no file, every query answers empty or false, and DeleteKey reports that nothing was
    // deleted.
    EXPECT_FALSE(store.KeyExists(HKEY_CURRENT_USER, "Software"));
    EXPECT_FALSE(store.ReadValue(HKEY_CURRENT_USER, "Software", "X").has_value());
    EXPECT_TRUE(store.SubKeyNames(HKEY_CURRENT_USER, "Software").empty());
    EXPECT_FALSE(store.DeleteKey(HKEY_CURRENT_USER, "Software"));

    store.WriteValue(HKEY_CURRENT_USER, "Software\\Vexholm\\Vexholm Taxation", "DefaultDataset",
                     TRegistryValue::DWord(7));
    store.WriteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vexholm\\Vexholm Taxation", "ProgramsDir",
                     TRegistryValue::String("C:\\Apps\\Tax"));
    // Only the HKEY_CURRENT_USER write lands in the user file. Every ancestor key gets a section,
    // and the dword is written as eight lowercase hex digits.
    EXPECT_EQ(test::ReadLocalFile(sandbox.UserFile()),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Vexholm]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Vexholm\\Vexholm Taxation]\r\n"
              "\"DefaultDataset\"=dword:00000007\r\n\r\n");
    // Reading the HKEY_LOCAL_MACHINE value back ignores the case of both the key and the value
    // names.
    EXPECT_EQ(store.ReadValue(HKEY_LOCAL_MACHINE, "software\\vexholm\\VEXHOLM TAXATION", "programsdir"),
              TRegistryValue::String("C:\\Apps\\Tax"));
    // Creating a path creates its ancestors, but not a subkey that was never written.
    EXPECT_FALSE(store.KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vexholm\\Vexholm Taxation\\System Test"));
}

TEST(FileRegistryStore, DeletesAKeyWithItsSubkeysAndKeepsItsParent)
{
    test::RegistrySandbox sandbox;
    auto& store = RegistryStore();
    // CreateKey makes every missing key along the path.
    store.CreateKey(HKEY_CURRENT_USER, "A\\B\\C");
    store.CreateKey(HKEY_CURRENT_USER, "A\\D");
    // Only immediate children are listed, B and D but not C, and the parent is found as "a"
    // without regard to case.
    EXPECT_EQ(store.SubKeyNames(HKEY_CURRENT_USER, "a"), (TStringList{"B", "D"}));
    // Deleting B removes C beneath it, while A and D remain.
    EXPECT_TRUE(store.DeleteKey(HKEY_CURRENT_USER, "a\\b"));
    EXPECT_FALSE(store.KeyExists(HKEY_CURRENT_USER, "A\\B\\C"));
    EXPECT_EQ(store.SubKeyNames(HKEY_CURRENT_USER, "A"), (TStringList{"D"}));
}

TEST(FileRegistryStore, ADamagedFileIsReportedAndNeverOverwritten)
{
    test::RegistrySandbox sandbox;
    // This creates the user file, which is then replaced with text that is not an export.
    RegistryStore().CreateKey(HKEY_CURRENT_USER, "A");
    const std::string damaged = "not a registry file\r\n";
    WriteFileText(sandbox.UserFile(), damaged);
    // Reads and writes both raise rather than treating the damaged file as empty.
    EXPECT_THROW(RegistryStore().KeyExists(HKEY_CURRENT_USER, "A"), ERegistryException);
    EXPECT_THROW(RegistryStore().WriteValue(HKEY_CURRENT_USER, "A", "N", TRegistryValue::DWord(1)),
                 ERegistryException);
    // The refused write leaves the damaged bytes as they were.
    EXPECT_EQ(test::ReadLocalFile(sandbox.UserFile()), damaged);
}

// A value continued past the end of the file used to keep its backslash: the next write put
// a value after it, and the read after that joined the two.
TEST(FileRegistryStore, ADanglingContinuationIsADamagedFileNoWriteTouches)
{
    test::RegistrySandbox sandbox;
    // The hex value ends with a continuation backslash and has no line after it.
    const std::string damaged = "Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Vexholm\\Vexholm Taxation]\r\n"
                                "\"DefaultDataset\"=dword:00000007\r\n"
                                "\"Bin\"=hex:01,02,\\\r\n";
    // The sandbox's folder may not exist yet, so it is made before the file is written directly.
    std::filesystem::create_directories(std::filesystem::path(sandbox.UserFile()).parent_path());
    WriteFileText(sandbox.UserFile(), damaged);
    TRegistry registry(HKEY_CURRENT_USER);
    // Opening a key for reading parses the file too, so it also raises.
    EXPECT_THROW(registry.OpenKey("Software\\Vexholm\\Vexholm Taxation", false), ERegistryException);
    EXPECT_THROW(RegistryStore().WriteValue(HKEY_CURRENT_USER, "Software\\Vexholm\\Vexholm Taxation",
                                            "DataSource", TRegistryValue::String("SRV01\\TAX")),
                 ERegistryException);
    // A write to a key elsewhere in the file is refused as well.
    EXPECT_THROW(RegistryStore().CreateKey(HKEY_CURRENT_USER, "Elsewhere"), ERegistryException);
    EXPECT_EQ(test::ReadLocalFile(sandbox.UserFile()), damaged);
}

TEST(FileRegistryStore, RefusesWhatTheFileCannotHoldAsGiven)
{
    test::RegistrySandbox sandbox;
    auto& store = RegistryStore();
    // A line break in a value, a value name or a key name cannot fit on one line of the file. Raw
    // Other text ending in a continuation backslash would join the next line, and 513 components
    // is too deep. Each of these is refused.
    EXPECT_THROW(store.WriteValue(HKEY_CURRENT_USER, "A", "N", TRegistryValue::String("a\r\nb")),
                 ERegistryException);
    EXPECT_THROW(store.WriteValue(HKEY_CURRENT_USER, "A", "N\nM", TRegistryValue::DWord(1)),
                 ERegistryException);
    EXPECT_THROW(store.CreateKey(HKEY_CURRENT_USER, "A\\B\rC"), ERegistryException);
    EXPECT_THROW(store.WriteValue(HKEY_CURRENT_USER, "A", "Bin", {TRegistryValueKind::Other, "hex:01,\\", 0}),
                 ERegistryException);
    EXPECT_THROW(store.CreateKey(HKEY_CURRENT_USER, DeepPath(513)), ERegistryException);
    // No refused write left a key behind, and the file was never created.
    EXPECT_FALSE(store.KeyExists(HKEY_CURRENT_USER, "A"));
    EXPECT_FALSE(std::filesystem::exists(sandbox.UserFile()));
}

TEST(FileRegistryStore, WritersInSeveralProcessesLoseNothing)
{
    test::RegistrySandbox sandbox;
    // Four processes each write 20 values with distinct names (V0 to V19, V100 to V119, and so on)
    // into one key. An update lost when two processes rewrite the file at once would make a read
    // below fail.
    constexpr int writers = 4;
    constexpr int valuesEach = 20;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        // Each writer runs in its own process, so the writers share nothing but the file.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < valuesEach; ++i) {
                try {
                    RegistryStore().WriteValue(HKEY_CURRENT_USER, "Shared", "V" + std::to_string(w * 100 + i),
                                               TRegistryValue::DWord(static_cast<std::uint32_t>(i)));
                } catch (...) {
                    ++failures;
                }
            }
            // The child reports its failure count as its exit status. _exit ends the child without
            // running the test framework's teardown or static destructors in it.
            _exit(failures);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child that failed any write or did not exit normally fails the test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 80 values must be present, each with its own number.
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < valuesEach; ++i)
            EXPECT_EQ(
                RegistryStore().ReadValue(HKEY_CURRENT_USER, "Shared", "V" + std::to_string(w * 100 + i)),
                TRegistryValue::DWord(static_cast<std::uint32_t>(i)));
}

TEST(Registry, OpensKeysRelativeToTheOpenKeyAndHonoursItsAccess)
{
    test::RegistrySandbox sandbox;
    sandbox.SetString(HKEY_CURRENT_USER, "Software\\V", "Text", "t");
    sandbox.SetDWord(HKEY_CURRENT_USER, "Software\\V\\Sub", "Number", 42);

    TRegistry registry(HKEY_CURRENT_USER);
    // With the key opened read-only, value names match without regard to case, and a missing
    // string reads as empty.
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\V"));
    EXPECT_EQ(registry.ReadString("TEXT"), "t");
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_EQ(registry.GetKeyNames(), TStringList{"Sub"});
    EXPECT_TRUE(registry.KeyExists("Sub"));
    // A leading backslash makes the path start at the root instead of at the open key.
    EXPECT_TRUE(registry.KeyExists("\\Software\\V\\Sub"));
    // Read-only access makes a write raise, while OpenKey with create and DeleteKey just return
    // false.
    EXPECT_THROW(registry.WriteInteger("Number", 1), ERegistryException);
    EXPECT_FALSE(registry.OpenKey("New", true));
    EXPECT_FALSE(registry.DeleteKey("Sub"));

    // A path without a leading backslash is appended to the current key, as CurrentPath shows.
    ASSERT_TRUE(registry.OpenKeyReadOnly("Sub"));
    EXPECT_EQ(registry.CurrentPath(), "Software\\V\\Sub");
    EXPECT_EQ(registry.ReadInteger("number"), 42);
    // Reading a dword as a string, or reading a missing integer, raises rather than returning a
    // default.
    EXPECT_THROW(registry.ReadString("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);

    registry.CloseKey();
    // Access set after CloseKey applies to the next OpenKey.
    registry.SetAccess(TRegistryAccess::ReadWrite);
    ASSERT_TRUE(registry.OpenKey("\\Software\\New\\Deeper", true));
    registry.WriteInteger("Minus", -1);
    EXPECT_EQ(registry.ReadInteger("Minus"), -1);
    registry.CloseKey();
    // With no key open, the path is relative to the root; New and Deeper beneath it are removed.
    EXPECT_TRUE(registry.DeleteKey("Software\\New"));
    EXPECT_FALSE(registry.KeyExists("Software\\New"));
}

TEST(Registry, ReadsExpandableStringsAsTheirText)
{
    test::RegistrySandbox sandbox;
    // "C:\Tax\" and "%ProgramFiles%\V\" as a Windows export writes them, over a continued line.
    std::filesystem::create_directories(std::filesystem::path(sandbox.UserFile()).parent_path());
    os::Files().WriteText(
        sandbox.UserFile(),
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\V]\r\n"
        "\"ProgramsDir\"=hex(2):43,00,3a,00,5c,00,54,00,61,00,78,00,5c,00,00,00\r\n"
        "\"Other\"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,\\\r\n"
        "  6c,00,65,00,73,00,25,00,5c,00,56,00,5c,00,00,00\r\n"
        "\"Binary\"=hex:01,02\r\n");
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\V"));
    // ReadString accepts hex(2) values and returns their text, without the terminator and without
    // expanding variables such as %ProgramFiles%.
    EXPECT_EQ(registry.ReadString("ProgramsDir"), "C:\\Tax\\");
    EXPECT_EQ(registry.ReadString("Other"), "%ProgramFiles%\\V\\");
    // Plain binary data is not a string, so reading it as one raises.
    EXPECT_THROW(registry.ReadString("Binary"), ERegistryException);
}

} // namespace
} // namespace tarnwick::os

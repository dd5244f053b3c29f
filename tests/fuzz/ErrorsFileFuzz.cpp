// The exceptions file: a record added to an earlier file of any text (or to none) reads back
// through the profile file as the day's section, the next number and the record, the
// message's line breaks written as single blanks; every other line of the earlier file stays
// as it was. The input holds a flag byte (1: no earlier file; 2: the earlier file is past the
// size limit, so it is moved aside first), then the earlier file and the message, separated
// by a NUL.
#include "FuzzSupport.h"
#include "diag/ErrorsFile.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "platform/os/ProfileFile.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"
#include "support/platform/ScopedService.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/platform/TempFolder.h"
#include "support/system/SimulatedSuite.h"

#include <limits>
#include <memory>
#include <optional>

using namespace tarnwick;

namespace {

constexpr std::string_view Title = "Vexholm Taxation Utility";
constexpr std::string_view Day = "ErrorLog 08/12/2025";

struct TFixture {
    test::SimulatedSuite Suite{{.Datasets = 1}};
    test::TScopedService<&SetClock> FixedClock{
        std::make_shared<TFixedClock>(EncodeDate(2025, 12, 8) + EncodeTime(9, 30, 15))};
    test::TempFolder Scratch;
    std::string Logs = GetShareFolder() + "Logs\\";
    TFixture() { os::Files().ForceDirectories(Logs); }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

struct TWritten {
    std::string Section;
    std::string Key;
    std::string Value;
};

// The section and key of every key line, as the INI layout reads them: a line that starts
// with "[" and holds a "]" names a section; any other line that is not blank, inside a
// section, is a key up to its "=".
std::vector<TWritten> KeysOf(const TStringList& lines)
{
    std::vector<TWritten> keys;
    std::optional<std::string> section;
    for (const auto& line : lines) {
        const std::string text = TrimLeft(line);
        if (text.starts_with('[') && text.find(']') != std::string::npos) {
            section = Trim(std::string_view(text).substr(1, text.rfind(']') - 1));
        } else if (section && !text.empty()) {
            keys.push_back({*section, Trim(std::string_view(line).substr(0, line.find('='))), {}});
        }
    }
    return keys;
}

bool IsWrittenLine(const std::string& line, const std::vector<TWritten>& written)
{
    const std::size_t equals = line.find('=');
    for (const auto& w : written) {
        if (line == "[" + w.Section + "]") return true;
        if (equals != std::string::npos && SameText(Trim(std::string_view(line).substr(0, equals)), w.Key) &&
            line.substr(equals + 1) == w.Value)
            return true;
    }
    return false;
}

// Whether the earlier line is the line of the written key line's key; a line without "=" is
// all key.
bool IsLineOfKey(const std::string& line, const std::string& writtenLine)
{
    return !writtenLine.starts_with('[') && !TrimLeft(line).starts_with('[') &&
           SameText(Trim(std::string_view(line).substr(0, line.find('='))),
                    Trim(std::string_view(writtenLine).substr(0, writtenLine.find('='))));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    TFixture& fixture = Fixture();
    os::IFileService& files = os::Files();
    const std::string path = fixture.Logs + std::string(ErrorsFileName);
    const std::string aside = fixture.Logs + "Errors1.txt";
    const std::string continued = fixture.Scratch / "Continued.txt";
    for (const auto& entry : files.ListFolder(fixture.Logs)) files.DeleteFile(fixture.Logs + entry.Name);

    const auto parts = fuzz::Parts(fuzz::AsText(data + 1, size - 1), 2);
    const bool hasEarlier = !(data[0] & 1);
    const bool pastLimit = hasEarlier && (data[0] & 2);
    std::string earlier(parts[0]);
    if (pastLimit) earlier += "\r\n;" + std::string(ErrorsFileLimit, '-') + "\r\n";
    if (hasEarlier) files.WriteText(path, earlier);
    // What the new record continues: nothing when the earlier file is missing or moved aside.
    files.WriteText(continued, hasEarlier && !pastLimit ? earlier : "");
    // An error carries its text up to its first NUL, as every C string does.
    const std::string message = std::string(parts[1]).c_str();

    test::ScopedScriptedToolkit toolkit;
    toolkit->SetApplicationTitle(Title);
    AppendToErrorsFile(std::make_exception_ptr(EDatabaseError(message)));
    fuzz::Require(toolkit->Boxes().empty(), "a record is added without a failure");
    if (pastLimit)
        fuzz::Require(files.FileExists(aside) && files.ReadText(aside) == earlier,
                      "a file past the limit is moved aside as it was");
    else
        fuzz::Require(!files.FileExists(aside), "a file within the limit is continued");

    const os::TProfileFile before(continued);
    const os::TProfileFile after(path);
    const long long last = before.ReadInteger("Main", "ErrorRecordCount", 0);
    const long long number = last == std::numeric_limits<long long>::max() ? 1 : last + 1;
    const std::string flat = ReplaceAll(ReplaceAll(ReplaceAll(message, "\r\n", " "), "\r", " "), "\n", " ");
    const std::vector<TWritten> written = {
        {"Main", "ErrorRecordCount", IntToStr(number)},
        {std::string(Day), "Error[" + IntToStr(number) + "]",
         "09:30:15, 0, " + flat + ", 0, Unidentified Table, Unidentified Dataset, 0, Unidentified User, " +
             std::string(Title) + ", " + GetAppFileVersion()}};
    for (const auto& w : written)
        fuzz::Require(after.ReadString(w.Section, w.Key, "") == w.Value,
                      "the record and the count read back as written");

    // The later lines are the earlier ones with the written ones put in: a key's line
    // replaced where it stood, or added, with its section's header when that was missing.
    const TStringList earlierLines = files.ReadLines(continued);
    const TStringList laterLines = files.ReadLines(path);
    std::size_t next = 0;
    std::size_t put = 0;
    for (const auto& line : laterLines) {
        if (next < earlierLines.size() && line == earlierLines[next]) {
            ++next;
            continue;
        }
        fuzz::Require(IsWrittenLine(line, written), "every line but the written ones stays as it was");
        if (next < earlierLines.size() && IsLineOfKey(earlierLines[next], line)) ++next;
        ++put;
    }
    fuzz::Require(next == earlierLines.size(), "no earlier line is lost");
    fuzz::Require(put <= 2 * written.size(), "each key is written once, with at most its section's header");

    for (const auto& key : KeysOf(earlierLines)) {
        bool isWritten = false;
        for (const auto& w : written)
            isWritten |= SameText(key.Section, w.Section) && SameText(key.Key, w.Key);
        if (!isWritten)
            fuzz::Require(before.ReadString(key.Section, key.Key, "\x01") ==
                              after.ReadString(key.Section, key.Key, "\x01"),
                          "every other key reads as before");
    }
    return 0;
}

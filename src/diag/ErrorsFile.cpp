/*
 * Keeps the exceptions file in the log folder. ErrorsFilePath moves a file that has grown past the
 * size limit aside, through MoveAside and NumberedPath, before it hands out the path.
 * AppendToErrorsFile opens that path as a profile file, raises the record count kept in [Main] and
 * writes one record into today's section. RecordValue builds that record, with its message
 * flattened by LineBreaksAsBlanks. An exception raised inside that work is caught and shown in an
 * error box rather than passed on.
 */
#include "diag/ErrorsFile.h"

#include "app/CommonDialogs.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/os/FileService.h"
#include "platform/os/ProfileFile.h"
#include "platform/ui/Toolkit.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"

#include <limits>

namespace tarnwick {

namespace {

// Each CR LF, lone CR or lone LF becomes one blank.
std::string LineBreaksAsBlanks(std::string_view text)
{
    std::string flat;
    flat.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR directly followed by LF skips the LF, so the pair gives one blank: "a\r\nb\nc"
        // becomes "a b c".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        flat += c == '\r' || c == '\n' ? ' ' : c;
    }
    return flat;
}

std::string RecordValue(const std::exception_ptr& error, TDateTime time)
{
    const TStringList fields = {TimeToStr(time),
                                "0",
                                LineBreaksAsBlanks(MessageOf(error)),
                                "0",
                                "Unidentified Table",
                                "Unidentified Dataset",
                                "0",
                                "Unidentified User",
                                ui::Toolkit().ApplicationTitle(),
                                GetAppFileVersion()};
    std::string value;
    for (const auto& field : fields) value += (value.empty() ? "" : ", ") + field;
    return value;
}

// The path with the number in front of the file name's ".txt".
std::string NumberedPath(const std::string& path, int number)
{
    // The search for ".txt" starts at the file name, so a folder name holding ".txt" is passed
    // over; with no slash at all, npos + 1 wraps to 0. Example: "logs/Errors.txt" with 3 gives
    // "logs/Errors3.txt".
    const std::size_t name = path.find_last_of("\\/") + 1;
    std::string numbered = path;
    numbered.insert(path.find(".txt", name), IntToStr(number));
    return numbered;
}

void MoveAside(const std::string& path)
{
    os::IFileService& files = os::Files();
    for (int number = 1;; ++number) {
        const std::string aside = NumberedPath(path, number);
        // A name taken by a file or a folder is skipped, so the first free number wins: with
        // Errors1.txt present, the file goes to Errors2.txt.
        if (files.FileExists(aside) || files.DirectoryExists(aside)) continue;
        // When the move fails the records go on into the large file.
        files.RenameFile(path, aside);
        return;
    }
}

} // namespace

std::string ErrorsFilePath()
{
    const std::string path = GetLogsFolder() + std::string(ErrorsFileName);
    // Checked on each call, and only a size strictly above the limit moves the file: 60000 bytes
    // stays, 60001 is moved.
    if (os::Files().FileExists(path) && os::Files().FileSize(path) > ErrorsFileLimit) MoveAside(path);
    return path;
}

void AppendToErrorsFile(const std::exception_ptr& error)
{
    try {
        os::TProfileFile file(ErrorsFilePath());
        const TDateTime now = Now();
        // The count lives in [Main], not in the day's section, so numbering carries on from one
        // day to the next; a missing count reads as 0 and the first record is Error[1].
        const long long last = file.ReadInteger("Main", "ErrorRecordCount", 0);
        // A hand-edited count that cannot go up starts the numbering again rather than overflowing.
        const long long count = last < std::numeric_limits<long long>::max() ? last + 1 : 1;
        file.WriteInteger("Main", "ErrorRecordCount", count);
        file.WriteString("ErrorLog " + DateToStr(now), Format("Error[%d]", {count}), RecordValue(error, now));
        file.UpdateFile();
    } catch (...) {
        ShowErrorBox("Unable to create or append to exceptions file:\r\n\r\n" + ErrorsFilePath() +
                     "\r\n\r\nPlease check that Vexholm Taxation was installed correctly.\r\n\r\n" +
                     MessageOf(std::current_exception()) +
                     "\r\n\r\nPlease contact Vexholm Customer Services on 0100 000 0000. ");
    }
}

} // namespace tarnwick

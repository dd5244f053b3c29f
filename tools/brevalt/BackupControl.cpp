/*
 * Reads the control file whole and fills a TBackupControl one Name=Value line at a time, so a
 * later line with the same name wins. A file that is missing or cannot be opened leaves every
 * default in place.
 */
#include "BackupControl.h"

#include "platform/core/BoolText.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"

#include <fstream>
#include <iterator>

namespace tarnwick::brevalt {

TBackupControl ReadBackupControl(const std::filesystem::path& file)
{
    TBackupControl control;
    std::ifstream in(file, std::ios::binary);
    if (!in) return control;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& line : SplitLines(text)) {
        // A line with no '=' is all name and has an empty value, so a bare "Reason" line sets an
        // empty reason.
        if (Trim(line).empty()) continue;
        const std::size_t equals = line.find('=');
        const std::string name = Trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : Trim(line.substr(equals + 1));
        try {
            if (SameText(name, "ExitCode"))
                control.ExitCode = StrToInt(value);
            else if (SameText(name, "Reason"))
                control.Reason = value;
            else if (SameText(name, "Delay"))
                control.Delay = StrToInt(value);
            else if (SameText(name, "Record"))
                control.Record = StrToBool(value);
            else
                throw EConvertError("unknown setting");
        } catch (const Exception& error) {
            // Conversion failures and the unknown-name throw both end here, rethrown with the file
            // and raw line so Brevalt's main can report them and exit with ExitUsage.
            throw EConvertError(file.string() + ": \"" + line + "\": " + error.Message());
        }
    }
    return control;
}

} // namespace tarnwick::brevalt

#pragma once

#include "platform/core/Strings.h"

#include <string>
#include <string_view>

namespace tarnwick::os {

// A file in the Windows INI layout ("[Section]" lines, then "Key=Value" lines), read and
// written as the profile-file operations do: section and key names are found without regard
// to case, values read back with the blanks around them removed, and every line of the file
// that a write does not touch stays as it was. A missing file reads as empty. Reading and
// writing raise EInOutError with the path.
class TProfileFile {
public:
    // Reads the file now; a later UpdateFile writes it back whole.
    explicit TProfileFile(std::string path);

    // The value, or the default when the section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The value as a whole number, or the default when it is missing or not a number.
    long long ReadInteger(std::string_view section, std::string_view key, long long fallback) const;

    // Replaces the key's line in place, else adds it after the section's last line, else adds
    // the section at the end of the file. A value never holds a line break: the caller makes
    // sure of that, as a break would end the line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);

    // Writes the lines to the file, each ended by CR LF.
    void UpdateFile() const;

private:
    // The index of the section's header line, or -1.
    int FindSection(std::string_view section) const;
    // The index of the key's line inside the section that starts at header, or -1.
    int FindKey(int header, std::string_view key) const;
    // The index just past the section's last line that is not blank.
    int SectionEnd(int header) const;

    std::string path_;
    TStringList lines_;
};

} // namespace tarnwick::os

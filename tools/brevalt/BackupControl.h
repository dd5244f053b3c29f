#pragma once

#include <filesystem>
#include <string>

namespace tarnwick::brevalt {

// What a "Brevalt.ini" beside the program asks of its runs, so tests and the demo can see a
// backup fail or take its time. Lines of Name=Value; names ignore letter case:
//   ExitCode=3        fail with this exit code instead of backing up
//   Reason=...        the reason recorded for that failure
//   Delay=2000        wait this many milliseconds first
//   Record=0          record nothing for that failure
struct TBackupControl {
    int ExitCode = 0;
    std::string Reason = "The backup was made to fail by Brevalt.ini.";
    int Delay = 0;
    bool Record = true;
};

inline constexpr const char* ControlFileName = "Brevalt.ini";

// The control of the file; the defaults when there is none. EConvertError naming the line
// for a value that is not a number, and for a name it does not know.
TBackupControl ReadBackupControl(const std::filesystem::path& file);

} // namespace tarnwick::brevalt

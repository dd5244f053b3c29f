// Kelmoor.exe, the stand-in for the suite's installation checker: it has nothing to repair, so
// it writes a line to "Kelmoor.log" beside itself for each start (its switches and the time),
// and ends with 0, or with 1 when it cannot write that line.
#include "platform/core/DateTime.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) line += std::string(argv[i]) + " ";
    line += tarnwick::DateTimeToStr(tarnwick::Now());

    // The program's path as it was started: an installed link names its own folder.
    const std::filesystem::path log = std::filesystem::absolute(argv[0]).parent_path() / "Kelmoor.log";
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << line << "\r\n";
    if (!out.flush()) {
        std::cerr << "Kelmoor: cannot write " << log << "\n";
        return 1;
    }
    return 0;
}

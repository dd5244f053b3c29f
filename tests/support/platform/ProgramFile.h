#pragma once

#include <optional>
#include <string>

namespace tarnwick::test {

// The version information of a program file made by a test.
struct TProgramVersion {
    std::string FileVersion = "28.1.16.9999";
    std::string Description = "Taxation Utility 2025 R2";
    // 0x1 debug, 0x2 pre-release, 0x8 private, 0x20 special build.
    std::string FileFlags = "0";
    // The "OriginalFilename" string; left out when empty.
    std::string OriginalFilename = {};
};

// The version block as the build embeds it (UK English, Windows-1252 strings).
std::string VersionBlock(const TProgramVersion& version);

// Writes an executable file carrying the version block as given, or no version information.
void WriteProgramFile(const std::string& path, const std::optional<std::string>& versionBlock);

} // namespace tarnwick::test

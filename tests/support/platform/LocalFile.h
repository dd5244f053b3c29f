#pragma once

#include <filesystem>
#include <string>

namespace tarnwick::test {

// The bytes of a file on this machine's own paths, empty when it cannot be read.
std::string ReadLocalFile(const std::filesystem::path& path);

} // namespace tarnwick::test

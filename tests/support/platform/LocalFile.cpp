/*
 * Reads a whole file as raw bytes; a file that cannot be opened gives an empty string.
 */
#include "support/platform/LocalFile.h"

#include <fstream>
#include <sstream>

namespace tarnwick::test {

std::string ReadLocalFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace tarnwick::test

/*
 * Creates a uniquely named folder under the system's temporary directory when constructed, and
 * removes it with everything inside it when destroyed.
 */
#include "support/platform/TempFolder.h"

#include <filesystem>
#include <random>

namespace tarnwick::test {

TempFolder::TempFolder()
{
    std::random_device rd;
    // Two random numbers joined together make a clash between runs unlikely. Creating the
    // directory throws if it fails.
    path_ = std::filesystem::temp_directory_path() /
            ("tarnwick-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Owner rights are added first, so a folder a test left without them can still be removed.
    // Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace tarnwick::test

/*
 * Installs a path mapper over the sandbox's UNC and drive roots and creates both folders;
 * MakeFolder creates further folders below the sandbox on demand.
 */
#include "support/platform/PathSandbox.h"

#include <filesystem>

namespace tarnwick::test {

PathSandbox::PathSandbox() : mapper_(std::make_shared<os::TPathMapper>(os::TPathRoots{Unc(), Drives()}))
{
    std::filesystem::create_directories(Unc());
    std::filesystem::create_directories(Drives());
}

std::string PathSandbox::MakeFolder(const std::string& relative) const
{
    std::string path = folder_ / relative;
    std::filesystem::create_directories(path);
    return path;
}

} // namespace tarnwick::test

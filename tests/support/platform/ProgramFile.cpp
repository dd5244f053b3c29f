/*
 * Makes program files for tests. A text version block is built from a TProgramVersion and written
 * into a section named tarnwick_version next to a small .text section, or left out to give a file
 * without version information.
 */
#include "support/platform/ProgramFile.h"

#include "support/platform/ElfTestFile.h"

namespace tarnwick::test {

std::string VersionBlock(const TProgramVersion& version)
{
    return "TARNWICK VERSIONINFO 1\nFileVersion=" + version.FileVersion +
           "\nFileFlagsMask=0x3F\nFileFlags=" + version.FileFlags +
           "\nTranslation=0809 04E4\n[080904E4]\nFileDescription=" + version.Description +
           "\nFileVersion=" + version.FileVersion + "\n" +
           (version.OriginalFilename.empty() ? "" : "OriginalFilename=" + version.OriginalFilename + "\n");
}

void WriteProgramFile(const std::string& path, const std::optional<std::string>& versionBlock)
{
    if (versionBlock)
        WriteElfFile(path, {{".text", "code"}, {"tarnwick_version", *versionBlock}});
    else
        WriteElfFile(path, {{".text", "code"}});
}

} // namespace tarnwick::test

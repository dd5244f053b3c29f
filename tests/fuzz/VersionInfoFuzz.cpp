// The version information of a program file: the input is written as a file and read as one
// (the ELF reader), and read as a version block itself.
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/os/VersionInfo.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tarnwick;

namespace {

void ReadBlock(std::string_view block)
{
    if (!os::TVersionInfo::HasHeader(block)) return;
    try {
        const os::TVersionInfo info = os::TVersionInfo::Parse(block);
        for (const auto& translation : info.Translations()) (void)translation;
        info.StringValue("080904E4", "FileDescription");
    } catch (const EConvertError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("tarnwick-fuzz-version-" + std::to_string(getpid())))
            .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string block;
    const std::size_t expected = os::GetFileVersionInfoSize(path);
    if (os::GetFileVersionInfo(path, block)) {
        fuzz::Require(block.size() == expected, "the block is as large as announced");
        ReadBlock(block);
    }
    std::filesystem::remove(path);
    ReadBlock(fuzz::AsText(data, size));
    return 0;
}

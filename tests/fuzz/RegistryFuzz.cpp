// The registry file reader: any text is read or refused as damaged, and a file that was read
// is written so that it reads back with the same keys and values.
#include "FuzzSupport.h"
#include "platform/os/RegistryHive.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string written;
    try {
        written =
            os::TRegistryHive::Parse(os::TRegistryRoot::HKEY_CURRENT_USER, fuzz::AsText(data, size), "fuzz")
                .Text();
    } catch (const os::ERegistryException&) {
        return 0;
    }
    std::string rewritten;
    try {
        rewritten = os::TRegistryHive::Parse(os::TRegistryRoot::HKEY_CURRENT_USER, written, "fuzz").Text();
    } catch (const os::ERegistryException&) {
        fuzz::Require(false, "a written registry file reads back");
    }
    fuzz::Require(rewritten == written, "a written registry file reads back as written");
    return 0;
}

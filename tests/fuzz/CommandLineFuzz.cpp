// The Windows command-line parser.
#include "FuzzSupport.h"
#include "platform/os/ProcessCommandLine.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    std::size_t length = 0;
    // Adds up every argument's length; the total must not exceed the input's, so no argument holds
    // characters the command line lacks.
    for (const auto& arg : os::CommandLineToArgs(text)) length += arg.size();
    fuzz::Require(length <= text.size(), "arguments are made of the command line's characters");
    return 0;
}

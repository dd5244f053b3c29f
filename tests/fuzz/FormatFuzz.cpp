// Format with any pattern and one argument of each kind; a pattern that does not fit raises
// EConvertError.
#include "platform/core/Format.h"
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"

#include <cstring>

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 16) return 0;
    long long number = 0;
    double real = 0;
    std::memcpy(&number, data, sizeof number);
    std::memcpy(&real, data + 8, sizeof real);
    const auto parts = fuzz::Parts(fuzz::AsText(data + 16, size - 16), 2);
    try {
        Format(parts[0], {number, real, parts[1], number, real, parts[1]});
    } catch (const EConvertError&) {
    }
    FormatFixed(real, static_cast<int>(number % 40), (number & 1) != 0);
    return 0;
}

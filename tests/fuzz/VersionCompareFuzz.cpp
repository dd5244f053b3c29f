// Version texts compared: a is later than b exactly when b is earlier than a. The first byte
// chooses how many parts are compared; then come a, a NUL and b.
#include "FuzzSupport.h"
#include "app/VersionCompare.h"
#include "platform/core/Exceptions.h"

#include <optional>

using namespace tarnwick;

namespace {

std::optional<int> Compare(std::string_view a, std::string_view b, int parts)
{
    try {
        return CompareVersions(a, b, parts);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int parts = data[0] % 8;
    const auto texts = fuzz::Parts(fuzz::AsText(data + 1, size - 1), 2);
    const auto forward = Compare(texts[0], texts[1], parts);
    const auto backward = Compare(texts[1], texts[0], parts);
    if (forward && backward) fuzz::Require(*forward == -*backward, "comparison is antisymmetric");
    if (forward) fuzz::Require(*forward >= -1 && *forward <= 1, "comparison gives -1, 0 or 1");
    if (const auto self = Compare(texts[0], texts[0], parts))
        fuzz::Require(*self == 0, "a version equals itself");
    return 0;
}

#pragma once

// Helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at NUL bytes into at most count parts; the last takes the rest, missing
// parts are empty.
inline std::vector<std::string_view> Parts(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos) break;
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.push_back(text);
    parts.resize(count);
    return parts;
}

// A property the target checks: a broken one is a finding, like a crash.
inline void Require(bool condition, const char* property)
{
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace tarnwick::fuzz

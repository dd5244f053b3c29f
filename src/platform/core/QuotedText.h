#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// Text between an opening quote and its closing quote, in which the closing quote written
// twice stands for one: 'O''Brien', "a;""b", [x]]y].
struct TQuotedText {
    std::string Text;
    // Just past the closing quote; the end of the text when no quote closes it.
    std::size_t End = 0;
    bool Closed = false;
};

// Reads the quoted text whose opening quote stands at open.
TQuotedText ReadQuotedText(std::string_view text, std::size_t open, char close);

} // namespace tarnwick

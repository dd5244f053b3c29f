#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Asks with the input box until the answer is not empty; Cancel gives the default, so with
// an empty default the box comes back.
std::string AskUntilAnswered(std::string_view caption, std::string_view prompt,
                             std::string_view defaultText = {});

} // namespace tarnwick

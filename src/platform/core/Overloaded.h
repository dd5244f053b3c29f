#pragma once

namespace tarnwick {

// One callable made of several lambdas, one for each alternative std::visit may meet.
template <typename... TCases> struct TOverloaded : TCases... {
    using TCases::operator()...;
};

} // namespace tarnwick

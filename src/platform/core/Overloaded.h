#pragma once

namespace tarnwick {

// One callable made of several lambdas, one for each alternative std::visit may meet.
template <typename... TCases> struct TOverloaded : TCases... {
    using TCases::operator()...;
};
// clang 14 does not deduce an aggregate's arguments by itself.
template <typename... TCases> TOverloaded(TCases...) -> TOverloaded<TCases...>;

} // namespace tarnwick

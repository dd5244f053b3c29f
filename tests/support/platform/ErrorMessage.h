#pragma once

#include <string>
#include <utility>

namespace tarnwick::test {

// The message of the E that the action raises, or noError when it raises none; an error of
// another class goes on and fails the test.
template <typename E, typename Action>
std::string ErrorMessageOf(Action&& action, std::string noError = "no error")
{
    try {
        std::forward<Action>(action)();
    } catch (const E& error) {
        return error.Message();
    }
    return noError;
}

} // namespace tarnwick::test

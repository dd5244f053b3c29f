#pragma once

#include <exception>
#include <functional>

namespace tarnwick::ui {

// The application-wide handler of errors that escape an event handler.
using TApplicationErrorHandler = std::function<void(std::exception_ptr)>;

// Puts the handler in place (empty: the default, ShowException) and returns the previous one.
TApplicationErrorHandler SetApplicationErrorHandler(TApplicationErrorHandler handler);

// The toolkit's standard error box: the error's message under the application title, with a
// full stop added when its last character sorts after ".", an OK button and the stop icon.
void ShowException(const std::exception_ptr& error);

// Hands an error to the application-wide handler. Never raises: an error of the handler
// itself is written to standard error.
void HandleApplicationError(std::exception_ptr error) noexcept;

// Runs one handler of the system; whatever it raises goes to HandleApplicationError. The
// toolkit calls every handler through this, so no error crosses its event loop.
void CallGuarded(const std::function<void()>& handler) noexcept;

} // namespace tarnwick::ui

/*
 * Keeps one process-wide error handler in a function-local static. HandleApplicationError sends
 * each error to it, or to ShowException when it is empty. CallGuarded routes anything a callback
 * raises into that same path.
 */
#include "platform/ui/ApplicationErrors.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Toolkit.h"

#include <cstdio>

namespace tarnwick::ui {

namespace {
TApplicationErrorHandler& Current()
{
    static TApplicationErrorHandler handler;
    return handler;
}
} // namespace

void ShowException(const std::exception_ptr& error)
{
    TMessageBoxRequest box;
    box.Kind = TMsgDlgType::mtError;
    box.Caption = Toolkit().ApplicationTitle();
    box.Text = MessageOf(error);
    // A message that does not end in punctuation (or a line break) gets its full stop.
    if (!box.Text.empty() && static_cast<unsigned char>(box.Text.back()) > '.') box.Text += '.';
    box.LiteralText = true;
    Toolkit().MessageBox(box);
}

TApplicationErrorHandler SetApplicationErrorHandler(TApplicationErrorHandler handler)
{
    // The swap installs the new handler and leaves the previous one in the parameter to return.
    Current().swap(handler);
    return handler;
}

void HandleApplicationError(std::exception_ptr error) noexcept
{
    try {
        if (Current())
            Current()(error);
        else
            ShowException(error);
    } catch (...) {
        std::fprintf(stderr, "Error while handling \"%s\": %s\n", MessageOf(error).c_str(),
                     MessageOf(std::current_exception()).c_str());
    }
}

void CallGuarded(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        HandleApplicationError(std::current_exception());
    }
}

} // namespace tarnwick::ui

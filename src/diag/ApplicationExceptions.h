#pragma once

#include "platform/ui/ApplicationErrors.h"

#include <exception>
#include <string_view>

namespace tarnwick {

// "Exception", "EAccountingPeriodError" and "EConvertError", by the error's own class name
// (derived classes do not count): messages meant for the user rather than faults.
bool IsUserException(std::string_view className);

// The application-wide handler of errors nobody caught. Quiet while a silent hand-off to the
// crash-report engine is under way. Otherwise the engine takes the error (a user exception
// counts as taken when the engine is active); what it leaves is handled here: a database
// error is recorded in the exceptions file, a fault of the C++ runtime gets the unexpected
// error box, a lost connection ends the program through the connection-failure window, and
// anything else still untaken shows in the toolkit's standard error box.
void HandleApplicationException(const std::exception_ptr& error);

// The crash-report engine's notification for each error it processes. With the engine's
// dialog on, a user exception is shown in a plain error box and left to the program, and any
// other error gets the engine's error-report text; with the dialog off, errors other than
// user exceptions go through HandleApplicationException once (not again while it runs).
void OnCrashReportNotify(const std::exception_ptr& error, bool& handled);

// For a message that starts with "Connection failure" or holds "General network error":
// hands the error to the engine silently, shows the connection-failure window and asks the
// application to end. False, doing nothing, for any other error.
bool HandleConnectionFailure(const std::exception_ptr& error);

// The error box for a fault the program cannot explain.
void ShowUnexpectedError();

// While it lives, errors that escape an event handler go to the crash-report engine first and
// what the engine leaves to the program to HandleApplicationException; the handler that was
// in place before comes back when it goes.
class TGlobalExceptionHandler {
public:
    TGlobalExceptionHandler();
    ~TGlobalExceptionHandler();
    TGlobalExceptionHandler(const TGlobalExceptionHandler&) = delete;
    TGlobalExceptionHandler& operator=(const TGlobalExceptionHandler&) = delete;

private:
    ui::TApplicationErrorHandler previous_;
};

} // namespace tarnwick

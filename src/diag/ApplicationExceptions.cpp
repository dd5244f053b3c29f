/*
 * Divides unhandled errors between the crash-report engine and the program's own handling.
 * TGlobalExceptionHandler installs an application error handler that offers each error to the
 * engine. The engine's notification, OnCrashReportNotify, decides per error whether the engine
 * keeps it or passes it to HandleApplicationException. That handler sorts an error by class into a
 * database-error record, the unexpected-error box, a connection-failure shutdown or the toolkit's
 * error box. inNotification stops the notification from entering that handler again while it runs.
 */
#include "diag/ApplicationExceptions.h"

#include "app/CommonDialogs.h"
#include "db/SQLWarning.h"
#include "diag/CrashReportEngine.h"
#include "diag/CrashReportHandOff.h"
#include "diag/ErrorsFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Toolkit.h"

#include <string>

namespace tarnwick {

namespace {

// True only while OnCrashReportNotify is running HandleApplicationException.
bool inNotification = false;

// Matches by dynamic type through rethrow and catch, so derived classes count, unlike the name
// comparison in IsUserException.
template <typename T> bool IsA(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const T&) {
        return true;
    } catch (...) {
        return false;
    }
}

// ReportCurrentException with the error as the one being handled.
bool Report(const std::exception_ptr& error, bool withDialog)
{
    try {
        // Rethrown so that ReportCurrentException finds it as the exception being handled; its
        // answer is passed on.
        std::rethrow_exception(error);
    } catch (...) {
        return ReportCurrentException(withDialog);
    }
}

std::string ErrorReportText(const std::exception_ptr& error)
{
    // Ends with, e.g., "The following error has been encountered :\r\n\r\nEConvertError :
    // <message>".
    return "ERROR REPORT\r\n\r\nDetails of this error have been logged.\r\n\r\n"
           "This will aid future identification and rectification of the fault.\r\n\r\n"
           "The following error has been encountered :\r\n\r\n" +
           ClassNameOf(error) + " : " + MessageOf(error);
}

} // namespace

bool IsUserException(std::string_view className)
{
    // Exact class names only; a class derived from these does not match.
    return className == "Exception" || className == "EAccountingPeriodError" || className == "EConvertError";
}

void HandleApplicationException(const std::exception_ptr& error)
{
    // Nothing happens while a report is in progress or for a null error.
    if (Reporting() || !error) return;
    // A user exception counts as handled only when the engine is active and is not reported here;
    // any other error is reported with a dialog, and the report's answer decides.
    bool handled = IsUserException(ClassNameOf(error)) ? CrashReportEngine().Active() : Report(error, true);
    if (handled) return;
    // A database error is reported and recorded, but handled stays false, so the toolkit's box
    // also shows it below.
    if (IsA<EDatabaseError>(error)) {
        Report(error, true);
        AppendToErrorsFile(error);
    } else if (!IsA<Exception>(error)) {
        // The C++ runtime's own faults stand where an access violation would.
        ShowUnexpectedError();
        handled = true;
    } else if (IsA<EOleException>(error)) {
        handled = HandleConnectionFailure(error);
    }
    // Whatever is still unhandled goes to the toolkit's standard error box.
    if (!handled) ui::ShowException(error);
}

void OnCrashReportNotify(const std::exception_ptr& error, bool& handled)
{
    // Errors not derived from std::exception are left alone, and handled keeps the engine's value
    // of true.
    if (!IsA<std::exception>(error)) return;
    TCrashReportEngine& engine = CrashReportEngine();
    const bool dialog = engine.DialogOption(TExceptionDialogOption::edoShowExceptionDialog);
    if (IsUserException(ClassNameOf(error))) {
        if (dialog) {
            ShowErrorBox(MessageOf(error));
            // handled false makes ProcessException return without recording or showing anything.
            // With the dialog off, user exceptions return with handled still true, so the engine
            // only records them.
            handled = false;
        }
        return;
    }
    if (dialog) {
        // ProcessException takes this text for the current report only; handled stays true, so the
        // engine records the error and shows its dialog with this text.
        engine.SetCustomErrorMessage(ErrorReportText(error));
        return;
    }
    // An error raised while the handler is already running goes back with handled unchanged, so
    // the engine records it.
    if (inNotification) return;
    inNotification = true;
    // The guard clears the flag even if the handler throws.
    const ScopeGuard clear([] { inNotification = false; });
    HandleApplicationException(error);
    // handled true lets the engine record the error as well.
    handled = true;
}

bool HandleConnectionFailure(const std::exception_ptr& error)
{
    const std::string message = MessageOf(error);
    // "Connection failure" must start the message; "General network error" may appear anywhere.
    if (!message.starts_with("Connection failure") &&
        message.find("General network error") == std::string::npos)
        return false;
    // Reported without a dialog; the connection-failure window below is the only thing the user
    // sees.
    Report(error, false);
    ShowSQLWarning(message);
    // Terminate only asks the application to end; returning true keeps the caller from showing
    // another box.
    ui::Toolkit().Terminate();
    return true;
}

void ShowUnexpectedError()
{
    ShowErrorBox("An unexpected error has occurred.  Please note the exact circumstances which led to the "
                 "error and contact Vexholm Customer Services on 0100 000 0000 with the details.\n\r\n\r"
                 "It is recommended that you save all data and exit this application now.");
}

// The replaced handler is kept in previous_ for the destructor.
TGlobalExceptionHandler::TGlobalExceptionHandler()
    : previous_(ui::SetApplicationErrorHandler([](std::exception_ptr error) {
          // The engine hooks every unhandled error; its notification sends the ones meant for
          // the program through HandleApplicationException, and it leaves all of them to the
          // program when it is not active.
          if (!CrashReportEngine().ProcessException(error)) HandleApplicationException(error);
      }))
{
}

// Restores the handler that was in place at construction, so nested instances must end in reverse
// order.
TGlobalExceptionHandler::~TGlobalExceptionHandler() { ui::SetApplicationErrorHandler(std::move(previous_)); }

} // namespace tarnwick

#pragma once

#include "diag/ApplicationExceptions.h"

#include <memory>

namespace tarnwick {

// Program start, before the window exists. With the crash-report engine active: its
// notification is OnCrashReportNotify, it sends nothing and shows no dialog of its own, its
// reports go to the suite's log folder and its dialog texts name the application. Without it:
// "Logging of errors within <title> is disabled." is shown, once per run. Then the
// application-wide handler is connected (it stays connected while the returned object lives)
// and the locale settings are fixed.
std::unique_ptr<TGlobalExceptionHandler> ConfigureCrashReports();

// Back to the state before start-up, for a program started afresh: the disabled message not
// yet shown.
void ResetErrorReporting();

} // namespace tarnwick

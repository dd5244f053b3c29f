/*
 * Configures the crash-report engine at startup and installs the global handler, returning it so
 * the caller decides how long it lives. An active engine gets the notification, no sending,
 * cleared dialog options and its dialog texts. An inactive one causes a notice box, shown at most
 * once until ResetErrorReporting.
 */
#include "diag/CrashReportSetup.h"

#include "diag/CrashReportEngine.h"
#include "diag/LocaleSettings.h"
#include "platform/ui/Toolkit.h"
#include "suite/SuiteEnvironment.h"

#include <string>

namespace tarnwick {

namespace {
bool disabledShown = false;
}

std::unique_ptr<TGlobalExceptionHandler> ConfigureCrashReports()
{
    TCrashReportEngine& engine = CrashReportEngine();
    // The program has not set its own title yet, so this is the one taken from its file.
    const std::string title = ui::Toolkit().ApplicationTitle();
    if (engine.Active()) {
        engine.SetOnNotify(OnCrashReportNotify);
        engine.SetEmailSendMode(TEmailSendMode::esmNoSend);
        // With no options, the engine's own dialog is off, so OnCrashReportNotify sends errors
        // other than user exceptions through HandleApplicationException.
        engine.ClearDialogOptions();
        engine.SetLogFolder(GetLogsFolder());
        engine.SetDialogText(2, "An error has occurred in " + title);
        engine.SetDialogText(14, "&Continue");
        engine.SetDialogText(18, "&Email errors to " + engine.EmailAddresses());
        engine.SetDialogText(19, "&Include a screenshot image");
        engine.SetDialogText(21, engine.SupportURL());
    } else if (!disabledShown) {
        // Set before the box shows, so the notice appears once per process unless
        // ResetErrorReporting clears it.
        disabledShown = true;
        ui::TMessageBoxRequest box;
        box.Kind = ui::TMsgDlgType::mtCustom;
        box.Caption = title;
        box.Text = "Logging of errors within " + title + " is disabled.";
        box.LiteralText = true;
        ui::Toolkit().MessageBox(box);
    }
    // Made after the engine is configured; destroying the returned handler restores the previous
    // application handler.
    auto handler = std::make_unique<TGlobalExceptionHandler>();
    FixLocaleSettings();
    return handler;
}

void ResetErrorReporting() { disabledShown = false; }

} // namespace tarnwick

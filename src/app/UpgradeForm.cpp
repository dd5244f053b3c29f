/*
 * Implements the utility window's event handlers, each handing its work to a free function
 * together with the window, the log writer and the tax module. The constructor builds the window,
 * writes the initial text, keeps Run disabled and opens the log. FormShow loads the script. The
 * Run button then starts RunSequence with the run settings the directive scan filled, the backup
 * decision and the script run.
 */
#include "app/UpgradeForm.h"

#include "app/QueryExport.h"
#include "app/RunSequence.h"
#include "app/ScriptExecution.h"
#include "backup/BackupDecision.h"
#include "db/TaxModule.h"
#include "platform/ui/Toolkit.h"
#include "repair/RepairOperations.h"
#include "suite/TaxSuiteStatus.h"

namespace tarnwick {

const TStringList& InitialMessageLines()
{
    // A function-local static built on the first call, so the returned reference stays valid for
    // the rest of the program.
    static const TStringList lines = {
        WelcomeLine,
        "",
        "1)  Make sure that all users are logged out of all Vexholm Taxation applications and Vexholm ",
        "Client Desk.",
        "",
        "2)  Click Run to begin.",
    };
    return lines;
}

TUpgradeForm::TUpgradeForm()
{
    window_ = ui::Toolkit().NewUtilityWindow(*this);
    window_->SetCaption(DefaultCaption);
    window_->ClearMessages();
    for (const auto& line : InitialMessageLines()) window_->AddMessage(line);
    // Run stays disabled until the script has loaded, which happens only when FormShow calls
    // LoadScript.
    window_->SetButtonEnabled(ui::TWindowButton::btnUpdate, false);
    const TTaxSuiteStatus* status = GetSuiteStatus();
    // With no suite status the log path is just LogFileName with no folder in front of it.
    LogWriter = std::make_unique<TErrorLevelWriter>(
        (status ? status->LogsDir : std::string()) + std::string(LogFileName), true, true);
}

TUpgradeForm::~TUpgradeForm() = default;

void TUpgradeForm::FormShow() { LoadScript(); }

void TUpgradeForm::btnUpdateClick()
{
    // The checks read the run settings as they are when Run is clicked. The callbacks are given in
    // the order backup decision, then script run.
    RunSequence({CheckUsers, FixesBroken, FullVersion, RestrictedVersions, FriendlyRestriction},
                {[this](TVexholmADOConnection& connection) { return DecideBackup(connection); },
                 [this] { RunScript(); }},
                *window_, *LogWriter);
}

bool TUpgradeForm::DecideBackup(TVexholmADOConnection& connection)
{
    return tarnwick::DecideBackup(connection, NoBackup, *window_, *LogWriter, GetTaxModule());
}

TBackupOutcome TUpgradeForm::RunBackup(TBackupRestoreInfo& history, int action)
{
    return tarnwick::RunBackup(*window_, *LogWriter, GetTaxModule(), history, action);
}

void TUpgradeForm::btnCloseClick() { window_->Close(); }

void TUpgradeForm::ExportQueryToFile() { tarnwick::ExportQueryToFile(ScriptLines, GetTaxModule()); }

void TUpgradeForm::RunRepairOperations()
{
    tarnwick::RunRepairOperations(ScriptLines, *window_, *LogWriter, GetTaxModule());
}

void TUpgradeForm::RunScript()
{
    tarnwick::RunScript(
        {ScriptLines, Prompts, DatasetIds, SaveResultsToFile, NoQuery, RunAgainstDatasets, FullVersion},
        *window_, *LogWriter, GetTaxModule());
}

void TUpgradeForm::CloseModuleConnections() { tarnwick::CloseModuleConnections(GetTaxModule()); }

void TUpgradeForm::FormKeyPress(char key)
{
    // Escape ('\x1b') closes the window in the same way as the Close button.
    if (key == '\x1b') btnCloseClick();
}

} // namespace tarnwick

#pragma once

#include "diag/ErrorLevelWriter.h"
#include "platform/core/DateTime.h"
#include "platform/ui/ConfirmBackupView.h"
#include "platform/ui/UtilityWindow.h"

#include <memory>
#include <string_view>

namespace tarnwick {

// The last of the backup requests: going on without a fresh backup takes ticking the box
// that accepts the risk, which is what enables No.
class TCustomConfirmBackupDialog : public ui::IConfirmBackupEvents {
public:
    static constexpr std::string_view AcceptCaption =
        "I accept the risk of losing some or all of my Vexholm Taxation data by continuing without taking a "
        "backup.";

    // Shows a new window centred on the owner, with what a roll-back would lose since the last
    // backup (0: none known), after writing its text to the log. mrYes, mrNo or mrCancel.
    static ui::TModalResult Execute(ui::IUtilityWindow& owner, TErrorLevelWriter& log, TDateTime lastBackup);

    // The text of the window for a last backup time (0: none known).
    static std::string MessageFor(TDateTime lastBackup);

    void ckbAcceptClick() override;

private:
    explicit TCustomConfirmBackupDialog(ui::IUtilityWindow& owner);

    std::unique_ptr<ui::IConfirmBackupView> view_;
};

} // namespace tarnwick

/*
 * Shows the last request before going on without a fresh backup. Execute builds a private
 * instance, sets its text from MessageFor, writes that text and the risk caption to the log, and
 * then runs the window modally. The view calls ckbAcceptClick each time the box changes, which
 * keeps No tied to the tick.
 */
#include "backup/CustomConfirmBackupDialog.h"

#include "platform/ui/Toolkit.h"

namespace tarnwick {

TCustomConfirmBackupDialog::TCustomConfirmBackupDialog(ui::IUtilityWindow& owner)
    : view_(ui::Toolkit().NewConfirmBackupView(*this, owner))
{
    view_->SetAcceptCaption(AcceptCaption);
    // No starts disabled, so continuing without a backup first needs the box ticked.
    view_->SetNoEnabled(false);
}

std::string TCustomConfirmBackupDialog::MessageFor(TDateTime lastBackup)
{
    std::string message = "You have chosen to proceed without taking a fresh backup.\r\n\r\n";
    // 0 means no backup time is known, so the text warns that all data may be lost instead of
    // naming a date.
    if (lastBackup != 0)
        message += "If this utility does not run successfully and you have to roll back, you will lose any "
                   "changes you have made to your Vexholm Taxation data since " +
                   DateTimeToStr(lastBackup) + ".\r\n\r\n";
    else
        message +=
            "If this utility does not run successfully, you will not be able to roll back and may lose "
            "all your Vexholm Taxation data.\r\n\r\n";
    message += "Do you wish to take a backup now?\r\n\r\n"
               "Select Yes to take a fresh backup now (highly recommended).\r\n"
               "Tick the box below and select No to continue without taking a fresh backup.";
    return message;
}

ui::TModalResult TCustomConfirmBackupDialog::Execute(ui::IUtilityWindow& owner, TErrorLevelWriter& log,
                                                     TDateTime lastBackup)
{
    TCustomConfirmBackupDialog dialog(owner);
    dialog.view_->SetMessage(MessageFor(lastBackup));
    // The log gets the same text the person sees, together with the risk caption.
    log.Log(0, dialog.view_->Message() + "\r\n" + dialog.view_->AcceptCaption(), 2);
    return dialog.view_->ShowModal();
}

// Unticking disables No again, so No always follows the state of the box.
void TCustomConfirmBackupDialog::ckbAcceptClick() { view_->SetNoEnabled(view_->AcceptChecked()); }

} // namespace tarnwick

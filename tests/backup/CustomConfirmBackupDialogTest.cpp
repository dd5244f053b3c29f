/*
 * Drives the confirm-backup dialog through a scripted toolkit that records what the dialog shows
 * and returns a preset modal result. The fixture builds a utility window over a form that ignores
 * window events, plus an error-level log, and Execute passes both along with the last backup time.
 * The tests check the warning for no backup against the one for a dated backup, that ticking the
 * accept box enables No, and what the dialog writes to the log before it appears.
 */
#include "backup/CustomConfirmBackupDialog.h"
#include "support/platform/IgnoredWindowEvents.h"
#include "support/platform/ScriptedToolkit.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class CustomConfirmBackupDialogTest : public ::testing::Test {
protected:
    // A last backup of 0 means none was taken and selects the stronger warning.
    ui::TModalResult Execute(TDateTime lastBackup)
    {
        return TCustomConfirmBackupDialog::Execute(*window_, log_, lastBackup);
    }

    test::ScopedScriptedToolkit toolkit_;
    test::TIgnoredWindowEvents form_;
    // Built from toolkit_ and form_, so those members must stay declared above it.
    std::unique_ptr<ui::IUtilityWindow> window_ = toolkit_->NewUtilityWindow(form_);
    TErrorLevelWriter log_{"", true, true};
};

// Shared ending of both messages; a CRLF pair leaves a blank line between paragraphs.
constexpr const char* Closing = "Do you wish to take a backup now?\r\n\r\n"
                                "Select Yes to take a fresh backup now (highly recommended).\r\n"
                                "Tick the box below and select No to continue without taking a fresh backup.";

TEST_F(CustomConfirmBackupDialogTest, WithoutABackupTheMessageWarnsOfLosingEverything)
{
    toolkit_->AnswerConfirmBackup(ui::mrCancel, false);
    EXPECT_EQ(Execute(0), ui::mrCancel);

    const test::TScriptedConfirmBackupState& shown = *toolkit_->ConfirmBackup();
    EXPECT_EQ(shown.Message, std::string("You have chosen to proceed without taking a fresh backup.\r\n\r\n"
                                         "If this utility does not run successfully, you will not be able to "
                                         "roll back and may lose all your Vexholm Taxation data.\r\n\r\n") +
                                 Closing);
    EXPECT_EQ(shown.AcceptCaption, TCustomConfirmBackupDialog::AcceptCaption);
    // No starts disabled, so continuing without a backup needs the accept box ticked first.
    EXPECT_FALSE(shown.NoEnabled);
    EXPECT_EQ(shown.Owner, window_.get());
}

TEST_F(CustomConfirmBackupDialogTest, WithABackupTheMessageNamesItsTimeLeavingOutMidnight)
{
    // A time of exactly midnight prints as the date alone, day first; any other time adds
    // hh:mm:ss.
    const struct {
        TDateTime Last;
        const char* Since;
    } cases[] = {
        {EncodeDateTime({2025, 3, 14, 9, 5, 7}), "14/03/2025 09:05:07"},
        {EncodeDate(2025, 3, 14), "14/03/2025"},
    };
    for (const auto& c : cases) {
        toolkit_->AnswerConfirmBackup(ui::mrYes, false);
        EXPECT_EQ(Execute(c.Last), ui::mrYes);
        EXPECT_EQ(toolkit_->ConfirmBackup()->Message,
                  std::string("You have chosen to proceed without taking a fresh backup.\r\n\r\n"
                              "If this utility does not run successfully and you have to roll back, you will "
                              "lose any changes you have made to your Vexholm Taxation data since ") +
                      c.Since + ".\r\n\r\n" + Closing);
    }
}

TEST_F(CustomConfirmBackupDialogTest, TheAcceptBoxTogglesNo)
{
    std::vector<bool> noEnabled;
    // The handler runs while the dialog is shown, so it can tick the box and fire its click as a
    // user would, sampling NoEnabled each time.
    toolkit_->OnConfirmBackupShown([&](test::TScriptedConfirmBackupState& state) {
        noEnabled.push_back(state.NoEnabled);
        for (const bool ticked : {true, false, true}) {
            state.AcceptChecked = ticked;
            state.Events->ckbAcceptClick();
            noEnabled.push_back(state.NoEnabled);
        }
    });
    toolkit_->AnswerConfirmBackup(ui::mrNo, false);
    EXPECT_EQ(Execute(0), ui::mrNo);
    // The first entry is the initial state; after that, No follows the box: ticked gives true,
    // unticked false, ticked true.
    EXPECT_EQ(noEnabled, (std::vector<bool>{false, true, false, true}));

    // Each window starts afresh: unticked, No disabled.
    noEnabled.clear();
    // The handler stays registered, and although the last run left the box ticked, this new window
    // reports No disabled.
    toolkit_->AnswerConfirmBackup(ui::mrCancel, false);
    Execute(0);
    EXPECT_FALSE(noEnabled.front());
}

TEST_F(CustomConfirmBackupDialogTest, TheLogHoldsTheMessageAndTheBoxCaptionOnItsOwnLine)
{
    // Captures the log size at the moment the dialog appears, proving the whole text is logged
    // before it is shown.
    std::size_t loggedWhenShown = 0;
    toolkit_->OnConfirmBackupShown(
        [&](test::TScriptedConfirmBackupState&) { loggedWhenShown = log_.Lines().size(); });
    toolkit_->AnswerConfirmBackup(ui::mrCancel, false);
    Execute(0);

    // Only the first line carries the level prefix and the rest are indented to match; blank lines
    // in the message become indent-only lines, and the box caption comes last.
    const TStringList expected = {
        "   INFO:  You have chosen to proceed without taking a fresh backup.",
        "          ",
        "          If this utility does not run successfully, you will not be able to roll back and may lose "
        "all your Vexholm Taxation data.",
        "          ",
        "          Do you wish to take a backup now?",
        "          ",
        "          Select Yes to take a fresh backup now (highly recommended).",
        "          Tick the box below and select No to continue without taking a fresh backup.",
        "          I accept the risk of losing some or all of my Vexholm Taxation data by continuing without "
        "taking a backup.",
    };
    EXPECT_EQ(log_.Lines(), expected);
    EXPECT_EQ(loggedWhenShown, expected.size());
}

} // namespace
} // namespace tarnwick

/*
 * Stands in for the confirm-without-backup window. The setters only store what the window logic
 * sets, and ShowModal writes the window to the transcript, takes one answer from the toolkit and
 * maps it to a modal result. A No answer goes through the same accept-box event a person would
 * trigger, so the window logic decides through SetNoEnabled whether No is allowed.
 */
#include "unattended/UnattendedConfirmBackupView.h"

namespace tarnwick::unattended {

namespace {

class TUnattendedConfirmBackupView : public ui::IConfirmBackupView {
public:
    TUnattendedConfirmBackupView(TUnattendedToolkit& toolkit, ui::IConfirmBackupEvents& events)
        : toolkit_(toolkit), events_(events)
    {
    }

    std::string Message() const override { return message_; }
    void SetMessage(std::string_view text) override { message_ = text; }
    std::string AcceptCaption() const override { return acceptCaption_; }
    void SetAcceptCaption(std::string_view caption) override { acceptCaption_ = caption; }
    bool AcceptChecked() const override { return acceptChecked_; }
    bool NoEnabled() const override { return noEnabled_; }
    void SetNoEnabled(bool enabled) override { noEnabled_ = enabled; }

    ui::TModalResult ShowModal() override
    {
        // The accept box appears as an unticked "[ ] " line below the message.
        const TQuestion question{"Confirm-without-backup window",
                                 "Confirm",
                                 message_ + std::string(CRLF) + "[ ] " + acceptCaption_,
                                 {"Yes", "No", "Cancel"}};
        toolkit_.Transcript().Box(question);
        // A missing answer, a refused one and an explicit Cancel all end as Cancel.
        ui::TModalResult result = ui::mrCancel;
        if (const auto answer = toolkit_.NextAnswer(question)) {
            const std::string choice = Trim(answer->Text);
            if (SameText(choice, "Yes")) {
                result = ui::mrYes;
            } else if (SameText(choice, "No") && TickAccept()) {
                result = ui::mrNo;
            } else if (!SameText(choice, "Cancel")) {
                toolkit_.Refuse(*answer, question);
            }
        }
        // The transcript records the result taken, not the text that was given.
        toolkit_.Transcript().Answer(result == ui::mrYes ? "Yes" : result == ui::mrNo ? "No" : "Cancel");
        return result;
    }

private:
    // Ticks the box as a person would; whether No can be pressed then is the window's logic.
    bool TickAccept()
    {
        // The click event fires only on the first tick; later No answers reuse the box's current
        // state.
        if (!acceptChecked_) {
            acceptChecked_ = true;
            toolkit_.Dispatch([this] { events_.ckbAcceptClick(); });
        }
        return noEnabled_;
    }

    TUnattendedToolkit& toolkit_;
    ui::IConfirmBackupEvents& events_;
    std::string message_;
    std::string acceptCaption_;
    bool acceptChecked_ = false;
    // No starts enabled, so unless a handler disables it, a No answer is taken at once.
    bool noEnabled_ = true;
};

} // namespace

std::unique_ptr<ui::IConfirmBackupView> NewUnattendedConfirmBackupView(TUnattendedToolkit& toolkit,
                                                                       ui::IConfirmBackupEvents& events)
{
    return std::make_unique<TUnattendedConfirmBackupView>(toolkit, events);
}

} // namespace tarnwick::unattended

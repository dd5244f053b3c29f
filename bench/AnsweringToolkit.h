#pragma once

#include "platform/core/Strings.h"
#include "platform/ui/Toolkit.h"

#include <memory>
#include <string>

// The toolkit in front of another that answers the message boxes itself, at once, as a
// person who has read them would: a box whose text starts with the expected words gets the
// chosen answer; any other box is kept in Unexpected and closed with its Escape answer. Every
// other call but Halt goes through, so the windows are the real toolkit's; the sleeps asked
// for are added up, as they are time the program waits on purpose.
namespace tarnwick::bench {

class TAnsweringToolkit : public ui::IToolkit {
public:
    TAnsweringToolkit(std::shared_ptr<ui::IToolkit> inner, std::string expectedStart,
                      ui::TModalResult answer);

    const TStringList& Unexpected() const { return unexpected_; }
    int Answered() const { return answered_; }
    int SleptMilliseconds() const { return slept_; }

    std::string ApplicationTitle() const override { return inner_->ApplicationTitle(); }
    void SetApplicationTitle(std::string_view title) override { inner_->SetApplicationTitle(title); }
    ui::TModalResult MessageBox(const ui::TMessageBoxRequest& request) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> SaveFileDialog(const ui::TSaveDialogOptions& options) override;
    ui::TCursor Cursor() const override { return inner_->Cursor(); }
    void SetCursor(ui::TCursor cursor) override { inner_->SetCursor(cursor); }
    void ProcessMessages() override { inner_->ProcessMessages(); }
    void Sleep(int milliseconds) override
    {
        slept_ += milliseconds;
        inner_->Sleep(milliseconds);
    }
    void Terminate() override { inner_->Terminate(); }
    bool Terminated() const override { return inner_->Terminated(); }
    // A program that ends itself mid-run gives no figures: the process ends with a failure.
    [[noreturn]] void Halt(int exitCode) override;
    void Minimize() override { inner_->Minimize(); }
    void OpenURL(std::string_view url) override { inner_->OpenURL(url); }
    void CopyToClipboard(std::string_view text) override { inner_->CopyToClipboard(text); }
    void RunEventLoop() override { inner_->RunEventLoop(); }
    std::unique_ptr<ui::IUtilityWindow> NewUtilityWindow(ui::IUtilityWindowEvents& events) override
    {
        return inner_->NewUtilityWindow(events);
    }
    std::unique_ptr<ui::IWaitConnectView> NewWaitConnectView(ui::IWaitConnectEvents& events) override
    {
        return inner_->NewWaitConnectView(events);
    }
    std::unique_ptr<ui::ISQLWarningView> NewSQLWarningView(ui::ISQLWarningEvents& events) override
    {
        return inner_->NewSQLWarningView(events);
    }
    std::unique_ptr<ui::IConfirmBackupView> NewConfirmBackupView(ui::IConfirmBackupEvents& events,
                                                                 ui::IUtilityWindow& owner) override
    {
        return inner_->NewConfirmBackupView(events, owner);
    }

private:
    std::shared_ptr<ui::IToolkit> inner_;
    std::string expectedStart_;
    ui::TModalResult answer_;
    int answered_ = 0;
    int slept_ = 0;
    TStringList unexpected_;
};

} // namespace tarnwick::bench

/*
 * Declares the Qt toolkit that the program reaches through the toolkit interface; its state is the
 * optional title, the cursor last set, the terminated flag and the timer that drains posted work.
 */
#pragma once

#include "platform/ui/Toolkit.h"

#include <memory>

// Forward declared so this header pulls in no Qt header.
class QTimer;

namespace tarnwick::gui {

// The toolkit on Qt 6 Widgets. Needs a QApplication made before it.
class TQtToolkit : public ui::IToolkit {
public:
    TQtToolkit();
    // Defined in the source file, where QTimer is complete, as destroying the unique_ptr requires.
    ~TQtToolkit() override;

    std::string ApplicationTitle() const override;
    void SetApplicationTitle(std::string_view title) override;
    ui::TModalResult MessageBox(const ui::TMessageBoxRequest& request) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> SaveFileDialog(const ui::TSaveDialogOptions& options) override;
    ui::TCursor Cursor() const override { return cursor_; }
    void SetCursor(ui::TCursor cursor) override;
    void ProcessMessages() override;
    void Sleep(int milliseconds) override;
    void Terminate() override;
    bool Terminated() const override { return terminated_; }
    [[noreturn]] void Halt(int exitCode) override;
    void Minimize() override;
    void OpenURL(std::string_view url) override;
    void CopyToClipboard(std::string_view text) override;
    void RunEventLoop() override;
    std::unique_ptr<ui::IUtilityWindow> NewUtilityWindow(ui::IUtilityWindowEvents& events) override;
    std::unique_ptr<ui::IWaitConnectView> NewWaitConnectView(ui::IWaitConnectEvents& events) override;
    std::unique_ptr<ui::ISQLWarningView> NewSQLWarningView(ui::ISQLWarningEvents& events) override;
    std::unique_ptr<ui::IConfirmBackupView> NewConfirmBackupView(ui::IConfirmBackupEvents& events,
                                                                 ui::IUtilityWindow& owner) override;

private:
    // Unset means ApplicationTitle returns the default built from the program file name.
    std::optional<std::string> title_;
    // Mirrors the one override cursor in use; crDefault means none is set.
    ui::TCursor cursor_ = ui::TCursor::crDefault;
    // Set by Terminate and never cleared.
    bool terminated_ = false;
    // Delivers work posted to the window thread while the event loop or a dialog idles.
    std::unique_ptr<QTimer> postedWork_;
};

} // namespace tarnwick::gui

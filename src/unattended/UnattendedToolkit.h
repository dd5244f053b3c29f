#pragma once

#include "platform/ui/Toolkit.h"
#include "unattended/AnswerSheet.h"
#include "unattended/Transcript.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace tarnwick::unattended {

// What became of the utility window; it outlives the window, so the run's end can be read
// after the window has gone.
struct TWindowRecord {
    ui::IUtilityWindowEvents* Events = nullptr; // while the window lives
    std::string Caption;
    TStringList Lines;
    bool Shown = false;
    bool Closed = false;
    bool UpdateEnabled = true;
    bool CloseEnabled = true;
    std::string UpdateCaption = "&Run";
    std::string CloseCaption = "Close";
};

// The toolkit for runs without a person or a display. The message area and every box go to
// the transcript as they come; the questions are answered from the answer sheet in order.
// When the sheet has no answer left, or a line does not fit its question (said on the error
// stream, which then stops the sheet), the question gets the safest choice it offers:
// Cancel, else No, else OK, and an input box or the save dialog is cancelled. Boxes whose
// only answer is OK ask nothing and take no line. The event loop stands in for the person:
// once the window is shown it presses Run if Run is enabled, then Close.
class TUnattendedToolkit : public ui::IToolkit {
public:
    struct TOptions {
        // Whether the message area's lines go to the transcript.
        bool EchoMessages = true;
    };

    TUnattendedToolkit(TAnswerSheet answers, std::ostream& out, std::ostream& errors);
    TUnattendedToolkit(TAnswerSheet answers, std::ostream& out, std::ostream& errors, TOptions options);
    ~TUnattendedToolkit() override;

    // A question met no answer, or an answer that did not fit.
    bool AnswersFellShort() const { return answersFellShort_; }
    // The answers no question has taken.
    std::size_t UnusedAnswers() const { return answers_.Unused(); }
    // Run was pressed; an error escaped one of the window's handlers.
    bool RunPressed() const { return runPressed_; }
    bool ErrorEscaped() const { return errorEscaped_; }
    // The utility window made last (nullptr before the first).
    const TWindowRecord* Window() const { return window_.get(); }

    // ui::IToolkit
    std::string ApplicationTitle() const override;
    void SetApplicationTitle(std::string_view title) override { title_ = std::string(title); }
    ui::TModalResult MessageBox(const ui::TMessageBoxRequest& request) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> SaveFileDialog(const ui::TSaveDialogOptions& options) override;
    ui::TCursor Cursor() const override { return cursor_; }
    void SetCursor(ui::TCursor cursor) override { cursor_ = cursor; }
    void ProcessMessages() override;
    void Sleep(int milliseconds) override;
    void Terminate() override { terminated_ = true; }
    bool Terminated() const override { return terminated_; }
    [[noreturn]] void Halt(int exitCode) override;
    void Minimize() override {}
    void OpenURL(std::string_view) override {}
    void CopyToClipboard(std::string_view) override {}
    void RunEventLoop() override;
    std::unique_ptr<ui::IUtilityWindow> NewUtilityWindow(ui::IUtilityWindowEvents& events) override;
    std::unique_ptr<ui::IWaitConnectView> NewWaitConnectView(ui::IWaitConnectEvents& events) override;
    std::unique_ptr<ui::ISQLWarningView> NewSQLWarningView(ui::ISQLWarningEvents& events) override;
    std::unique_ptr<ui::IConfirmBackupView> NewConfirmBackupView(ui::IConfirmBackupEvents& events,
                                                                 ui::IUtilityWindow& owner) override;

    // Used by the toolkit's windows.
    TTranscript& Transcript() { return transcript_; }
    bool EchoMessages() const { return options_.EchoMessages; }
    // Runs one of the system's handlers; an error it raises is noted, then handed to the
    // application-wide handler.
    void Dispatch(const std::function<void()>& handler);
    // The next answer for a question already written; nothing when the sheet has none left or
    // has stopped, which marks the run short.
    std::optional<TAnswerSheet::TAnswer> NextAnswer(const TQuestion& question);
    // The answer does not fit the question: says which line and which question, and stops the
    // sheet.
    void Refuse(const TAnswerSheet::TAnswer& answer, const TQuestion& question);

private:
    TAnswerSheet answers_;
    TTranscript transcript_;
    TTranscript errors_;
    TOptions options_;
    std::optional<std::string> title_;
    ui::TCursor cursor_ = ui::TCursor::crDefault;
    bool terminated_ = false;
    bool answersFellShort_ = false;
    bool runPressed_ = false;
    bool errorEscaped_ = false;
    std::shared_ptr<TWindowRecord> window_;
};

// The answer text of a button: its caption without the accelerator marker ("Yes", "OK").
std::string ChoiceOf(ui::TMsgDlgBtn button);

} // namespace tarnwick::unattended

/*
 * Runs the program's dialogs without a screen. Each box, input box and save dialog is written to
 * the transcript, answered from the answer sheet in order, and followed by the answer taken, while
 * problems with the answers go to the error stream. A missing answer gives the box its safest
 * choice, and a wrong one goes through Refuse, which closes the sheet so every later question also
 * falls back to its safest choice. RunEventLoop drives the utility window by pressing Update and
 * then Close, with handlers run through Dispatch so that an escaping error is noted.
 */
#include "unattended/UnattendedToolkit.h"

#include "platform/core/CodePage.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/os/Process.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/ApplicationErrors.h"
#include "unattended/UnattendedConfirmBackupView.h"
#include "unattended/UnattendedSQLWarningView.h"
#include "unattended/UnattendedUtilityWindow.h"
#include "unattended/UnattendedWaitConnectView.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tarnwick::unattended {

using ui::TMsgDlgBtn;

namespace {

// An answer line of exactly this text cancels an input box or a save dialog; it is compared
// without trimming.
constexpr std::string_view CancelAnswer = "<cancel>";
// Exit code of a run ended at once by a quit request while it waited for another program.
constexpr int HaltedExitCode = 2;
// The order in which choices are listed and matched. Buttons of a request outside these four are
// neither listed nor matched.
constexpr TMsgDlgBtn DialogButtonOrder[] = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK,
                                            TMsgDlgBtn::mbCancel};

std::string KindOf(ui::TMsgDlgType kind)
{
    switch (kind) {
    case ui::TMsgDlgType::mtWarning:
        return "Warning box";
    case ui::TMsgDlgType::mtError:
        return "Error box";
    case ui::TMsgDlgType::mtInformation:
        return "Information box";
    case ui::TMsgDlgType::mtConfirmation:
        return "Confirmation box";
    case ui::TMsgDlgType::mtCustom:
        return "Message box";
    }
    return "Message box";
}

// A box asks something when it offers more than OK.
bool IsQuestion(ui::TMsgDlgButtons buttons)
{
    // An OK-only box, or one with no buttons, reads no answer.
    return buttons.Contains(TMsgDlgBtn::mbYes) || buttons.Contains(TMsgDlgBtn::mbNo) ||
           buttons.Contains(TMsgDlgBtn::mbCancel);
}

std::optional<TMsgDlgBtn> ButtonNamed(ui::TMsgDlgButtons buttons, std::string_view answer)
{
    // The answer is trimmed and compared with each offered button's caption as shown, in
    // DialogButtonOrder.
    for (const TMsgDlgBtn button : DialogButtonOrder)
        if (buttons.Contains(button) && SameText(Trim(answer), ChoiceOf(button))) return button;
    return std::nullopt;
}

// The name a file gets when typed without an extension, as the save dialog gives it; a
// path of this machine that is not absolute is taken from the current folder.
std::string SavePath(const std::string& answer, const std::string& defaultExt)
{
    // A path starting with two backslashes, or one with a drive letter such as C:\out, counts as a
    // Windows path and is kept as typed, as is a path starting with '/'.
    const bool windowsStyle = answer.starts_with("\\\\") || (answer.size() > 2 && answer[1] == ':');
    std::string path = answer;
    if (!windowsStyle && !answer.starts_with('/')) path = (std::filesystem::current_path() / answer).string();
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // treated as the name.
    const std::size_t name = path.find_last_of("/\\") + 1;
    // E.g. "report" typed in /tmp with extension "csv" becomes "/tmp/report.csv", while
    // "report.txt" keeps its own extension.
    if (!defaultExt.empty() && path.find('.', name) == std::string::npos) path += "." + defaultExt;
    return path;
}

} // namespace

// The caption with its accelerator marker removed, the form used both in listed choices and in
// matching.
std::string ChoiceOf(TMsgDlgBtn button) { return ui::DisplayTextOf(ui::ButtonCaption(button)); }

TUnattendedToolkit::TUnattendedToolkit(TAnswerSheet answers, std::ostream& out, std::ostream& errors)
    : TUnattendedToolkit(std::move(answers), out, errors, TOptions{})
{
}

TUnattendedToolkit::TUnattendedToolkit(TAnswerSheet answers, std::ostream& out, std::ostream& errors,
                                       TOptions options)
    : answers_(std::move(answers)), transcript_(out), errors_(errors), options_(options)
{
}

TUnattendedToolkit::~TUnattendedToolkit()
{
    if (const std::size_t unused = answers_.Unused(); unused > 0)
        errors_.Line("Tarnwick: " + IntToStr(static_cast<long long>(unused)) +
                     " line(s) of the answers file from line " + IntToStr(answers_.NextLine()) +
                     " on were not used.");
}

std::string TUnattendedToolkit::ApplicationTitle() const
{
    // A title set on the toolkit wins; otherwise the default derived from the program's file name
    // is used.
    return title_ ? *title_ : ui::DefaultApplicationTitle(os::ProgramFileName());
}

std::optional<TAnswerSheet::TAnswer> TUnattendedToolkit::NextAnswer(const TQuestion& question)
{
    auto answer = answers_.Next();
    if (!answer) {
        // The shortfall is recorded, and the caller falls back to the safest choice.
        answersFellShort_ = true;
        errors_.Line("Tarnwick: no answer for the " + question.Describe() + "; it gets its safest choice.");
    }
    return answer;
}

void TUnattendedToolkit::Refuse(const TAnswerSheet::TAnswer& answer, const TQuestion& question)
{
    answersFellShort_ = true;
    errors_.Line("Tarnwick: line " + IntToStr(answer.Line) + " of the answers file, \"" +
                 AnsiFromUtf8(answer.Text) + "\", does not answer the " + question.Describe() +
                 " (its answers: " + question.ChoicesText() +
                 "). The answers stop here; every question from now on gets "
                 "its safest choice.");
    // Closing makes every later Next return nothing, so the remaining lines count as unused at
    // destruction.
    answers_.Close();
}

void TUnattendedToolkit::Dispatch(const std::function<void()>& handler)
{
    ui::CallGuarded([this, &handler] {
        try {
            handler();
        } catch (...) {
            // The flag is set before the rethrow, so CallGuarded still receives the error.
            errorEscaped_ = true;
            throw;
        }
    });
}

ui::TModalResult TUnattendedToolkit::MessageBox(const ui::TMessageBoxRequest& request)
{
    TQuestion question{KindOf(request.Kind),
                       ui::CaptionOf(request),
                       request.LiteralText ? request.Text : ui::DisplayTextOf(request.Text),
                       {}};
    for (const TMsgDlgBtn button : DialogButtonOrder)
        if (request.Buttons.Contains(button)) question.Choices.push_back(ChoiceOf(button));
    transcript_.Box(question);

    std::optional<TMsgDlgBtn> chosen;
    if (!IsQuestion(request.Buttons)) {
        // A box that only informs is acknowledged with OK without reading the sheet.
        chosen = request.Buttons.Contains(TMsgDlgBtn::mbOK) ? std::optional(TMsgDlgBtn::mbOK) : std::nullopt;
    } else if (const auto answer = NextAnswer(question)) {
        chosen = ButtonNamed(request.Buttons, AnsiFromUtf8(answer->Text));
        // The unmatched answer is reported and the sheet closed, and the escape button below then
        // answers the box.
        if (!chosen) Refuse(*answer, question);
    }
    // A missing or refused answer takes the escape button of the offered buttons.
    if (!chosen) chosen = ui::EscapeButtonOf(request.Buttons);
    if (!chosen) {
        // When there is no escape button either, Cancel is both recorded and returned.
        transcript_.Answer(ChoiceOf(TMsgDlgBtn::mbCancel));
        return ui::mrCancel;
    }
    transcript_.Answer(ChoiceOf(*chosen));
    return ui::ModalResultOf(*chosen);
}

std::optional<std::string> TUnattendedToolkit::InputBox(std::string_view caption, std::string_view prompt,
                                                        std::string_view defaultText)
{
    std::string text(prompt);
    // The default is only shown: an empty answer line returns an empty text, not the default.
    if (!defaultText.empty()) text += std::string(CRLF) + "Default: " + std::string(defaultText);
    const TQuestion question{"Input box", std::string(caption), text, {"<text>", std::string(CancelAnswer)}};
    transcript_.Box(question);
    std::optional<std::string> typed;
    // A missing answer cancels, just as "<cancel>" does.
    if (const auto answer = NextAnswer(question); answer && answer->Text != CancelAnswer)
        typed = AnsiFromUtf8(answer->Text);
    transcript_.Answer(typed ? *typed : std::string(CancelAnswer));
    return typed;
}

std::optional<std::string> TUnattendedToolkit::SaveFileDialog(const ui::TSaveDialogOptions& options)
{
    std::string text = "File name: " + options.FileName;
    // A filter such as "Text|*.txt|All|*.*" gives "Type: Text (*.txt)" and "Type: All (*.*)"; an
    // unpaired last item is dropped.
    const TStringList filter = SplitLines(ReplaceAll(options.Filter, "|", "\n"));
    for (std::size_t i = 0; i + 1 < filter.size(); i += 2)
        text += std::string(CRLF) + "Type: " + filter[i] + " (" + filter[i + 1] + ")";
    const TQuestion question{"Save dialog", "Save As", text, {"<file path>", std::string(CancelAnswer)}};
    transcript_.Box(question);
    std::optional<std::string> path;
    if (const auto answer = NextAnswer(question); answer && answer->Text != CancelAnswer) {
        // A blank path is refused, and the dialog then cancels.
        if (Trim(answer->Text).empty())
            Refuse(*answer, question);
        else
            path = SavePath(AnsiFromUtf8(answer->Text), options.DefaultExt);
    }
    transcript_.Answer(path ? *path : std::string(CancelAnswer));
    return path;
}

void TUnattendedToolkit::ProcessMessages()
{
    // Posted work runs under CallGuarded, as handlers do, but without setting errorEscaped_.
    ui::CallGuarded([] { RunPostedWork(); });
}

void TUnattendedToolkit::Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TUnattendedToolkit::Halt(int)
{
    transcript_.Line("The run was ended while it waited for another program.");
    // The requested code is ignored: the run always ends with HaltedExitCode, after a line in the
    // transcript.
    std::exit(HaltedExitCode);
}

void TUnattendedToolkit::RunEventLoop()
{
    ProcessMessages();
    // The copy keeps the record alive while handlers run, even if a new utility window replaces
    // window_.
    const std::shared_ptr<TWindowRecord> window = window_;
    if (!window || !window->Shown) return;
    // Update is pressed only when the window enables it, and the work it posts runs before Close
    // is pressed.
    if (!terminated_ && window->Events && window->UpdateEnabled) {
        runPressed_ = true;
        Dispatch([&window] { window->Events->btnUpdateClick(); });
        ProcessMessages();
    }
    // A handler that sets terminated_ meanwhile causes Close to be skipped. Either way the loop
    // counts as ended afterwards, so a second call presses nothing.
    if (!terminated_ && window->Events) Dispatch([&window] { window->Events->btnCloseClick(); });
    terminated_ = true;
}

std::unique_ptr<ui::IUtilityWindow> TUnattendedToolkit::NewUtilityWindow(ui::IUtilityWindowEvents& events)
{
    window_ = std::make_shared<TWindowRecord>();
    window_->Events = &events;
    return NewUnattendedUtilityWindow(*this, window_);
}

std::unique_ptr<ui::IWaitConnectView> TUnattendedToolkit::NewWaitConnectView(ui::IWaitConnectEvents&)
{
    // The wait and warning views ignore their events objects; only the confirm view dispatches to
    // its events.
    return NewUnattendedWaitConnectView(*this);
}

std::unique_ptr<ui::ISQLWarningView> TUnattendedToolkit::NewSQLWarningView(ui::ISQLWarningEvents&)
{
    return NewUnattendedSQLWarningView(*this);
}

std::unique_ptr<ui::IConfirmBackupView>
TUnattendedToolkit::NewConfirmBackupView(ui::IConfirmBackupEvents& events, ui::IUtilityWindow&)
{
    return NewUnattendedConfirmBackupView(*this, events);
}

} // namespace tarnwick::unattended

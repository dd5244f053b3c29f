/*
 * Implements the process's crash-report engine: one instance made on first use, dialog options
 * held as bit flags, numbered dialog texts and the processing of one error. ProcessException asks
 * the notification first. It then builds a report from the error and the machine's identity,
 * appends it to the report file and, when the first dialog option is set, shows a message box. Any
 * custom message set for that error is used and cleared on the way.
 */
#include "diag/CrashReportEngine.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/os/FileService.h"
#include "platform/os/MachineIdentity.h"
#include "platform/os/PathMapper.h"
#include "platform/os/SystemFolders.h"
#include "platform/ui/Toolkit.h"

#include <memory>
#include <utility>

namespace tarnwick {

namespace {
std::unique_ptr<TCrashReportEngine>& Instance()
{
    // Made on first call; ResetCrashReportEngine replaces it with a new object that has the
    // default settings.
    static auto engine = std::make_unique<TCrashReportEngine>();
    return engine;
}

// Each option's bit follows its enumerator position: edoShowExceptionDialog is 1,
// edoShowDetailsButton 2 and edoSendErrorReportChecked 4.
unsigned Bit(TExceptionDialogOption option) { return 1u << static_cast<unsigned>(option); }
} // namespace

TCrashReportEngine& CrashReportEngine() { return *Instance(); }

void ResetCrashReportEngine() { Instance() = std::make_unique<TCrashReportEngine>(); }

bool TCrashReportEngine::DialogOption(TExceptionDialogOption option) const
{
    return (dialogOptions_ & Bit(option)) != 0;
}

void TCrashReportEngine::SetDialogOption(TExceptionDialogOption option, bool set)
{
    // E.g. the default 1 with the details option set gives 3; clearing the dialog option then
    // leaves 2.
    dialogOptions_ = set ? (dialogOptions_ | Bit(option)) : (dialogOptions_ & ~Bit(option));
}

std::string TCrashReportEngine::DialogText(int number) const
{
    const auto it = dialogTexts_.find(number);
    // A number with no text gives an empty string, which ShowDialog takes as "keep the default
    // caption".
    return it == dialogTexts_.end() ? std::string() : it->second;
}

std::string TCrashReportEngine::ReportFilePath() const
{
    // An empty log folder means the temporary folder; the file name always follows a path
    // delimiter.
    const std::string folder = logFolder_.empty() ? os::SpecialFolders().TempFolder() : logFolder_;
    return os::IncludeTrailingPathDelimiter(folder) + ReportFileName;
}

TCrashReport TCrashReportEngine::MakeReport(const std::exception_ptr& error) const
{
    TCrashReport report;
    report.Time = Now();
    report.ClassName = ClassNameOf(error);
    report.Message = MessageOf(error);
    report.ComputerName = os::MachineIdentity().ComputerName();
    report.UserName = os::MachineIdentity().UserName();
    return report;
}

void TCrashReportEngine::Record(const TCrashReport& report) const
{
    // Each entry is "[time] Class", then each message line indented two spaces, then the computer
    // and user, then a blank line before the next entry.
    std::string text = "[" + DateTimeToStr(report.Time) + "] " + report.ClassName + "\r\n";
    for (const auto& line : SplitLines(report.Message)) text += "  " + line + "\r\n";
    text += Format("  Computer: %s, User: %s\r\n\r\n", {report.ComputerName, report.UserName});
    try {
        os::Files().AppendText(ReportFilePath(), text);
    } catch (const EInOutError&) {
        // A report file that cannot be written costs the record, never the handling of the
        // error itself: the program still shows and records it on its own paths.
    }
}

void TCrashReportEngine::ShowDialog(const TCrashReport& report, const std::string& customMessage) const
{
    ui::TMessageBoxRequest request;
    request.Kind = ui::TMsgDlgType::mtError;
    request.LiteralText = true;
    const std::string caption = DialogText(2);
    // The caption is set only when text number 2 exists.
    if (!caption.empty()) request.Caption = caption;
    // A custom message replaces the whole "Class : Message" text.
    request.Text = customMessage.empty() ? report.ClassName + " : " + report.Message : customMessage;
    ui::Toolkit().MessageBox(request);
}

bool TCrashReportEngine::ProcessException(const std::exception_ptr& error)
{
    // Inactive, or a null error: false, with nothing recorded.
    if (!active_ || !error) return false;
    // Starts true, so without a notification every error is taken.
    bool handled = true;
    if (notify_) notify_(error, handled);
    // When the notification declines, nothing is recorded and the custom message is left as it is.
    if (!handled) return false;
    const TCrashReport report = MakeReport(error);
    // The custom message belongs to this one report.
    const std::string custom = std::exchange(customMessage_, std::string());
    // Recorded before the dialog, so the entry is in the file even while the dialog waits for the
    // user.
    Record(report);
    if (DialogOption(TExceptionDialogOption::edoShowExceptionDialog)) ShowDialog(report, custom);
    return true;
}

} // namespace tarnwick

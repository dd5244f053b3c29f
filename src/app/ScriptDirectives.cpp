/*
 * Loads the update script from the program's resource and reads the directives in its lines into
 * the form's run settings. LoadScript enables Run only when loading and the scan both succeed;
 * otherwise it reports the error and leaves a message. ScanDirectives puts the version into each
 * line and finds the directives through TBracketPositions. It then sets flags, the caption, the
 * description, version limits, the dataset list and prompts, and blanks each prompt line in the
 * script.
 */
#include "app/ScriptDirectives.h"
#include "app/UpgradeForm.h"

#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "platform/os/Resource.h"
#include "suite/DisplayVersion.h"

#include <vector>

namespace tarnwick {

namespace {

// Raised when the program carries no script to run.
TARNWICK_EXCEPTION(EScriptMissing, Exception);

// The text from a 0-based position to the end, empty past the end.
std::string From(const std::string& text, std::size_t start)
{
    // A start past the end gives an empty string, where substr would throw.
    return start < text.size() ? text.substr(start) : std::string();
}

std::string DropLast(std::string text)
{
    // Drops the value's last character; an empty value stays empty.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string WithoutApostrophes(const std::string& text) { return ReplaceAll(text, "'", ""); }

// Where the directives stand in a line. Every directive starts with "[", so the line's
// brackets are found in one pass and the directives looked for there only: a statement may
// carry megabytes of constants.
class TBracketPositions {
public:
    explicit TBracketPositions(std::string_view line) : line_(line)
    {
        // Each '[' is recorded once, so Find costs one compare per bracket instead of a search of
        // the whole line for each directive.
        for (auto p = line.find('['); p != std::string_view::npos; p = line.find('[', p + 1))
            positions_.push_back(p);
    }
    // The first position of a directive, npos when the line has none.
    std::size_t Find(std::string_view directive) const
    {
        for (const std::size_t p : positions_)
            if (line_.compare(p, directive.size(), directive) == 0) return p;
        return std::string_view::npos;
    }

private:
    std::string_view line_;
    std::vector<std::size_t> positions_;
};

} // namespace

void TUpgradeForm::LoadScript()
{
    try {
        const auto script = os::LoadRawResource(ScriptResourceName);
        // A missing resource gets its own message. Any other failure, including EAbort from an
        // empty dataset list, shows the general error instead.
        if (!script) throw EScriptMissing("The program carries no script resource.");
        ScriptLines = ScriptLinesOf(*script);
        ScanDirectives();
        // Reached only when the whole scan finished without throwing.
        window_->SetButtonEnabled(ui::TWindowButton::btnUpdate, true);
    } catch (const EScriptMissing&) {
        ReportCurrentException(false);
        window_->ClearMessages();
        window_->AddMessage("No script has been assigned - Nothing to do.");
    } catch (...) {
        ReportCurrentException(false);
        window_->ClearMessages();
        window_->AddMessage("There was an error preparing the script.");
        window_->AddMessage(MessageOf(std::current_exception()));
    }
}

// Everything from the first NUL on is dropped; a script without one is split whole.
TStringList ScriptLinesOf(std::string_view script) { return SplitLines(script.substr(0, script.find('\0'))); }

void TUpgradeForm::ScanDirectives()
{
    Description.clear();
    for (std::size_t i = 0; i < ScriptLines.size(); ++i) {
        // The first six characters of the trimmed version suffix replace VersionToken, worked out
        // again for each line.
        const std::string version = Trim(VersionSuffix()).substr(0, 6);
        const std::string line = ReplaceText(ScriptLines[i], VersionToken, version);
        const TBracketPositions brackets(line);
        auto at = [&brackets](std::string_view token) { return brackets.Find(token); };
        constexpr auto none = std::string::npos;

        // NoLogout turns the user check off and replaces the message area with the welcome lines.
        if (at(NoLogoutDirective) != none) {
            CheckUsers = false;
            window_->ClearMessages();
            for (const char* text : {WelcomeLine, "", "Click Run to begin.", ""}) window_->AddMessage(text);
        }
        if (const auto p = at(FullVersionUpdateDirective); p != none)
            FullVersion = DropLast(From(line, p + 22));
        if (const auto p = at(TitleDirective); p != none) window_->SetCaption(DropLast(From(line, p + 7)));
        if (const auto p = at(DescDirective); p != none) {
            const std::string value = DropLast(From(line, p + 7));
            // Several Desc lines are joined with CR LF in the order they appear.
            Description = Description.empty() ? value : Description + std::string(CRLF) + value;
        }
        if (at(NoBackupDirective) != none) NoBackup = true;
        if (at(FixesBrokenDirective) != none) {
            FixesBroken = true;
            // FixesBroken also sets NoBackup.
            NoBackup = true;
        }
        if (const auto p = at(RestrictedVersionsDirective); p != none)
            RestrictedVersions = WithoutApostrophes(From(line, p + 22));
        if (const auto p = at(FriendlyRestrictionDirective); p != none)
            FriendlyRestriction = WithoutApostrophes(From(line, p + 23));
        if (at(SaveToFileDirective) != none) SaveResultsToFile = true;
        if (const auto p = at(RunAgainstDatasetsDirective); p != none) {
            RunAgainstDatasets = true;
            // Up to the line's last non-blank character, which closes the PRINT's quote.
            const long long length =
                static_cast<long long>(Trim(line).size()) - static_cast<long long>(p) - 24;
            ParseDatasetList(length > 0 ? line.substr(p + 23, static_cast<std::size_t>(length))
                                        : std::string());
        }
        if (const auto p = at(PromptDirective); p != none) {
            AddPrompt(From(line, p + 8));
            // The prompt's line is blanked so the script no longer holds it.
            ScriptLines[i].clear();
        }
        if (at(NoQueryDirective) != none) NoQuery = true;
    }
    // The joined description is set on the first message line after the scan, over what NoLogout
    // wrote there.
    if (!Description.empty()) window_->SetMessageLine(0, Description);
}

void TUpgradeForm::AddPrompt(std::string_view value) { Prompts.push_back(ParsePrompt(value)); }

void TUpgradeForm::AskPrompts() { tarnwick::AskPrompts(Prompts, ScriptLines); }

} // namespace tarnwick

/*
 * Builds a text preview of what Run would do with a script, read from a given file or from the
 * program's built-in script resource, without running it. PreviewScript copies the lines into a
 * TUpgradeForm and lets it scan the directives. It then writes the report sections through a
 * TReportWriter into preview.Report, and collects check notes from ScriptLint and the local checks
 * into preview.Notes. The original lines are kept apart from the form's copy, which the scan may
 * change. Directives, batch separators, bracketed words and prompt line numbers are judged on the
 * original lines. Failures to read the installed version or the dataset catalogue become report
 * lines or notes instead of ending the preview.
 */
#include "app/ScriptPreview.h"

#include "app/DatasetBatches.h"
#include "app/ScriptDirectives.h"
#include "app/UpgradeForm.h"
#include "app/VersionRequirements.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "platform/os/Resource.h"
#include "repair/DisposalSynchronisation.h"
#include "repair/RepairOperations.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr std::string_view Indent = "  ";

std::string YesNo(bool value) { return value ? "Yes" : "No"; }

std::string OrNone(const std::string& text) { return text.empty() ? "(none)" : text; }

// Joins the items with commas; an empty list gives an empty string.
std::string Joined(const TStringList& items)
{
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// A named file wins. Otherwise the raw resource is used, and its absence throws EInOutError, which
// PreviewScript lets through.
std::string LoadScriptText(const std::optional<std::string>& scriptFile)
{
    if (scriptFile) return os::Files().ReadText(*scriptFile);
    const auto script = os::LoadRawResource(TUpgradeForm::ScriptResourceName);
    if (!script) throw EInOutError("The program carries no script.");
    return *script;
}

// Uses the same precedence as SendScript: export first, then no query, then per dataset, otherwise
// the whole script.
TScriptSending SendingOf(const TUpgradeForm& form)
{
    if (form.SaveResultsToFile) return TScriptSending::Export;
    if (form.NoQuery) return TScriptSending::NotSent;
    if (form.RunAgainstDatasets) return TScriptSending::PerDataset;
    return TScriptSending::WholeScript;
}

class TReportWriter {
public:
    explicit TReportWriter(TStringList& report) : report_(report) {}
    // Lines go straight onto the report list the writer refers to, so that list must outlive the
    // writer.
    void Line(std::string text = {}) { report_.push_back(std::move(text)); }
    void Item(const std::string& text) { Line(std::string(Indent) + text); }
    void Setting(std::string_view name, const std::string& value)
    {
        std::string padded(name);
        // Pads the name to 21 characters with at least one space. "CheckUsers" gets 11 spaces,
        // while a 25-character name gets just one, making 26.
        padded.resize(std::max<std::size_t>(padded.size() + 1, 21), ' ');
        Item(padded + value);
    }

private:
    TStringList& report_;
};

// Lists, for each line counted from 1, the tokens found on it. The scan tokens come in list order
// and must match case exactly, and [VERSION] comes last in any case. Lines with no tokens are left
// out.
void ReportDirectives(TReportWriter& out, const TStringList& lines)
{
    out.Line("Directives:");
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TStringList found;
        for (const std::string_view token : ScanDirectiveTokens)
            if (lines[i].find(token) != std::string::npos) found.emplace_back(token);
        if (FindText(lines[i], VersionToken) != std::string::npos) found.emplace_back(VersionToken);
        if (found.empty()) continue;
        any = true;
        out.Item("line " + IntToStr(static_cast<long long>(i) + 1) + ": " + Joined(found));
    }
    if (!any) out.Item("(none)");
}

void ReportRunSettings(TReportWriter& out, const TUpgradeForm& form)
{
    out.Line("Run settings:");
    out.Setting("CheckUsers", YesNo(form.CheckUsers));
    out.Setting("FullVersion", OrNone(form.FullVersion));
    out.Setting("RestrictedVersions", OrNone(form.RestrictedVersions));
    out.Setting("FriendlyRestriction", OrNone(form.FriendlyRestriction));
    out.Setting("NoBackup", YesNo(form.NoBackup));
    out.Setting("FixesBroken", YesNo(form.FixesBroken));
    out.Setting("SaveResultsToFile", YesNo(form.SaveResultsToFile));
    out.Setting("NoQuery", YesNo(form.NoQuery));
    out.Setting("RunAgainstDatasets", YesNo(form.RunAgainstDatasets));
}

void ReportPrompts(TReportWriter& out, const TUpgradeForm& form)
{
    if (form.Prompts.empty()) {
        out.Line("Prompts: none");
        return;
    }
    out.Line("Prompts, asked in this order when Run starts the script:");
    for (const TPrompt& prompt : form.Prompts)
        out.Item("\"" + prompt.Placeholder + "\" from the input box \"" + prompt.InputCaption + "\": \"" +
                 prompt.PromptText + "\", default \"" + prompt.DefaultAnswer + "\"");
}

// The first line with something on it, which names a batch.
std::string FirstLineOf(const TStringList& batch)
{
    // A batch that is empty or all blank gives "(empty lines)".
    const auto line =
        std::find_if(batch.begin(), batch.end(), [](const std::string& l) { return !Trim(l).empty(); });
    return line == batch.end() ? "(empty lines)" : Trim(*line);
}

void ReportSending(TReportWriter& out, const TUpgradeForm& form)
{
    switch (SendingOf(form)) {
    case TScriptSending::Export:
        out.Line(
            "The script is opened as a query on TaxMaster and its rows are saved to a CSV file chosen in "
            "the save dialog.");
        return;
    case TScriptSending::NotSent:
        out.Line("The script is not sent to the server ([NOQUERY]).");
        return;
    case TScriptSending::WholeScript:
        out.Line("The script is sent to master as one batch of " +
                 IntToStr(static_cast<long long>(form.ScriptLines.size())) +
                 " lines, under the TaxHard login, with a 600-second timeout.");
        return;
    case TScriptSending::PerDataset:
        // Only per-dataset sending falls through to list the batches.
        break;
    }
    // The batches are listed even when no dataset is named.
    const std::vector<TStringList> batches = SplitBatches(form.ScriptLines);
    out.Line("The script is sent to each dataset in turn: " +
             (form.DatasetIds.empty() ? std::string("none (nothing is sent)") : Joined(form.DatasetIds)) +
             ".");
    out.Line("Each dataset gets " + IntToStr(static_cast<long long>(batches.size())) +
             " batch(es), each after \"use [TaxData<n>] \":");
    for (std::size_t i = 0; i < batches.size(); ++i)
        out.Item("batch " + IntToStr(static_cast<long long>(i) + 1) + " (" +
                 IntToStr(static_cast<long long>(batches[i].size())) + " lines): " + FirstLineOf(batches[i]));
}

// The repairs' directives, for the check of bracketed words.
const std::vector<std::string_view>& RepairDirectives()
{
    // A function-local static, built on the first call. These are passed as extra directives to
    // LintBracketedWords, so repair directives in comments count as known.
    static const std::vector<std::string_view> directives = {
        ReplaceEuroDirective,          ReplaceSymbolDirective, GenericSynchroniseDisposalsDirective,
        SynchroniseDisposalsDirective, FixNicDataDirective,    FixReturnDataDirective};
    return directives;
}

std::string WhatRepairDoes(const TRepairOperation& operation, const TStringList& lines)
{
    if (operation.Directive == ReplaceEuroDirective)
        return "the euro sign replaced by EUR in capital-gains documents";
    if (operation.Directive == ReplaceSymbolDirective)
        return "damaged symbols repaired in capital-gains documents";
    if (operation.Directive == GenericSynchroniseDisposalsDirective)
        return "disposals synchronised for a dataset, client code and year asked for then";
    if (operation.Directive == FixNicDataDirective) return "supplementary data repaired";
    if (operation.Directive == FixReturnDataDirective) return "return data repaired";
    // Any directive not named above is read as a synchronisation line. Its items come from the
    // line at operation.Line, which is a 0-based index into lines.
    const TStringList items = SynchronisationParameters(lines[operation.Line]);
    // Fewer than three items are described rather than indexed, so items[2] is read only when it
    // exists.
    if (items.size() < 3)
        return "disposals synchronised, but the line gives " +
               IntToStr(static_cast<long long>(items.size())) + " of the three items needed";
    return "disposals synchronised for dataset \"" + items[0] + "\", client code \"" + items[1] +
           "\", year \"" + items[2] + "\"";
}

void ReportRepairs(TReportWriter& out, const std::vector<TRepairOperation>& operations,
                   const TStringList& lines)
{
    if (operations.empty()) {
        out.Line("Repair operations: none");
        return;
    }
    out.Line("Repair operations, in this order after the script's SQL:");
    for (const TRepairOperation& operation : operations)
        out.Item(std::string(operation.Directive) + " (line " +
                 IntToStr(static_cast<long long>(operation.Line) + 1) +
                 "): " + WhatRepairDoes(operation, lines));
}

// Synchronisation lines that do not give the three items the repair needs.
std::vector<TLintNote> LintSynchronisations(const std::vector<TRepairOperation>& operations,
                                            const TStringList& lines)
{
    std::vector<TLintNote> notes;
    for (const TRepairOperation& operation : operations) {
        // Only the synchronisation directive that carries its own items is checked; the generic
        // one is described as asking for them later.
        if (operation.Directive != SynchroniseDisposalsDirective) continue;
        const std::size_t items = SynchronisationParameters(lines[operation.Line]).size();
        if (items < 3)
            notes.push_back(
                {true, static_cast<int>(operation.Line) + 1,
                 "The synchronisation gives " + IntToStr(static_cast<long long>(items)) +
                     " of the three items it needs (dataset, client code, year): the repair would "
                     "fail."});
    }
    return notes;
}

void ReportSafeguards(TReportWriter& out, const TUpgradeForm& form)
{
    // [FIXESBROKEN] takes precedence over CheckUsers.
    if (form.FixesBroken)
        out.Line("Users check: the one for a tool that repairs a broken installation ([FIXESBROKEN]).");
    else if (form.CheckUsers)
        out.Line("Users check: nobody may be in the suite; the tool lock is taken.");
    else
        out.Line("Users check: none ([NOLOGOUT]); no tool lock is taken.");
    if (form.NoBackup)
        out.Line(std::string("Backup: not asked for (") +
                 (form.FixesBroken ? "[FIXESBROKEN]" : "[NOBACKUP]") + ").");
    else
        out.Line("Backup: insisted on before the script runs (up to three requests).");
}

// The version checks of a run against the installed data, and where they would leave it.
void ReportVersionRequirements(TReportWriter& out, const TUpgradeForm& form)
{
    // The installed version is read only when there is something to compare it with.
    if (form.FullVersion.empty() && form.RestrictedVersions.empty()) {
        out.Line("Version requirements: none; the version checks pass whatever the installed full version.");
        return;
    }
    out.Line("Version requirements:");
    std::string installed;
    try {
        installed = InstalledFullVersion();
    } catch (...) {
        out.Item("The installed full version could not be read: " + MessageOf(std::current_exception()));
        out.Line("Verdict: unknown; Run would stop with the error when it reads the installed full version.");
        return;
    }
    out.Item("Installed full version: " + OrNone(installed));
    bool passes = true;
    if (!form.FullVersion.empty()) {
        // A later installed version fails the check.
        const bool later = LaterThanTheScript(form.FullVersion, installed);
        out.Item("FullVersion " + form.FullVersion +
                 (later ? ": the installed data is later, Run stops (\"You have a later version of Vexholm "
                          "Taxation installed than this tool is for.\")"
                        : ": the installed data is not later, passes"));
        passes = !later;
    }
    if (!form.RestrictedVersions.empty()) {
        // RestrictionAdmits gets the script's full version as well as the installed one.
        const bool admitted = RestrictionAdmits(form.RestrictedVersions, form.FullVersion, installed);
        out.Item("RestrictedVersions " + form.RestrictedVersions +
                 (admitted ? ": the installed version fits, passes"
                           : ": the installed version is not among them, Run stops (\"You do not have a "
                             "compatible version of Vexholm Taxation installed for this tool.\")"));
        // Both checks must pass; if either fails, Run stops.
        passes = passes && admitted;
    }
    out.Line(passes ? "Verdict: the version checks pass."
                    : "Verdict: Run stops at the version checks (\"Checks failed.  Click Close to exit.\").");
}

// The datasets named by number that the catalogue does not hold.
std::vector<TLintNote> LintDatasets(const TUpgradeForm& form)
{
    std::vector<TLintNote> notes;
    // Checked only when runs per dataset would actually happen: export and [NOQUERY] take
    // precedence, as in SendingOf.
    if (!form.RunAgainstDatasets || form.SaveResultsToFile || form.NoQuery) return notes;
    TStringList catalogue;
    try {
        // A failed read gives one warning and skips the checks on each id.
        catalogue = CatalogueDatasetIds();
    } catch (...) {
        notes.push_back(
            {true, 0, "The dataset catalogue could not be read: " + MessageOf(std::current_exception())});
        return notes;
    }
    for (const std::string& id : form.DatasetIds)
        if (std::find(catalogue.begin(), catalogue.end(), id) == catalogue.end())
            notes.push_back({true, 0,
                             "Dataset \"" + id +
                                 "\" has no row in the dataset catalogue (KQ22): its first batch "
                                 "would fail at \"" +
                                 Trim(DatasetUsePrefix(id)) + "\"."});
    return notes;
}

void Append(std::vector<TLintNote>& notes, std::vector<TLintNote> more)
{
    // Moves the notes over, keeping their order.
    notes.insert(notes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

int TScriptPreview::Warnings() const
{
    // Only the notes marked Warning are counted; information notes are not.
    return static_cast<int>(
        std::count_if(Notes.begin(), Notes.end(), [](const TLintNote& note) { return note.Warning; }));
}

TStringList TScriptPreview::Lines() const
{
    TStringList lines = Report;
    lines.emplace_back();
    lines.emplace_back("Check:");
    for (const TLintNote& note : Notes)
        lines.push_back(std::string(Indent) + (note.Warning ? "warning" : "info") +
                        (note.Line > 0 ? " line " + IntToStr(note.Line) : std::string()) + ": " + note.Text);
    const int warnings = Warnings();
    lines.push_back(std::string(Indent) +
                    (warnings == 0 ? "no warnings" : IntToStr(warnings) + " warning(s)"));
    return lines;
}

TScriptPreview PreviewScript(const std::optional<std::string>& scriptFile)
{
    // The original lines are kept for the line-based checks, and the form gets its own copy.
    const TStringList original = ScriptLinesOf(LoadScriptText(scriptFile));
    TScriptPreview preview;
    TReportWriter out(preview.Report);

    TUpgradeForm form;
    form.ScriptLines = original;
    std::optional<std::string> scanError;
    try {
        // A scan failure is kept and turned into a warning, and the report still shows whatever
        // the form holds.
        form.ScanDirectives();
    } catch (...) {
        scanError = MessageOf(std::current_exception());
    }

    out.Line("Script: " + (scriptFile ? *scriptFile : std::string("the built-in script")) + ", " +
             IntToStr(static_cast<long long>(original.size())) + " lines");
    out.Line("Title:" + form.Window().Caption());
    if (form.Description.empty()) {
        out.Line("Description: none (the welcome text stays)");
    } else {
        out.Line("Description:");
        for (const std::string& line : SplitLines(form.Description)) out.Item(line);
    }
    ReportDirectives(out, original);
    ReportRunSettings(out, form);
    out.Line();
    out.Line("What Run would do:");
    ReportSafeguards(out, form);
    ReportVersionRequirements(out, form);
    ReportPrompts(out, form);
    ReportSending(out, form);
    // The repairs are chosen from the form's lines after the scan, and their Line indexes refer to
    // those lines.
    const std::vector<TRepairOperation> repairs = SelectRepairOperations(form.ScriptLines);
    ReportRepairs(out, repairs, form.ScriptLines);

    if (scanError)
        preview.Notes.push_back(
            {true, 0, "Run stays disabled: \"There was an error preparing the script.\" " + *scanError});
    // The notes come in a fixed order: scan error, batch separators, bracketed words, prompts,
    // synchronisations, datasets, and last the conflict between export and datasets.
    Append(preview.Notes, LintBatchSeparators(original, SendingOf(form)));
    Append(preview.Notes, LintBracketedWords(original, RepairDirectives()));
    Append(preview.Notes, LintPrompts(form.Prompts, form.ScriptLines, original));
    Append(preview.Notes, LintSynchronisations(repairs, form.ScriptLines));
    Append(preview.Notes, LintDatasets(form));
    // With both set, SendingOf and the run pick the export, so the runs per dataset never happen.
    if (form.SaveResultsToFile && form.RunAgainstDatasets)
        preview.Notes.push_back({true, 0,
                                 "The script asks for an export ([SAVETOFILE]) and for runs per dataset "
                                 "([RUN_AGAINST_DATASETS]=): only the export runs."});
    return preview;
}

} // namespace tarnwick

#pragma once

#include "app/ScriptPrompts.h"
#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/core/Strings.h"
#include "platform/ui/UtilityWindow.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// What one execution of the script works from: the window's script, its prompts and the
// run settings the directives chose.
struct TScriptExecution {
    TStringList& ScriptLines;
    std::vector<TPrompt>& Prompts;
    const TStringList& DatasetIds;
    bool SaveResultsToFile = false;
    bool NoQuery = false;
    bool RunAgainstDatasets = false;
    std::string FullVersion;
};

// The last line of a successful execution; Close then reads "Finish".
inline constexpr std::string_view ScriptCompletedLine =
    "Script completed successfully.  Click Finish to exit.";
inline constexpr std::string_view ScriptErrorLine = "There was an error running the script.";

// Applies the update: asks the prompts, closes the module's connections, runs the script in
// the way the directives chose (exported to a file, not at all, batch by batch on each
// dataset, or whole on master as TaxHard), runs the repairs it asks for and, for a
// full-version update, writes the version record and takes a fresh backup (post-install). Every failure is
// shown in the message area and logged, its message cut first; nothing but a failure to log
// that message leaves it.
void RunScript(TScriptExecution run, ui::IUtilityWindow& messages, TErrorLevelWriter& log,
               TTaxModule& module);

// The script as one batch: every line followed by CR LF, every "Â" (0xC2) removed.
std::string WholeScriptText(const TStringList& scriptLines);

// Runs the whole script in one execution on master as TaxHard, with ten minutes to finish.
void RunWholeScript(const TStringList& scriptLines, const TTaxModule& module);

// "\\<server machine>\VexholmSuiteAutoUpdate$\Tax\Version.inf"
std::string VersionRecordPath();
// Creates or replaces the version record with its one line for the full version.
void WriteVersionRecord(std::string_view fullVersion);

// A message cut for showing: up to and including the first CR at or after its 256th
// character and the character after it, else its first 256 characters.
std::string CutErrorMessage(std::string_view message);

} // namespace tarnwick

#pragma once

#include "app/ScriptPrompts.h"
#include "platform/core/Strings.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// A finding of the script check: a warning about something the script's author most likely
// did not mean, or information.
struct TLintNote {
    bool Warning = true;
    int Line = 0; // from 1; 0 for the script as a whole
    std::string Text;

    bool operator==(const TLintNote&) const = default;
};

// How Run would send the script's SQL, which decides what a GO line is.
enum class TScriptSending { WholeScript, PerDataset, Export, NotSent };

// Lines that look like a batch separator but are not one when the script is sent this way:
// a GO with blanks around it, in another letter case, with a count or a semicolon; when the
// script goes as one batch, every GO line, which the server receives.
std::vector<TLintNote> LintBatchSeparators(const TStringList& lines, TScriptSending sending);

// The bracketed words in the script's strings and comments that look like a directive but
// are not one, so the scan passes them by (another letter case, one or two characters off,
// a directive that needs "=" without it): warnings. The other bracketed words there are
// listed as information. Words in the SQL itself are the server's names, not looked at.
// Directives are the scan's, "[VERSION]" (any case) and the extra ones given.
std::vector<TLintNote> LintBracketedWords(const TStringList& lines,
                                          const std::vector<std::string_view>& extraDirectives);

// Prompts whose placeholder does not occur in the script, so their answers replace nothing.
// The lines are the script as the scan left it (the prompt lines blanked); the original
// lines give the prompts their line numbers.
std::vector<TLintNote> LintPrompts(const std::vector<TPrompt>& prompts, const TStringList& scannedLines,
                                   const TStringList& originalLines);

// How far apart two words are: the fewest single characters to insert, delete, replace or
// swap with their neighbour to turn one into the other ("NOBACKUPS" and "NOBACKUP": 1).
int EditDistance(std::string_view a, std::string_view b);

} // namespace tarnwick

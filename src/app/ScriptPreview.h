#pragma once

#include "app/ScriptLint.h"
#include "platform/core/Strings.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// What Run would do with a script, worked out from the script and the suite's data without
// changing anything, followed by the script's check.
struct TScriptPreview {
    TStringList Report;
    std::vector<TLintNote> Notes;

    int Warnings() const;
    // The report and the notes, one line each, as they are printed.
    TStringList Lines() const;
};

// Loads the built-in script, or the script file given for checking, scans it as the window
// does (which reads the suite's version suffix and, for ALL, the dataset catalogue) and
// reports. Nothing is locked, logged, backed up or written. EInOutError when the script
// cannot be read.
TScriptPreview PreviewScript(const std::optional<std::string>& scriptFile);

} // namespace tarnwick

#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"

#include <optional>
#include <string>

namespace tarnwick {

// A command line the program cannot follow; the message says what is wrong with it.
TARNWICK_EXCEPTION(EUsageError, Exception);

// What the command line asks of the program.
struct TProgramOptions {
    bool Help = false;
    bool Version = false;
    // The demo suite, in DemoFolder (empty: the default folder), reached through the driver
    // named: "sim" in process, "odbc" through its TDS listener, unixODBC and FreeTDS.
    bool Demo = false;
    std::string DemoFolder;
    std::string DemoDriver = "sim";
    // Without a display: answered from this file, one answer a line.
    std::optional<std::string> AnswersFile;
    // The read-only report of what Run would do, for the built-in script or ScriptFile.
    bool Preview = false;
    std::optional<std::string> ScriptFile;
    // The switches of the suite's own conventions, handed to the system as they were given
    // ("/AUTOMATION", "/EMBEDDING").
    TStringList Switches;
};

// Reads the arguments after the program's name. EUsageError for an option it does not know,
// a missing value or options that do not go together.
TProgramOptions ParseProgramOptions(const TStringList& arguments);

// What --help prints: the usage, the options and the exit codes.
std::string UsageText();

// What --version prints: the file description, file version and display version from the
// program's version information, one a line. For a program that does not start: the
// application information is worked out for it and forgotten after.
std::string VersionText();

} // namespace tarnwick

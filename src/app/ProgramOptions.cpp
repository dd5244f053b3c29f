/*
 * Parses the command line into TProgramOptions and produces the --help and --version texts.
 * TArgumentReader walks the arguments once and splits a "--name=value" into its name and a held
 * inline value. ParseProgramOptions takes each name and asks the reader for a value, an optional
 * value or none, as the option needs. After the loop it rejects options that do not go together.
 * VersionText loads the application information only for its own output and releases it
 * afterwards.
 */
#include "app/ProgramOptions.h"

#include "platform/core/ScopeGuard.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"

#include <array>
#include <utility>

namespace tarnwick {

namespace {

// The switches of the suite's conventions the system reads, written with "/" or "-" and in
// any letter case.
constexpr std::array SuiteSwitches = {std::string_view("AUTOMATION"), std::string_view("EMBEDDING")};

// Needs the prefix plus at least one character, and the rest is compared with SameText. So
// "/automation" and "-Embedding" match, but "--AUTOMATION" does not, because its rest begins with
// "-".
bool IsSuiteSwitch(std::string_view argument)
{
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return false;
    for (const std::string_view name : SuiteSwitches)
        if (SameText(argument.substr(1), name)) return true;
    return false;
}

// "--name=value" gives its value; "--name value" takes the next argument.
class TArgumentReader {
public:
    // Holds a reference to the list, which must outlive the reader; next_ indexes the argument
    // Take reads next.
    explicit TArgumentReader(const TStringList& arguments) : arguments_(arguments) {}

    bool AtEnd() const { return next_ >= arguments_.size(); }
    // The next argument's option name, without an "=value" part.
    std::string Take()
    {
        const std::string& argument = arguments_[next_++];
        // Only an argument starting with "--" is split, and at its first '='. So
        // "--answers=a=b.txt" gives the name "--answers" and the value "a=b.txt", while "-h=1"
        // comes back whole and later fails as an unknown option.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
        // Cleared on every Take, so an inline value never carries over to the next option.
        inlineValue_.reset();
        if (equals == std::string::npos) return argument;
        inlineValue_ = argument.substr(equals + 1);
        return argument.substr(0, equals);
    }
    std::string Value(const std::string& option)
    {
        // An inline value is used first, even an empty one: "--answers=" yields "" instead of
        // taking the next argument.
        if (inlineValue_) return *std::exchange(inlineValue_, std::nullopt);
        // An empty next argument counts as missing; any other is taken whatever it looks like, so
        // "--answers --preview" takes "--preview" as the file.
        if (AtEnd() || arguments_[next_].empty()) throw EUsageError(option + " needs a value.");
        return arguments_[next_++];
    }
    // A value that may be left out: the next argument unless it is an option itself.
    std::string OptionalValue()
    {
        if (inlineValue_) return *std::exchange(inlineValue_, std::nullopt);
        // Stops before a "--" option or a suite switch, so "--demo --preview" leaves the folder
        // empty. A single-dash argument such as "-h" is taken as the folder.
        if (AtEnd() || arguments_[next_].starts_with("--") || IsSuiteSwitch(arguments_[next_])) return {};
        return arguments_[next_++];
    }
    void NoValue(const std::string& option) const
    {
        // Only an inline value is refused; a separate following argument is read as an option of
        // its own.
        if (inlineValue_) throw EUsageError(option + " takes no value.");
    }

private:
    const TStringList& arguments_;
    std::size_t next_ = 0;
    std::optional<std::string> inlineValue_;
};

} // namespace

TProgramOptions ParseProgramOptions(const TStringList& arguments)
{
    TProgramOptions options;
    TArgumentReader reader(arguments);
    // Kept apart from DemoDriver, which defaults to "sim", so "--driver sim" without --demo is
    // still refused.
    bool driverGiven = false;
    while (!reader.AtEnd()) {
        const std::string option = reader.Take();
        if (option == "--help" || option == "-h") {
            reader.NoValue(option);
            options.Help = true;
        } else if (option == "--version") {
            reader.NoValue(option);
            options.Version = true;
        } else if (option == "--demo") {
            options.Demo = true;
            options.DemoFolder = reader.OptionalValue();
        } else if (option == "--driver") {
            options.DemoDriver = reader.Value(option);
            if (options.DemoDriver != "sim" && options.DemoDriver != "odbc")
                throw EUsageError("Unknown driver '" + options.DemoDriver + "': use sim or odbc.");
            driverGiven = true;
        } else if (option == "--answers") {
            options.AnswersFile = reader.Value(option);
        } else if (option == "--preview") {
            reader.NoValue(option);
            options.Preview = true;
        } else if (option == "--script") {
            options.ScriptFile = reader.Value(option);
        } else if (IsSuiteSwitch(option)) {
            options.Switches.push_back(option);
        } else if (option.starts_with('-') || option.starts_with('/')) {
            throw EUsageError("Unknown option " + option + ".");
        } else {
            throw EUsageError("Unexpected argument " + option + ".");
        }
    }
    // These checks run after the whole line is read, so order does not matter: "--script x
    // --preview" is accepted.
    if (driverGiven && !options.Demo) throw EUsageError("--driver goes with --demo.");
    if (options.ScriptFile && !options.Preview) throw EUsageError("--script goes with --preview.");
    if (options.AnswersFile && options.Preview)
        throw EUsageError("--preview asks nothing, so it takes no --answers.");
    return options;
}

std::string UsageText()
{
    return "Usage: Tarnwick [--demo [FOLDER] [--driver sim|odbc]] [--answers FILE] [/AUTOMATION | "
           "/EMBEDDING]\n"
           "       Tarnwick [--demo [FOLDER] [--driver sim|odbc]] --preview [--script FILE]\n"
           "       Tarnwick --help | --version\n"
           "\n"
           "Applies the built-in update to the Vexholm Taxation databases of the suite that this\n"
           "machine's registry names, after checking that it is safe to, in its window.\n"
           "\n"
           "  --demo [FOLDER]   work on the demo suite in FOLDER, made when missing\n"
           "                    (default: ~/.local/share/tarnwick/demo)\n"
           "  --driver sim|odbc with --demo: reach the demo's server in process (sim, the\n"
           "                    default) or through its SQL Server protocol listener, unixODBC\n"
           "                    and FreeTDS, as in production (odbc)\n"
           "  --answers FILE    run without a display: press Run, write the message area and\n"
           "                    every box with the answer taken to standard output, and answer\n"
           "                    the questions from FILE, one a line, in the order they come:\n"
           "                    Yes, No, Cancel or OK; the text for an input box; a file path\n"
           "                    for the save dialog; <cancel> to cancel either of those. No in\n"
           "                    the confirm-without-backup window ticks its accept box first.\n"
           "                    A question without an answer gets its safest choice (Cancel,\n"
           "                    else No, else OK); so does every question after a line that\n"
           "                    does not fit its question.\n"
           "  --preview         report what Run would do and check the script for mistakes;\n"
           "                    changes nothing (no lock, log, backup or change on the server)\n"
           "  --script FILE     with --preview: check FILE instead of the built-in script\n"
           "  /AUTOMATION, /EMBEDDING\n"
           "                    started by an automation client: no connection test window\n"
           "  --help            this text\n"
           "  --version         the program's description and versions\n"
           "\n"
           "Exit codes:\n"
           "  0  the update completed\n"
           "  1  a check failed (\"Checks failed.\")\n"
           "  2  the run was stopped by a cancel or decline\n"
           "  3  an error running the script or the run\n"
           "  4  an answer was missing or did not fit its question\n"
           "  5  the script could not be prepared, or the program could not start\n"
           "With --preview: 0 no warnings, 1 warnings, 5 the script cannot be read.\n";
}

std::string VersionText()
{
    // Worked out for this text alone: no program runs.
    InitialiseAppInfo();
    // Runs whether the text is built or its building throws, finalising the suite environment as
    // well as the application information.
    const ScopeGuard forget([] {
        FinaliseAppInfo();
        FinaliseSuiteEnvironment();
    });
    // Read once and used twice: as it stands, and formatted as the display version.
    const std::string fileVersion = GetAppFileVersion();
    return GetAppDescription() + "\nFile version " + fileVersion + "\nDisplay version " +
           FormatVersionText(fileVersion) + "\n";
}

} // namespace tarnwick

// Tarnwick: applies the built-in update to the Vexholm Taxation databases.
//   Tarnwick                 against the suite this machine's registry names (SQL Server via ODBC)
//   Tarnwick --demo [folder] [--driver sim|odbc]
//                            against a simulated suite built in folder (made when missing),
//                            reached in process (sim, the default) or through its TDS listener,
//                            unixODBC and FreeTDS as in production (odbc)
//   Tarnwick --answers FILE  without a display, the questions answered from FILE
//   Tarnwick --preview       what Run would do, changing nothing
// Tarnwick --help lists the options and the exit codes.

#include "app/ProgramOptions.h"
#include "app/ProgramStart.h"
#include "app/RunOutcome.h"
#include "app/ScriptPreview.h"
#include "gui/QtApplication.h"
#include "gui/QtDisplay.h"
#include "platform/core/CodePage.h"
#include "platform/core/ScopeGuard.h"
#include "platform/sql/Driver.h"
#include "platform/sql/odbc/OdbcDriver.h"
#include "sandbox/OdbcDoor.h"
#include "sandbox/SuiteSandbox.h"
#include "unattended/UnattendedToolkit.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace tarnwick;

std::filesystem::path DefaultDemoFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = data && *data   ? std::filesystem::path(data)
                                       : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                       : std::filesystem::temp_directory_path();
    return base / "tarnwick" / "demo";
}

// The demo's simulated suite, or the SQL Server this machine's registry names. The demo
// through ODBC needs its door open for the whole run.
std::unique_ptr<sandbox::TOdbcDoor> ChooseSuite(const TProgramOptions& options, std::ostream& notes)
{
    if (!options.Demo) {
        sql::SetDriver(sql::odbc::MakeOdbcDriver());
        return nullptr;
    }
    sandbox::TSuiteSandbox demo(options.DemoFolder.empty() ? DefaultDemoFolder()
                                                           : std::filesystem::path(options.DemoFolder));
    demo.Build();
    notes << "Demo suite in " << demo.Folder().string() << " (server " << demo.DataSource() << ")\n";
    if (options.DemoDriver != "odbc") return nullptr;
    auto door = std::make_unique<sandbox::TOdbcDoor>(demo.DataSource(), demo.SimRoot());
    notes << "The server answers SQL Server's protocol on " << door->Address()
          << "; the program reaches it through unixODBC and FreeTDS\n";
    return door;
}

// The program's run with the unattended toolkit in place of the screen; the toolkit goes
// after the program's shut-down work.
template <typename TWork>
auto WithUnattendedToolkit(std::shared_ptr<unattended::TUnattendedToolkit> toolkit, TWork work)
{
    ui::SetToolkit(toolkit);
    const ScopeGuard takeAway([] { ui::SetToolkit(nullptr); });
    return work(*toolkit);
}

int RunUnattended(const TProgramOptions& options, unattended::TAnswerSheet answers)
{
    auto toolkit = std::make_shared<unattended::TUnattendedToolkit>(std::move(answers), std::cout, std::cerr);
    return WithUnattendedToolkit(toolkit, [&options](unattended::TUnattendedToolkit& run) {
        {
            TProgram program(options.Switches);
            program.Run();
        }
        if (run.AnswersFellShort()) return ecAnswersShort;
        const unattended::TWindowRecord* window = run.Window();
        return ExitCodeOfRun(window ? window->Lines : TStringList(), run.RunPressed(), run.ErrorEscaped());
    });
}

// The report of what Run would do, with the script's check: 0 without warnings, 1 with.
int RunPreview(const TProgramOptions& options)
{
    auto toolkit = std::make_shared<unattended::TUnattendedToolkit>(
        unattended::TAnswerSheet(), std::cout, std::cerr,
        unattended::TUnattendedToolkit::TOptions{.EchoMessages = false});
    std::optional<std::string> script = options.ScriptFile;
    if (script && std::filesystem::exists(*script)) script = std::filesystem::absolute(*script).string();
    return WithUnattendedToolkit(toolkit, [&options, &script](unattended::TUnattendedToolkit&) {
        const TProgram program(options.Switches);
        const TScriptPreview preview = PreviewScript(script);
        for (const std::string& line : preview.Lines()) std::cout << Utf8FromAnsi(line) << '\n';
        return preview.Warnings() > 0 ? 1 : 0;
    });
}

// Output whose reader has gone fails quietly instead of killing the program, so a run in
// progress goes on to its end. A handler rather than SIG_IGN: programs started from here get
// the default back when they start.
void KeepRunningWhenTheReaderGoes()
{
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    KeepRunningWhenTheReaderGoes();
    TProgramOptions options;
    try {
        options = ParseProgramOptions(TStringList(argv + 1, argv + argc));
    } catch (const EUsageError& e) {
        std::cerr << "Tarnwick: " << e.what() << " See Tarnwick --help.\n";
        return ecNotStarted;
    }
    if (options.Help) {
        std::cout << UsageText();
        return ecCompleted;
    }
    const bool unattended = options.AnswersFile || options.Preview;
    if (!unattended && !options.Version && !gui::DisplayAvailable()) {
        std::cerr << "Tarnwick: there is no display to show the window on; start it with --answers FILE "
                     "to run without one.\n";
        return ecNotStarted;
    }
    try {
        // The SQL client goes last, after the toolkit, on every way out.
        const ScopeGuard releaseSqlClient([] { sql::SetDriver(nullptr); });
        if (options.Version) {
            std::cout << Utf8FromAnsi(VersionText());
            return ecCompleted;
        }
        // An answers file that cannot be read stops the program before the demo is made.
        std::optional<unattended::TAnswerSheet> answers;
        if (options.AnswersFile) answers = unattended::TAnswerSheet::FromFile(*options.AnswersFile);
        const auto odbcDoor = ChooseSuite(options, unattended ? std::cerr : std::cout);
        if (options.Preview) return RunPreview(options);
        if (answers) return RunUnattended(options, std::move(*answers));
        gui::TQtApplication application(argc, argv);
        TProgram program(options.Switches);
        program.Run();
        return ecCompleted;
    } catch (const std::exception& e) {
        std::cerr << "Tarnwick: " << Utf8FromAnsi(e.what()) << '\n';
        return ecNotStarted;
    }
}

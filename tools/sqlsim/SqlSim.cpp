// sqlsim: the simulated SQL Server's shell. Makes a server with the suite's databases,
// runs a T-SQL batch against one as a given login and database and prints every result
// set as CSV, sets a server's state and its other controls and prints its statement log.

#include "SimControlCommands.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimLogins.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SimServer.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "platform/sql/sim/tds/TdsListener.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include <csignal>

using namespace tarnwick;
using namespace tarnwick::sql;

namespace {

// Printed together with ControlUsage: to standard output with exit code 0 for --help, and to
// standard error with exit code 2 when the command line cannot be used.
const char* Usage =
    "usage: sqlsim [--root FOLDER] COMMAND ...\n"
    "       sqlsim --help\n"
    "  create SERVER [--datasets N]      make a server with master, TaxMaster, TaxReadOnly,\n"
    "                                    TaxSecurities and TaxData1..N (default 1)\n"
    "  run SERVER [--login L] [--password P] [--database D] [FILE | -e SQL]\n"
    "                                    run a batch (from FILE, -e or standard input; default\n"
    "                                    login TaxAdmin, database master) and print each result\n"
    "                                    set as CSV; errors go to standard error, exit code 1\n"
    "  state SERVER running|paused|stopped|silent\n"
    "  log SERVER                        print the statement log\n"
    "  serve SERVER [--port N]           answer SQL Server's protocol (TDS) for the server on\n"
    "                                    127.0.0.1 (default port: a free one) until interrupted\n"
    "The root is --root, else $TARNWICK_SIM_ROOT, else tarnwick-sim in the temporary folder.\n";

// Text for the terminal: the system's Windows-1252 as UTF-8.
std::string Out(const std::string& ansi) { return Utf8FromAnsi(ansi); }

// A batch read from the terminal or a file: UTF-8 when it is valid UTF-8, else Windows-1252.
std::string In(const std::string& text) { return IsValidUtf8(text) ? AnsiFromUtf8(text) : text; }

// Null gives an empty field, the same as an empty text. Bytes become uppercase hex after "0x", so
// {0x0F, 0xA0} prints 0x0FA0. Dates print as ISO text. Anything else prints as its string, quoted
// only when it holds a comma, quote, CR or LF, with inner quotes doubled: a"b becomes "a""b".
std::string CsvField(const TValue& value, TDataType type)
{
    std::string text;
    if (IsNull(value)) return {};
    // Either test sends a value down the hex path: the column's declared type, or the value's own
    // variant.
    if (type == TDataType::Bytes || std::holds_alternative<TBytes>(value)) {
        const char* digits = "0123456789ABCDEF";
        text = "0x";
        for (auto byte : ValueToBytes(value)) {
            // Writes the high nibble first, then the low one, so each byte always takes two
            // digits.
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        return text;
    }
    text = std::holds_alternative<TSqlDateTime>(value) ? IsoDateTimeText(ValueToDateTime(value))
                                                       : ValueToString(value);
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

// Always writes the header line, even when the set has no rows. Column names go through CsvField
// as text, so a name with a comma is quoted. Each line is converted to UTF-8 as a whole before it
// is written.
void PrintRows(const TRowSet& rows)
{
    std::string line;
    for (std::size_t c = 0; c < rows.Columns.size(); ++c)
        line += (c ? "," : "") + CsvField(rows.Columns[c].Name, TDataType::Text);
    std::cout << Out(line) << "\n";
    for (const auto& row : rows.Rows) {
        line.clear();
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "," : "") + CsvField(row[c], rows.Columns[c].Type);
        std::cout << Out(line) << "\n";
    }
}

struct TArguments {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Options;
    bool Help = false;
};

// Any word longer than one character that starts with '-' and has a word after it takes that next
// word as its value. A lone "-" therefore stays positional, and a dash word at the very end does
// too. A repeated option keeps its last value. For example, "run S -e x" gives Positional {run, S}
// and Options {-e: x}.
TArguments Parse(int argc, char** argv)
{
    TArguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Help is set wherever the flag appears, and main checks it before anything else.
        if (word == "--help" || word == "-h")
            arguments.Help = true;
        else if (word.size() > 1 && word[0] == '-' && i + 1 < argc)
            arguments.Options[word] = argv[++i];
        else
            arguments.Positional.push_back(word);
    }
    return arguments;
}

std::string Option(const TArguments& arguments, const std::string& name, const std::string& fallback)
{
    const auto found = arguments.Options.find(name);
    return found == arguments.Options.end() ? fallback : found->second;
}

// The default password comes from the login's entry in the simulator's login table, or is empty
// for an unknown login. The batch comes from -e first, then from the file in Positional[2] unless
// that is "-", else from standard input. Any error raised while reading, connecting or executing
// reaches main, which prints it and returns 1.
int Run(const TArguments& arguments)
{
    // main has already checked that there are at least two positional words.
    const std::string server = arguments.Positional[1];
    const std::string login = Option(arguments, "--login", "TaxAdmin");
    const auto known = sim::FindSimLogin(login);
    const std::string password = Option(arguments, "--password", known ? known->Password : "");
    std::string batch;
    if (arguments.Options.count("-e")) {
        batch = arguments.Options.at("-e");
    } else if (arguments.Positional.size() > 2 && arguments.Positional[2] != "-") {
        // Reads in binary so the bytes arrive unchanged, and In then decides whether they are
        // UTF-8 or Windows-1252.
        std::ifstream file(arguments.Positional[2], std::ios::binary);
        if (!file) throw EInOutError("Cannot open " + arguments.Positional[2]);
        batch.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else {
        batch.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    const TConnectParams params{
        server, Option(arguments, "--database", "master"), login, password, "sqlsim", 15, {}};
    auto session = sim::TSimDriver().ConnectSim(params);
    const sim::TBatchOutcome outcome = session->ExecuteAll(In(batch), {}, 0);
    for (std::size_t i = 0; i < outcome.Sets.size(); ++i) {
        // Result sets are separated by one blank line, with none before the first.
        if (i) std::cout << "\n";
        PrintRows(outcome.Sets[i]);
    }
    return 0;
}

int SetState(const std::string& server, const std::string& state)
{
    const std::map<std::string, sim::TServerState> states = {{"running", sim::TServerState::Running},
                                                             {"paused", sim::TServerState::Paused},
                                                             {"stopped", sim::TServerState::Stopped},
                                                             {"silent", sim::TServerState::Silent}};
    // Matching is case-insensitive. An unknown state is rejected before the server is even looked
    // up.
    const auto found = states.find(LowerCase(state));
    if (found == states.end()) throw EConvertError("Unknown server state '" + state + "'");
    sim::TSimServer simulated(server);
    if (!simulated.Exists())
        throw EInOutError("No simulated server " + server + " in " + sim::SimRoot().string());
    simulated.SetState(found->second);
    return 0;
}

// Each entry prints as "TIME pid P spid S KIND LOGIN@DATABASE [APPLICATION]". The statement text
// follows on the next lines only when it is not empty.
int PrintLog(const std::string& server)
{
    const sim::TSimServer simulated(server);
    if (!simulated.Exists())
        throw EInOutError("No simulated server " + server + " in " + sim::SimRoot().string());
    for (const auto& entry : simulated.Log())
        std::cout << Out(entry.Time + " pid " + IntToStr(entry.ProcessId) + " spid " +
                         IntToStr(entry.SessionId) + " " + entry.Kind + " " + entry.Login + "@" +
                         entry.Database + " [" + entry.Application + "]" +
                         (entry.Text.empty() ? "" : ":\n" + entry.Text))
                  << "\n";
    return 0;
}

// Listens until SIGINT or SIGTERM. The signals are blocked first, so the listener's threads
// inherit the mask and only the wait below receives them.
int Serve(const TArguments& arguments)
{
    const std::string server = arguments.Positional[1];
    if (!sim::TSimServer(server).Exists())
        throw EInOutError("No simulated server " + server + " in " + sim::SimRoot().string());
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // The default port 0 means a free port, which is why the printed Address is the only place to
    // learn the actual port.
    sim::tds::TTdsListener listener(server, {},
                                    static_cast<int>(StrToInt64(Option(arguments, "--port", "0"))));
    std::cout << "Serving " << Out(server) << " on " << listener.Address()
              << " (TDS 7.3/7.4); stop with Ctrl+C" << std::endl;
    int received = 0;
    // Blocks until one of the two masked signals arrives. The received signal number is not used
    // further.
    sigwait(&signals, &received);
    // Stops the listener before the final message, so "Stopped" is printed only after it has shut
    // down.
    listener.Stop();
    std::cout << "Stopped" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const TArguments arguments = Parse(argc, argv);
    if (arguments.Help) {
        std::cout << Usage << sqlsim::ControlUsage;
        return 0;
    }
    // A command needs at least a name and a server. Fewer than two words prints usage and exits
    // with code 2.
    if (arguments.Positional.size() < 2) {
        std::cerr << Usage << sqlsim::ControlUsage;
        return 2;
    }
    // Applied before any command runs, so every server lookup below uses this root.
    if (arguments.Options.count("--root")) sim::SetSimRoot(arguments.Options.at("--root"));
    const std::string& command = arguments.Positional[0];
    try {
        if (command == "create") {
            sim::CreateSuiteServer(arguments.Positional[1],
                                   static_cast<int>(StrToInt64(Option(arguments, "--datasets", "1"))));
            return 0;
        }
        if (command == "run") return Run(arguments);
        // A state command without exactly one state word is not handled here. It falls through to
        // RunControlCommand and, if unmatched there, to the usage message.
        if (command == "state" && arguments.Positional.size() == 3)
            return SetState(arguments.Positional[1], arguments.Positional[2]);
        if (command == "log") return PrintLog(arguments.Positional[1]);
        if (command == "serve") return Serve(arguments);
        // The built-in commands are tried first. The control commands get only what is left, and
        // an empty result means the command is unknown, which ends in usage and exit code 2.
        if (const auto code = sqlsim::RunControlCommand(arguments.Positional, arguments.Options))
            return *code;
    } catch (const std::exception& error) {
        // Every failure that is raised becomes one line on standard error, converted for the
        // terminal, and exit code 1.
        std::cerr << Out(error.what()) << "\n";
        return 1;
    }
    std::cerr << Usage << sqlsim::ControlUsage;
    return 2;
}

/*
 * Carries out the control commands of the simulated SQL server tool. RunControlCommand finds the
 * handler named by the first positional argument and opens the server named by the second. It then
 * hands the whole positional list to the handler, so each handler reads its own arguments from
 * index 2 on. Handlers change the server through TSimServer's setters, through SQL on its
 * TaxMaster database, or through the row-lock file kept in the server's folder; Show prints these
 * settings back. Every bad argument raises EConvertError through Wrong, and terminal text passes
 * through In on the way to the server and Out on the way back.
 */
#include "SimControlCommands.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimCatalog.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SimServer.h"

#include <cctype>
#include <functional>
#include <iostream>

namespace tarnwick::sqlsim {

using namespace tarnwick::sql::sim;

const char* ControlUsage =
    "Controls of a server (each replaces or adds to what the server was told before):\n"
    "  apps SERVER live COMPUTER HANDLE USER APPLICATION\n"
    "                                    a running suite application: its AppsInUse row,\n"
    "                                    locked as long as the application runs\n"
    "  apps SERVER stale COMPUTER HANDLE USER APPLICATION\n"
    "                                    the row of an application that ended without removing it\n"
    "  apps SERVER quit COMPUTER HANDLE  the application ends: its row and lock go\n"
    "  apps SERVER clear                 no applications: every AppsInUse row and row lock goes\n"
    "  direct SERVER add HOST [DATABASE] a Vexholm Client Desk connection from HOST to DATABASE\n"
    "                                    (default TaxMaster)\n"
    "  direct SERVER clear               no Client Desk connections\n"
    "  drives SERVER LETTER=MB ...       the server's fixed drives and their free space in MB\n"
    "  folder SERVER add|remove PATH     a folder of the server's disk (C:\\...), made or removed\n"
    "  filesize SERVER DATABASE DATA LOG the sizes sp_helpfile shows: numbers in KB, or any text\n"
    "  option SERVER NAME VALUE|remove   an sp_configure option running with VALUE, or a server\n"
    "                                    without that option\n"
    "  fail SERVER PATTERN MESSAGE [--times N]\n"
    "                                    batches containing PATTERN fail with MESSAGE (N times,\n"
    "                                    default every time)\n"
    "  fail SERVER clear                 no injected failures\n"
    "  delay SERVER MS                   every connect is answered after MS milliseconds\n"
    "  login SERVER LOGIN refuse|admit   the login fails as with a wrong password, or works again\n"
    "  lockwaits SERVER real|instant     a statement meeting a held row lock waits out its command\n"
    "                                    timeout (real), or fails with the timeout at once\n"
    "  datafolder SERVER PATH            the folder of the server's database files (master's too)\n"
    "  show SERVER                       every control of the server\n";

namespace {

using TArguments = std::vector<std::string>;

// Marking this [[noreturn]] lets helpers such as Argument end a path with it and need no return
// after it.
[[noreturn]] void Wrong(const std::string& text) { throw EConvertError(text); }

// The index counts from the command word. In "apps SERVER quit PC1 7", index 2 is "quit" and index
// 4 is "7". The what text names the missing argument in the message.
const std::string& Argument(const TArguments& arguments, std::size_t index, const char* what)
{
    if (index >= arguments.size()) Wrong(std::string("Missing ") + what);
    return arguments[index];
}

// Only whole numbers parse; anything else is refused with both the text and the argument's name in
// the message.
long long Number(const std::string& text, const char* what)
{
    long long value = 0;
    if (!TryStrToInt64(text, value)) Wrong("'" + text + "' is not a number (" + what + ")");
    return value;
}

// Arguments come from the terminal in UTF-8; the server keeps Windows-1252.
std::string In(const std::string& text) { return IsValidUtf8(text) ? AnsiFromUtf8(text) : text; }
// Converts unconditionally, so it expects Windows-1252 text from the server.
std::string Out(const std::string& text) { return Utf8FromAnsi(text); }

// "clear" releases every row lock before deleting every AppsInUse row. Otherwise the computer's
// and handle's old lock and row are removed first, so repeating live or stale replaces the
// application rather than adding a second row.
void Apps(TSimServer& server, const TArguments& a)
{
    const std::string& action = Argument(a, 2, "apps action (live, stale, quit or clear)");
    if (action == "clear") {
        server.ReleaseRowLocks();
        server.Execute("TaxMaster", "DELETE FROM AppsInUse");
        return;
    }
    if (action != "live" && action != "stale" && action != "quit")
        Wrong("Unknown apps action '" + action + "'");
    const std::string computer = In(Argument(a, 3, "COMPUTER"));
    const long long handle = Number(Argument(a, 4, "HANDLE"), "HANDLE");
    // Everything is read before the server changes, so a refused command changes nothing.
    const bool quit = action == "quit";
    // USER and APPLICATION are read only when not quitting, so quit needs just COMPUTER and
    // HANDLE, and any extra arguments are ignored.
    const std::string user = quit ? std::string() : In(Argument(a, 5, "USER"));
    const std::string application = quit ? std::string() : In(Argument(a, 6, "APPLICATION"));
    const std::string key = Format("Computer=%s AND Handle=%d", {QuotedStr(computer), handle});
    std::vector<TRowLock> locks = ReadRowLocks(server.Folder());
    // A lock matches only an AppsInUse lock with exactly two keys: the first is compared with the
    // computer without regard to case, and the second with the handle's decimal text. All other
    // locks are written back unchanged.
    std::erase_if(locks, [&](const TRowLock& lock) {
        return SameText(lock.Table, "AppsInUse") && lock.Keys.size() == 2 &&
               SameText(lock.Keys[0].second, computer) && lock.Keys[1].second == IntToStr(handle);
    });
    WriteRowLocks(server.Folder(), locks);
    server.Execute("TaxMaster", "DELETE FROM AppsInUse WHERE " + key);
    if (quit) return;
    server.Execute("TaxMaster",
                   Format("INSERT INTO AppsInUse (Computer, Handle, User, Application, LoginTime) "
                          "VALUES (%s, %d, %s, %s, GETDATE())",
                          {QuotedStr(computer), handle, QuotedStr(user), QuotedStr(application)}));
    // Only live holds the row lock again; stale leaves its row unlocked.
    if (action == "live") server.HoldAppsInUseLock(computer, handle);
}

void Direct(TSimServer& server, const TArguments& a)
{
    const std::string& action = Argument(a, 2, "direct action (add or clear)");
    if (action == "clear") return server.ClearDirectConnections();
    if (action != "add") Wrong("Unknown direct action '" + action + "'");
    TDirectConnection connection;
    connection.ProgramName = "KLT Taxation Direct Connection";
    connection.HostName = In(Argument(a, 3, "HOST"));
    // DATABASE is optional and is passed as typed, without In, unlike HOST.
    connection.Database = a.size() > 4 ? a[4] : "TaxMaster";
    server.AddDirectConnection(connection);
}

// Each argument must have '=' at position 1 after a letter; "c=2048" becomes drive C with 2048 MB
// free. With no drive arguments, an empty list is passed.
void Drives(TSimServer& server, const TArguments& a)
{
    std::vector<TDrive> drives;
    for (std::size_t i = 2; i < a.size(); ++i) {
        const std::size_t equals = a[i].find('=');
        if (equals != 1 || !std::isalpha(static_cast<unsigned char>(a[i][0])))
            Wrong("A drive is LETTER=MB, not '" + a[i] + "'");
        drives.push_back({UpperChar(a[i][0]), Number(a[i].substr(2), "MB free")});
    }
    server.SetDrives(drives);
}

void Folder(TSimServer& server, const TArguments& a)
{
    const std::string& action = Argument(a, 2, "folder action (add or remove)");
    // PATH is read before the action is checked, so a command missing its path reports the missing
    // PATH even when the action is wrong.
    const std::string path = In(Argument(a, 3, "PATH"));
    if (action == "add") return server.MakeFolder(path);
    if (action == "remove") return server.RemoveFolder(path);
    Wrong("Unknown folder action '" + action + "'");
}

void Option(TSimServer& server, const TArguments& a)
{
    const std::string& name = Argument(a, 2, "NAME");
    const std::string& value = Argument(a, 3, "VALUE or remove");
    // "remove" is checked before parsing, so any other VALUE must be an integer.
    if (value == "remove") return server.RemoveOption(name);
    server.SetOption(name, Number(value, "VALUE"));
}

void Fail(TSimServer& server, const TArguments& a, const std::map<std::string, std::string>& options)
{
    const std::string& pattern = Argument(a, 2, "PATTERN");
    // "clear" counts only when it is the sole argument after SERVER; "fail SERVER clear MSG"
    // injects a failure for the pattern "clear".
    if (pattern == "clear" && a.size() == 3) return server.ClearFailures();
    const auto times = options.find("--times");
    // Without --times the count passed is 0, which Show prints without a count.
    server.FailStatement(In(pattern), In(Argument(a, 3, "MESSAGE")),
                         times == options.end() ? 0 : static_cast<int>(Number(times->second, "--times")));
}

void Login(TSimServer& server, const TArguments& a)
{
    const std::string& login = Argument(a, 2, "LOGIN");
    const std::string& action = Argument(a, 3, "refuse or admit");
    if (action != "refuse" && action != "admit") Wrong("Unknown login action '" + action + "'");
    // Passes true for refuse and false for admit; any other word was refused first.
    server.RefuseLogin(login, action == "refuse");
}

void LockWaits(TSimServer& server, const TArguments& a)
{
    const std::string& kind = Argument(a, 2, "real or instant");
    if (kind != "real" && kind != "instant") Wrong("Unknown lock wait '" + kind + "'");
    server.SetRealLockWaits(kind == "real");
}

void Show(const TSimServer& server)
{
    const TServerSettings settings = server.Settings();
    // The names are indexed by the state's integer value, so their order must follow the order of
    // the State values.
    const char* states[] = {"running", "paused", "stopped", "silent"};
    std::cout << Out("server " + settings.ServerName + "\nstate " + states[static_cast<int>(settings.State)] +
                     "\nconnect delay " + IntToStr(settings.ConnectDelayMs) + " ms\nlock waits " +
                     (settings.RealLockWaits ? "real" : "instant") + "\ndata folder " + settings.DataFolder)
              << "\n";
    for (const auto& login : settings.RefusedLogins) std::cout << Out("refused login " + login) << "\n";
    // Drive letters and numbers are written directly, without Out.
    for (const auto& drive : ReadDrives(server.Folder()))
        std::cout << "drive " << drive.Letter << " " << drive.FreeMB << " MB free\n";
    for (const auto& size : ReadFileSizes(server.Folder()))
        std::cout << Out("file sizes " + size.Database + ": data " + size.DataSize + ", log " + size.LogSize)
                  << "\n";
    // Each option prints both its configured value and its running value.
    for (const auto& option : TSimCatalog(server.Folder()).Options())
        std::cout << Out("option " + option.Name) << " " << option.ConfigValue << " (running "
                  << option.RunValue << ")\n";
    for (const auto& failure : ReadFailures(server.Folder()))
        std::cout << Out("failure '" + failure.Pattern + "': " + failure.Message +
                         (failure.Times > 0 ? " (" + IntToStr(failure.Times) + " times)" : ""))
                  << "\n";
    for (const auto& lock : ReadRowLocks(server.Folder())) {
        std::string keys;
        for (const auto& [column, value] : lock.Keys) keys += " " + column + "=" + value;
        std::cout << Out("row lock " + lock.Database + ".." + lock.Table + keys) << "\n";
    }
    for (const auto& connection : ReadDirectConnections(server.Folder()))
        std::cout << Out("connection of " + connection.ProgramName + " from " + connection.HostName + " to " +
                         connection.Database)
                  << "\n";
}

} // namespace

// An unknown command word returns nullopt before any server is opened, so the caller can treat the
// word as something else. A missing first or second positional argument throws from at().
std::optional<int> RunControlCommand(const std::vector<std::string>& positional,
                                     const std::map<std::string, std::string>& options)
{
    using TCommand = std::function<void(TSimServer&, const TArguments&)>;
    // The table is built on each call. The fail entry captures options by reference, which stays
    // valid because the table lives only within this call.
    const std::map<std::string, TCommand> commands = {
        {"apps", Apps},
        {"direct", Direct},
        {"drives", Drives},
        {"folder", Folder},
        {"filesize",
         [](TSimServer& server, const TArguments& a) {
             // DATABASE is passed as typed, while both size texts go through In.
             server.SetFileSizeTexts(Argument(a, 2, "DATABASE"), In(Argument(a, 3, "DATA")),
                                     In(Argument(a, 4, "LOG")));
         }},
        {"option", Option},
        {"fail", [&options](TSimServer& server, const TArguments& a) { Fail(server, a, options); }},
        {"delay",
         [](TSimServer& server, const TArguments& a) {
             server.SetConnectDelay(static_cast<int>(Number(Argument(a, 2, "MS"), "MS")));
         }},
        {"login", Login},
        {"lockwaits", LockWaits},
        {"datafolder",
         [](TSimServer& server, const TArguments& a) { server.SetDataFolder(In(Argument(a, 2, "PATH"))); }},
        {"show", [](TSimServer& server, const TArguments&) { Show(server); }},
    };
    const auto command = commands.find(positional.at(0));
    if (command == commands.end()) return std::nullopt;
    TSimServer server(positional.at(1));
    // A server that does not exist is refused before any handler runs, so a handler never creates
    // one.
    if (!server.Exists())
        throw EInOutError("No simulated server " + positional[1] + " in " + SimRoot().string());
    command->second(server, positional);
    // Returning 0 marks a handled command; errors leave by exception instead.
    return 0;
}

} // namespace tarnwick::sqlsim

// Tarnwick: applies the built-in update to the Vexholm Taxation databases.
//   Tarnwick                 against the suite this machine's registry names (SQL Server via ODBC)
//   Tarnwick --demo [folder] [--driver sim|odbc]
//                            against a simulated suite built in folder (made when missing),
//                            reached in process (sim, the default) or through its TDS listener,
//                            unixODBC and FreeTDS as in production (odbc)

#include "app/ProgramStart.h"
#include "gui/QtApplication.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/sql/Driver.h"
#include "platform/sql/odbc/OdbcDriver.h"
#include "sandbox/OdbcDoor.h"
#include "sandbox/SuiteSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

std::filesystem::path DefaultDemoFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = data && *data   ? std::filesystem::path(data)
                                       : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                       : std::filesystem::temp_directory_path();
    return base / "tarnwick" / "demo";
}

struct TDemoOptions {
    std::filesystem::path Folder;
    std::string Driver = "sim";
};

// Takes "--demo [folder] [--driver sim|odbc]" off the front of the arguments.
TDemoOptions TakeDemoOptions(tarnwick::TStringList& arguments)
{
    TDemoOptions options;
    std::size_t used = 1;
    if (used < arguments.size() && !arguments[used].starts_with("--")) options.Folder = arguments[used++];
    if (used < arguments.size() && arguments[used] == "--driver") {
        if (used + 1 >= arguments.size()) throw tarnwick::EConvertError("--driver needs a name: sim or odbc");
        options.Driver = arguments[used + 1];
        if (options.Driver != "sim" && options.Driver != "odbc")
            throw tarnwick::EConvertError("Unknown driver '" + options.Driver + "': use sim or odbc");
        used += 2;
    }
    arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(used));
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tarnwick;
    TStringList arguments(argv + 1, argv + argc);
    try {
        // The SQL client goes last, after the toolkit, on every way out.
        const ScopeGuard releaseSqlClient([] { sql::SetDriver(nullptr); });
        std::unique_ptr<sandbox::TOdbcDoor> odbcDoor;
        if (!arguments.empty() && arguments[0] == "--demo") {
            const TDemoOptions options = TakeDemoOptions(arguments);
            sandbox::TSuiteSandbox demo(options.Folder.empty() ? DefaultDemoFolder() : options.Folder);
            demo.Build();
            std::cout << "Demo suite in " << demo.Folder().string() << " (server " << demo.DataSource()
                      << ")\n";
            if (options.Driver == "odbc") {
                odbcDoor = std::make_unique<sandbox::TOdbcDoor>(demo.DataSource(), demo.SimRoot());
                std::cout << "The server answers SQL Server's protocol on " << odbcDoor->Address()
                          << "; the program reaches it through unixODBC and FreeTDS\n";
            }
        } else {
            sql::SetDriver(sql::odbc::MakeOdbcDriver());
        }
        gui::TQtApplication application(argc, argv);
        TProgram program(arguments);
        program.Run();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "Tarnwick: " << e.what() << '\n';
        return 1;
    }
}

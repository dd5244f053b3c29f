// tarnwick-sandbox: builds a simulated suite of a chosen size in a folder, for the demo
// (Tarnwick --demo FOLDER opens it) and for the benchmarks.

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "sandbox/SuiteSandbox.h"

#include <algorithm>
#include <iostream>
#include <optional>

using namespace tarnwick;

namespace {

// Printed to stderr after every argument error, below the error's own line.
const char* Usage =
    "usage: tarnwick-sandbox FOLDER [--large] [--datasets N] [--clients N] [--documents N]\n"
    "                        [--damaged-per-thousand N] [--returns N] [--batches N]\n"
    "                        [--data-source NAME]\n"
    "Builds a simulated Vexholm Taxation suite in FOLDER; an existing one is kept as it is.\n"
    "  --large                  200 datasets of 50 clients, 50,000 capital-gains documents of\n"
    "                           which 10 in a thousand are damaged, a return per client and a\n"
    "                           per-dataset script of 20 batches; the options below change it\n"
    "  --datasets N             datasets (default 3)\n"
    "  --clients N              clients in each dataset, the demo's two included (default 2)\n"
    "  --documents N            capital-gains documents in all (default 0)\n"
    "  --damaged-per-thousand N documents in a thousand with damaged characters (default 10)\n"
    "  --returns N              returns of each client (default 0)\n"
    "  --batches N              batches of the per-dataset script DatasetScript.sql (default 0)\n"
    "  --data-source NAME       the suite's SQL Server (default: this computer)\n";

// What ReadArguments returns: the single positional folder and the options built around it.
struct TRequest {
    std::string Folder;
    sandbox::TSandboxOptions Options;
};

// Accepts whole numbers from 0 to 10,000,000 only, so the cast to int cannot overflow. For
// example, "-1" and "20000000" both throw EConvertError naming the option.
int Count(const std::string& option, const std::string& text)
{
    long long value = 0;
    if (!TryStrToInt64(text, value) || value < 0 || value > 10000000)
        throw EConvertError("Not a count for " + option + ": " + text);
    return static_cast<int>(value);
}

// The folder and options of the command line; --large first, so the others change it.
TRequest ReadArguments(const TStringList& arguments)
{
    TRequest request;
    // Scanning for --large before the loop makes its values the base wherever it appears. For
    // example, "--clients 10 --large" still keeps 10 clients per dataset.
    if (std::find(arguments.begin(), arguments.end(), "--large") != arguments.end())
        request.Options = sandbox::LargeSuiteOptions();
    sandbox::TSandboxOptions& options = request.Options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Skipped because --large takes no value; otherwise it would consume the next argument.
        if (option == "--large") continue;
        // Any argument not starting with "--" is the folder, and a second one is an error.
        if (option.rfind("--", 0) != 0) {
            if (!request.Folder.empty()) throw EConvertError("Unexpected argument: " + option);
            request.Folder = option;
            continue;
        }
        // Every other option takes the next argument as its value, even when that argument starts
        // with "--".
        if (i + 1 >= arguments.size()) throw EConvertError("No value given for " + option);
        const std::string& text = arguments[++i];
        if (option == "--data-source")
            options.DataSource = text;
        else if (option == "--datasets")
            options.Datasets = Count(option, text);
        else if (option == "--clients")
            options.Volume.ClientsPerDataset = Count(option, text);
        else if (option == "--documents")
            options.Volume.CapitalGainsDocuments = Count(option, text);
        else if (option == "--damaged-per-thousand")
            options.Volume.DamagedPerThousand = Count(option, text);
        else if (option == "--returns")
            options.Volume.ReturnsPerClient = Count(option, text);
        else if (option == "--batches")
            options.Volume.ScriptBatches = Count(option, text);
        else
            throw EConvertError("Unknown option: " + option);
    }
    if (request.Folder.empty()) throw EConvertError("No folder given");
    return request;
}

} // namespace

int main(int argc, char** argv)
{
    // Optional so argument reading gets its own try block. Argument errors end with 2 plus the
    // usage text; build errors below end with 1 and no usage text.
    std::optional<TRequest> request;
    try {
        request = ReadArguments(TStringList(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-sandbox: " << error.what() << "\n" << Usage;
        return 2;
    }
    try {
        sandbox::TSuiteSandbox suite(request->Folder);
        // Checked before Build creates anything, so the message can say whether an existing suite
        // was kept.
        const bool existed = suite.Exists();
        suite.Build(request->Options);
        std::cout << (existed ? "Kept the suite in " : "Built the suite in ") << suite.Folder().string()
                  << " (server " << suite.DataSource() << ")\n";
        // Shown only when the file exists, for example after a build with --batches above 0.
        if (std::filesystem::exists(suite.DatasetScript()))
            std::cout << "Per-dataset script: " << suite.DatasetScript().string() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-sandbox: " << error.what() << "\n";
        return 1;
    }
}

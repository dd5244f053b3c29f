/*
 * Keeps the program's arguments in one function-local list that SetCommandLineArgs swaps out and
 * FindCmdLineSwitch scans; a lone "-" or "/" never counts as a switch.
 */
#include "platform/os/CommandLine.h"

namespace tarnwick::os {

namespace {

TStringList& Args()
{
    static TStringList args;
    return args;
}

} // namespace

const TStringList& CommandLineArgs() { return Args(); }

TStringList SetCommandLineArgs(TStringList args)
{
    Args().swap(args);
    return args;
}

bool FindCmdLineSwitch(std::string_view name)
{
    for (const std::string& arg : Args())
        if (arg.size() > 1 && (arg[0] == '-' || arg[0] == '/') &&
            SameText(std::string_view(arg).substr(1), name))
            return true;
    return false;
}

bool StartedAsAutomationServer() { return FindCmdLineSwitch("AUTOMATION") || FindCmdLineSwitch("EMBEDDING"); }

} // namespace tarnwick::os

#pragma once

#include "platform/core/Strings.h"

#include <string_view>

namespace tarnwick::os {

// The arguments the program was started with, after the program's own name. Set once by
// main; tests set what they need.
const TStringList& CommandLineArgs();
// Returns the arguments that were in place.
TStringList SetCommandLineArgs(TStringList args);

// An argument "-name" or "/name", the name matched without regard to case.
bool FindCmdLineSwitch(std::string_view name);

// Started by an automation client ("/AUTOMATION" or "/EMBEDDING"), which shows no window.
bool StartedAsAutomationServer();

} // namespace tarnwick::os

#pragma once

#include <string>
#include <vector>

// Runs a program (found on PATH when the name has no slash) to its end, with its standard
// output read into Output; when it is not wanted, standard output and error are dropped.
namespace tarnwick::bench {

struct TChildOutcome {
    int ExitCode = -1;
    std::string Output;
};

TChildOutcome RunChild(const std::vector<std::string>& arguments, bool keepOutput);

// The folder of this benchmark program, with a trailing slash.
std::string ProgramFolder();

} // namespace tarnwick::bench

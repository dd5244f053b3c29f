#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tarnwick::test {

// A program run to its end as a process of its own.
struct TProgramRun {
    // -1 when it had to be killed.
    int ExitCode = -1;
    std::string Out;
    std::string Errors;
};

// Runs the program with this process's environment and nothing on its input, and keeps its
// standard output and error apart. A program still running at the time limit is killed.
TProgramRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::seconds limit = std::chrono::seconds(120));

// The same with standard output a pipe whose reader has gone (a "| head" that has ended):
// Out stays empty.
TProgramRun RunWithoutReader(const std::string& program, const std::vector<std::string>& arguments,
                             std::chrono::seconds limit = std::chrono::seconds(120));

} // namespace tarnwick::test

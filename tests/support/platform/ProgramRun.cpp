/*
 * Runs a program as a separate process and collects its outcome. Input is /dev/null, standard
 * error goes to a file in a temporary folder, and standard output goes either to another file
 * there or to a pipe with no reader. The parent polls every 20 ms until the child ends or the
 * limit passes, kills the child if the limit passes, and reads both files back before the folder
 * goes.
 */
#include "support/platform/ProgramRun.h"

#include "support/platform/TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::test {

namespace {

// Gives an empty string when the file is missing, as out is when output went to the pipe.
std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class TOutput { File, PipeNobodyReads };

TProgramRun Run(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::seconds limit, TOutput standardOutput)
{
    const TempFolder folder;
    const std::string out = folder / "out";
    const std::string errors = folder / "errors";
    std::vector<std::string> copies = arguments;
    std::string path = program;
    // argv points into path and copies, and both live until execv.
    std::vector<char*> argv{path.data()};
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The pipe's reading end is closed before the program starts, so every write to it fails.
    int pipeEnds[2] = {-1, -1};
    if (standardOutput == TOutput::PipeNobodyReads) {
        if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        // The reading end is closed before fork so no process holds a reader; the program's writes
        // then fail with EPIPE or end it by SIGPIPE.
        close(pipeEnds[0]);
    }
    const int pipeOutput = pipeEnds[1];
    const pid_t pid = fork();
    if (pid < 0) {
        if (pipeOutput >= 0) close(pipeOutput);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        const int output =
            pipeOutput >= 0 ? pipeOutput : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exits with 126 when a redirection cannot be opened, and with 127 below when execv fails;
        // both come back as ExitCode.
        if (input < 0 || output < 0 || error < 0) _exit(126);
        dup2(input, 0);
        dup2(output, 1);
        dup2(error, 2);
        execv(path.c_str(), argv.data());
        _exit(127);
    }

    if (pipeOutput >= 0) close(pipeOutput);

    TProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            // Marks the kill so ExitCode stays -1; a child ended by a signal also leaves -1.
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (status != -1 && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    run.Out = ReadAll(out);
    run.Errors = ReadAll(errors);
    return run;
}

} // namespace

TProgramRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::seconds limit)
{
    return Run(program, arguments, limit, TOutput::File);
}

TProgramRun RunWithoutReader(const std::string& program, const std::vector<std::string>& arguments,
                             std::chrono::seconds limit)
{
    return Run(program, arguments, limit, TOutput::PipeNobodyReads);
}

} // namespace tarnwick::test

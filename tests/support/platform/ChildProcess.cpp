/*
 * Runs a helper program under fork and execv with its standard input and output on two pipes, so a
 * test can talk to it line by line. A program name without a slash is taken as a helper from the
 * test build. CloseAndWait and Kill reap the child and set pid_ to -1, so the destructor kills
 * only a child not yet reaped.
 */
#include "support/platform/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::test {

std::string ChildProcess::TestProgram(const std::string& name)
{
    // With TARNWICK_TEST_BIN set, helpers are looked up in its tests folder.
    if (const char* bin = std::getenv("TARNWICK_TEST_BIN")) return std::string(bin) + "/tests/" + name;
    // Run by hand: the helpers are built beside the test programs.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec, so that a child started later does not keep this one's input open.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::string path = program.find('/') == std::string::npos ? TestProgram(program) : program;
    // argv points into path and copies, and both live until execv.
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // dup2 gives the new descriptors no close-on-exec flag, so the pipe ends survive the exec
        // as 0 and 1 while the originals close.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails, in which case CloseAndWait returns 127.
        _exit(127);
    }
    // Because the child's ends are closed here, closing input_ gives the child end of input, and
    // the child's exit ends ReadLine.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) Kill();
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
}

std::string ChildProcess::ReadLine()
{
    std::string line;
    char c;
    while (read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void ChildProcess::WriteLine(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("write to the child failed");
}

int ChildProcess::CloseAndWait()
{
    close(input_);
    input_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Returns -1 when the child ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill()
{
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

} // namespace tarnwick::test

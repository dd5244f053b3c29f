/*
 * Starts a child with posix_spawnp and collects its standard output through a pipe until the child
 * closes it. It then waits for the child and reports its exit code. ProgramFolder takes this
 * executable's folder from /proc/self/exe.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnwick::bench {

TChildOutcome RunChild(const std::vector<std::string>& arguments, bool keepOutput)
{
    // The copies supply the non-const char pointers that argv needs.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int output[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the one dup2 makes its standard
    // output.
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("No pipe for " + arguments.at(0));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput)
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed so that read sees end of file once the child's copy closes;
    // when output is dropped the child holds no write end, and read returns at once.
    close(output[1]);
    TChildOutcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof(buffer))) > 0;)
        outcome.Output.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    if (spawned != 0) throw std::runtime_error("Cannot start " + arguments.at(0));
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets -1.
    outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string ProgramFolder()
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    // If readlink fails the name is empty, and rfind's npos plus one gives 0, so the folder
    // returned is empty.
    const std::string file(self, length > 0 ? static_cast<std::size_t>(length) : 0);
    return file.substr(0, file.rfind('/') + 1);
}

} // namespace tarnwick::bench

#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The commands of sqlsim that set a simulated server's controls: live and stale suite
// applications, Client Desk connections, drives, folders, file sizes, options, injected
// failures, connect delay, refused logins, lock waits and the data folder.
namespace tarnwick::sqlsim {

extern const char* ControlUsage;

// Runs the control command named by positional[0] on the server positional[1]; nothing
// when the command is not one of them. Raises with a readable message on a bad argument.
std::optional<int> RunControlCommand(const std::vector<std::string>& positional,
                                     const std::map<std::string, std::string>& options);

} // namespace tarnwick::sqlsim

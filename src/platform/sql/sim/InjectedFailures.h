#pragma once

#include <filesystem>
#include <string>

// The statement failures a server's controls inject (TStatementFailure in SimControls.h).
namespace tarnwick::sql::sim {

// Raises EOleException with the message of the first failure whose pattern the batch holds,
// and counts down a failure injected a number of times.
void CheckInjectedFailure(const std::filesystem::path& server, const std::string& sql);

} // namespace tarnwick::sql::sim

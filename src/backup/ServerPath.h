#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Paths of the SQL Server machine, as the server sees them ("C:\Program Files\...",
// "\\NAS\Backups\"). They are worked on as text: the folders they name live on the server,
// not on this machine.

// The folder part of a path, up to and including its last backslash or drive colon;
// empty when it has neither.
std::string ExtractServerFilePath(std::string_view path);

// The path with "." and ".." resolved and repeated backslashes collapsed, a trailing
// backslash kept. ".." never climbs above a drive's root or a share; a relative path keeps
// the ".." it cannot resolve.
std::string ExpandServerPath(std::string_view path);

} // namespace tarnwick

#pragma once

#include <string>

namespace tarnwick {

// The full version the suite's data carries, as TaxMaster's settings record it (empty when
// there is none).
std::string InstalledFullVersion();

// The installed data is later than the full version a script is for: a run stops there.
bool LaterThanTheScript(const std::string& fullVersion, const std::string& installed);

// The installed version is one of the script's restricted versions (separated by commas, a
// double-quoted one may hold commas), or already the script's own full version, as a script
// may run again on data it has updated.
bool RestrictionAdmits(const std::string& restrictedVersions, const std::string& fullVersion,
                       const std::string& installed);

} // namespace tarnwick

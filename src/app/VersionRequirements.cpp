/*
 * Reads the installed full version from TaxMaster's settings and compares it with a script's full
 * version and its restricted-version list. Every comparison goes through CompareVersions with
 * VersionParts as its part count.
 */
#include "app/VersionRequirements.h"

#include "app/VersionCompare.h"
#include "db/TaxModule.h"
#include "platform/core/DelimitedList.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int VersionParts = 4;

} // namespace

std::string InstalledFullVersion()
{
    // A single scalar read through the module's master connection.
    return GetTaxModule().MasterCon.GetScalarString(
        "SELECT Value FROM MasterSettings WHERE Name='FullVersion'");
}

bool LaterThanTheScript(const std::string& fullVersion, const std::string& installed)
{
    // True only when CompareVersions ranks the script's version, given first, below the installed
    // one.
    return CompareVersions(fullVersion, installed, VersionParts) < 0;
}

bool RestrictionAdmits(const std::string& restrictedVersions, const std::string& fullVersion,
                       const std::string& installed)
{
    // SkipEmpty drops blank entries, so "a,,b," yields two versions. An empty list yields none,
    // and then only the full-version match below can admit the data.
    const TStringList versions = SplitDelimited(
        restrictedVersions,
        TDelimitedRules{.Delimiter = ',', .Quote = '"', .BlanksSeparate = false, .SkipEmpty = true});
    const bool listed =
        std::any_of(versions.begin(), versions.end(), [&installed](const std::string& version) {
            return CompareVersions(version, installed, VersionParts) == 0;
        });
    // An empty fullVersion never matches, so an empty list with no full version admits nothing.
    return listed || (!fullVersion.empty() && CompareVersions(fullVersion, installed, VersionParts) == 0);
}

} // namespace tarnwick

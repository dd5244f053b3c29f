#pragma once

#include <string>

namespace tarnwick {

// Who is in the suite, as printable lists of at most max lines ("* ..." and CR LF each),
// followed by the overflow line when there are more.
class TListAppsInUse {
public:
    // The suite's running applications: every AppsInUse row whose delete waits out its
    // one-second timeout is held by a live application and listed; a row deleted at once
    // was left by an application that ended, and is gone afterwards.
    static std::string ListAppsInUse(int max);
    // The workstations where Vexholm Client Desk is connected to TaxMaster, a dataset or
    // TaxSecurities.
    static std::string ListDirectConnections(int max);
};

// Added instead of the line of the first entry beyond the maximum.
inline constexpr const char* MoreUsersLine = "\t... ... more users exist ... ...\r\n";

} // namespace tarnwick

#include "support/platform/TestDriver.h"

#include "platform/os/Environment.h"

namespace tarnwick::test {

// An unset variable reads as empty and so gives false. The match is exact and case-sensitive.
bool TestsUseOdbc() { return os::EnvironmentOr("TARNWICK_TEST_DRIVER", "") == "odbc"; }

} // namespace tarnwick::test

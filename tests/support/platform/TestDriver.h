#pragma once

namespace tarnwick::test {

// True when the system's tests are asked to reach their simulated servers through the ODBC
// driver (TARNWICK_TEST_DRIVER=odbc), as their second run does.
bool TestsUseOdbc();

} // namespace tarnwick::test

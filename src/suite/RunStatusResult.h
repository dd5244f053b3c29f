#pragma once

#include <string>

namespace tarnwick {

// The verdict of a run-status check; the names are shown to the user.
enum TRunStatusResult : int {
    arUnknown = 0,
    arSQLFailConnect = 1,
    arSQLFailLogin = 2,
    arUpdateFailed = 3,
    arCheckData = 4,
    arFail = 5,
    arInstallInProgress = 6,
    arToolInUse = 7,
    arSuiteInUse = 8,
    arKltAccessingTax = 9,
    arRun = 10,
    arIgnore = 11,
    arShareAccess = 12,
};

// "arIgnore" for arIgnore; a value outside the thirteen gives its number.
std::string RunStatusResultName(int result);

} // namespace tarnwick

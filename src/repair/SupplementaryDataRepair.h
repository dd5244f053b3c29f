#pragma once

#include "db/TaxModule.h"

namespace tarnwick {

// Writes the escaped ampersands between blanks of client 307's supplementary data for 2018
// in dataset 1 the way the suite reads them. Asks nothing; the update runs also when the
// client has no such data (it then changes nothing). Several rows of the client for that
// year, which one update would overwrite with the same text, are raised before anything is
// written.
void FixSupplementaryData(TTaxModule& module);

} // namespace tarnwick

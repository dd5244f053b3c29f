#pragma once

#include "platform/sql/sim/SimServer.h"

namespace tarnwick::sandbox {

// Client data with the damage the built-in repairs mend, so a script that asks for them
// does visible work: capital-gains documents with euro signs in UTF-8 form and lost
// characters (datasets 1 and 2), one with disposals that have no type or no source (ABC001,
// 2024), the supplementary data of client 307 for 2018 and a return in the old layout
// (ABC001, 2018). Dataset 1 must hold ABC001 and BRO002, dataset 2 CHA003 and DUN004.
void AddRepairDemoData(const sql::sim::TSimServer& server);

} // namespace tarnwick::sandbox

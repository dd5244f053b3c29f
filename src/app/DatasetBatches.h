#pragma once

#include "db/TaxModule.h"
#include "platform/core/Strings.h"

#include <string_view>
#include <vector>

namespace tarnwick {

// Cuts a script into batches at lines that are exactly "GO"; the GO lines are dropped and
// batches without any line are left out (a batch of empty lines is kept).
std::vector<TStringList> SplitBatches(const TStringList& lines);
// The text of each batch of SplitBatches: its lines, each followed by CR LF.
TStringList BatchTexts(const TStringList& lines);

// The dataset numbers of a ";" list (double-quoted items may hold ";" and blanks; a ";" at
// the very end adds an empty item).
TStringList SplitDatasetList(std::string_view value);

// The dataset numbers of the suite's catalogue, as the server returns them: the first column
// of "select DataNumber from KQ22" on the database module's MasterCon.
TStringList CatalogueDatasetIds();

// The statement prefix that switches a batch to a dataset's database: "use [TaxData7] ".
std::string DatasetUsePrefix(std::string_view datasetId);

// Runs the script batch by batch on each dataset's database in turn, as TaxHard on the
// module's server, each dataset on a connection of its own. The first failing batch ends it;
// the datasets done before stay done.
void RunAgainstDatasetBatches(const TStringList& lines, const TStringList& datasetIds,
                              const TTaxModule& module);

} // namespace tarnwick

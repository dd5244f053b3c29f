#pragma once

#include <string>
#include <vector>

namespace tarnwick::sql::sim {
class TSimServer;
}

// What makes a simulated suite large: clients in every dataset, capital-gains documents
// shared out over the datasets with some of them damaged, returns, and a script that runs
// batch by batch on every dataset. The volume goes to clients of its own, so the demo's
// clients and their data stay as the demo's repairs expect them.
namespace tarnwick::sandbox {

struct TSuiteVolume {
    // Clients in each dataset, the demo's two included.
    int ClientsPerDataset = 2;
    // Capital-gains documents in all (DataType 169, periods 2009 to 2025).
    int CapitalGainsDocuments = 0;
    // Documents in a thousand that carry a sequence the character repairs mend.
    int DamagedPerThousand = 10;
    // Returns of each of the volume's clients, for the years from 2025 down.
    int ReturnsPerClient = 0;
    // Batches of the per-dataset script (none: no script).
    int ScriptBatches = 0;
};

// A practice's large suite with 200 datasets: 50 clients each, 50,000 documents of which
// about 1% are damaged, a return per client and a script of 20 batches.
inline constexpr int LargeSuiteDatasets = 200;
TSuiteVolume LargeSuiteVolume();

// Adds the volume's clients, documents and returns to the datasets given (their TaxData
// databases exist). Raises Exception for documents without a client of the volume.
void AddSuiteVolume(const sql::sim::TSimServer& server, const std::vector<int>& datasets,
                    const TSuiteVolume& volume);

// The per-dataset script: a title, a description and "[RUN_AGAINST_DATASETS]=ALL", then
// batches of statements on the dataset's tables that leave its data as they found it, each
// batch starting with a PRINT and ending at a "GO" line. Windows-1252, CR LF.
std::string DatasetScriptText(int batches);

} // namespace tarnwick::sandbox

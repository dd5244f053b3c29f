// The dataset list of a script and its cutting into batches at GO lines.
#include "FuzzSupport.h"
#include "app/DatasetBatches.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    for (const auto& id : SplitDatasetList(text)) DatasetUsePrefix(id);
    const TStringList lines = SplitLines(text);
    std::size_t kept = 0;
    for (const auto& batch : SplitBatches(lines)) kept += batch.size();
    fuzz::Require(kept <= lines.size(), "batches hold only the script's lines");
    return 0;
}

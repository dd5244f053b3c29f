// The delimited-list splitter under every set of rules: the first byte chooses the rules,
// the rest is the list.
#include "FuzzSupport.h"
#include "platform/core/DelimitedList.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    TDelimitedRules rules;
    rules.Delimiter = static_cast<char>(data[0]);
    rules.Quote = static_cast<char>(data[1]);
    rules.BlanksSeparate = (data[2] & 1) != 0;
    rules.SkipEmpty = (data[2] & 2) != 0;
    const std::string_view text = fuzz::AsText(data + 3, size - 3);
    const TStringList items = SplitDelimited(text, rules);
    std::size_t length = 0;
    for (const auto& item : items) length += item.size();
    fuzz::Require(length <= text.size(), "items are made of the list's characters");
    SplitCommaText(text);
    return 0;
}

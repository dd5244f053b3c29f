/*
 * Splits text into items at a delimiter. The rules can also let a quote open an item, let blanks
 * separate items, and drop empty items. SplitCommaText applies this with a comma and a double
 * quote.
 */
#include "platform/core/DelimitedList.h"

#include "platform/core/QuotedText.h"

namespace tarnwick {

TStringList SplitDelimited(std::string_view text, const TDelimitedRules& rules)
{
    // A NUL ends the text, as it ends a C string.
    text = text.substr(0, text.find('\0'));
    TStringList items;
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (rules.BlanksSeparate && pos < text.size() && IsBlank(text[pos])) ++pos;
    };
    auto endsItem = [&](char c) { return c == rules.Delimiter || (rules.BlanksSeparate && IsBlank(c)); };
    skipBlanks();
    while (pos < text.size()) {
        // The quote opens an item only as its first character.
        if (text[pos] == rules.Quote) {
            // Text right after the closing quote that is not a delimiter starts another item.
            TQuotedText item = ReadQuotedText(text, pos, rules.Quote);
            pos = item.End;
            items.push_back(std::move(item.Text));
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && !endsItem(text[pos])) ++pos;
            // "a,,b" gives "a", "" and "b", because a delimiter ends an item of no characters.
            items.emplace_back(text.substr(start, pos - start));
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == rules.Delimiter) {
            // A trailing delimiter adds one last empty item: "a," gives "a" and "".
            if (pos + 1 == text.size()) items.emplace_back();
            ++pos;
            skipBlanks();
        }
    }
    // This also removes empty quoted items such as "".
    if (rules.SkipEmpty) std::erase_if(items, [](const std::string& item) { return item.empty(); });
    return items;
}

TStringList SplitCommaText(std::string_view text)
{
    return SplitDelimited(text, TDelimitedRules{.Delimiter = ',', .Quote = '"'});
}

} // namespace tarnwick

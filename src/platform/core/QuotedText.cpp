#include "platform/core/QuotedText.h"

namespace tarnwick {

// Copies the characters after the opening quote, turning each doubled closing quote into one,
// until a single closing quote: "'O''Brien' x" with open 0 gives O'Brien, End 10, Closed true.
TQuotedText ReadQuotedText(std::string_view text, std::size_t open, char close)
{
    TQuotedText quoted;
    std::size_t pos = open + 1;
    while (pos < text.size()) {
        if (text[pos] != close) {
            quoted.Text += text[pos++];
        } else if (pos + 1 < text.size() && text[pos + 1] == close) {
            quoted.Text += close;
            pos += 2;
        } else {
            quoted.End = pos + 1;
            quoted.Closed = true;
            return quoted;
        }
    }
    quoted.End = text.size();
    return quoted;
}

} // namespace tarnwick

#include "repair/TessalineXml.h"

#include "platform/core/Strings.h"
#include "repair/TextCleaning.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Every line cleaned and followed by CR LF; lines break at CR LF, a lone CR or a lone LF, and
// a break at the very end makes no empty last line.
std::string CleanLines(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size() + CRLF.size());
    // The next CR and LF, found with the library's search; a line that cleaning cannot
    // change is copied as it is.
    std::size_t cr = text.find('\r');
    std::size_t lf = text.find('\n');
    for (std::size_t start = 0; start < text.size();) {
        if (cr < start) cr = text.find('\r', start);
        if (lf < start) lf = text.find('\n', start);
        const std::size_t end = std::min({cr, lf, text.size()});
        const std::string_view line = text.substr(start, end - start);
        if (NeedsCleaning(line))
            cleaned += CleanText(line);
        else
            cleaned += line;
        cleaned += CRLF;
        start = end + (text.substr(end, 2) == CRLF ? 2 : 1);
    }
    return cleaned;
}

} // namespace

TTessalineXml::TTessalineXml(std::string_view text) { LoadText(text); }

void TTessalineXml::LoadText(std::string_view text) { document_.LoadXml(PrepareForLoad(CleanLines(text))); }

xml::TXmlNode TTessalineXml::SelectNode(std::string_view path)
{
    const xml::TXmlNode root = document_.DocumentElement();
    return path.empty() ? root : root.SelectSingleNode(path);
}

std::string TTessalineXml::GetAttribute(const xml::TXmlNode& node, std::string_view name,
                                        std::string_view defaultValue)
{
    return node.Attribute(name).value_or(std::string(defaultValue));
}

} // namespace tarnwick

#include "repair/TessalineXml.h"

#include "platform/core/Strings.h"
#include "repair/TextCleaning.h"

namespace tarnwick {

namespace {

// Every line cleaned and followed by CR LF; lines break at CR LF, a lone CR or a lone LF, and
// a break at the very end makes no empty last line.
std::string CleanLines(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size() + CRLF.size());
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        cleaned += CleanText(text.substr(start, end - start));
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

#include "repair/TessalineXml.h"

#include "platform/core/Strings.h"
#include "repair/TextCleaning.h"

namespace tarnwick {

TTessalineXml::TTessalineXml(std::string_view text) { LoadText(text); }

void TTessalineXml::LoadText(std::string_view text)
{
    TStringList lines = SplitLines(text);
    for (std::string& line : lines) line = CleanText(line);
    document_.LoadXml(PrepareForLoad(LinesText(lines)));
}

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

#pragma once

#include "platform/xml/XmlDocument.h"

#include <string>
#include <string_view>

namespace tarnwick {

// An XML document loaded from a text stored in a client database, cleaned of its encoding
// damage first. The DOM is handed the UTF-8 form of the cleaned text one character per byte,
// so the document's texts and GetXml hold non-ASCII characters in UTF-8 form; loading such
// a text again decodes them (CleanText).
class TTessalineXml {
public:
    explicit TTessalineXml(std::string_view text);

    // Cleans every line and then the whole text, and loads it. A text that does not parse
    // leaves a document without a document element; LoadError says why.
    void LoadText(std::string_view text);
    const std::string& LoadError() const { return document_.ParseError(); }

    // The document element for an empty path, else the first node the XPath expression
    // selects from it; none when nothing matches or the document is empty.
    xml::TXmlNode SelectNode(std::string_view path);
    // The document's text, one byte for each character the DOM holds: what was loaded,
    // less the nodes removed since.
    std::string GetXml() const { return document_.Xml(); }

    // The text of the node's attribute, or the default when it has none of that name.
    static std::string GetAttribute(const xml::TXmlNode& node, std::string_view name,
                                    std::string_view defaultValue = {});

private:
    xml::TXmlDocument document_;
};

} // namespace tarnwick

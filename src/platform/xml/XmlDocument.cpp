/*
 * Keeps a parsed pugixml tree alongside the exact bytes it was parsed from, and serialises by
 * copying those bytes minus the ranges of removed nodes rather than by printing the tree again.
 * TXmlNode wraps a raw pugixml node and a pointer back to its TXmlDocument. RemoveChild finds the
 * child's markup in the stored text through the parser's debug offset and the XmlMarkup helpers,
 * records that range with Cut, and only then detaches the node. LoadXml resets the text, cuts and
 * error together, so recorded ranges always refer to the text currently held.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/xml/XmlMarkup.h"

#include <algorithm>
#include <pugixml.hpp>

namespace tarnwick::xml {

namespace {

// Comments and processing instructions are nodes of the document, as in the DOM; text made
// only of whitespace is not.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                  pugi::parse_declaration | pugi::parse_doctype;

// Rewraps the raw pointer each TXmlNode stores; a null pointer gives pugixml's empty node, so the
// members below also answer on a default TXmlNode.
pugi::xml_node Node(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Concatenates text and CDATA children in document order, descending into elements; comments and
// processing instructions add nothing. Example: <a>x<!--c--><b>y</b>z</a> gives "xyz".
void AppendText(const pugi::xml_node& node, std::string& text)
{
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, text);
    }
}

// Where the node's markup starts in the loaded text: the parser reports where its name or
// value starts, which lies a fixed number of bytes into the markup.
std::size_t MarkupBegin(const pugi::xml_node& node)
{
    // A negative offset means the parser recorded no position, so no byte range can be worked out
    // and the removal fails instead.
    const std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0) throw EOleException("The node's place in the document is not known.");
    const auto at = static_cast<std::size_t>(offset);
    // Example: an element whose "<" is at byte 10 has its name at 11, so 11 - 1 = 10. Text nodes
    // have no leading markup and start where their value does.
    switch (node.type()) {
    case pugi::node_element:
        return at - 1; // "<"
    case pugi::node_pi:
    case pugi::node_declaration:
        return at - 2; // "<?"
    case pugi::node_comment:
        return at - 4; // "<!--"
    case pugi::node_cdata:
        return at - 9; // "<![CDATA["
    default:
        return at;
    }
}

} // namespace

bool TXmlNode::IsElement() const { return Node(node_).type() == pugi::node_element; }

std::string TXmlNode::Name() const { return Node(node_).name(); }

std::string TXmlNode::Text() const
{
    const pugi::xml_node node = Node(node_);
    std::string text;
    // Elements and the document gather all descendant text; text, CDATA, comment and
    // processing-instruction nodes give their own value.
    if (node.type() == pugi::node_element || node.type() == pugi::node_document)
        AppendText(node, text);
    else
        text = node.value();
    // Trims only the four XML whitespace characters. Example: "\n  abc \t" gives "abc"; for
    // all-whitespace text first reaches the end and last the beginning, so first < last fails and
    // the result is empty.
    const auto first = std::find_if_not(text.begin(), text.end(), IsXmlSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsXmlSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

std::vector<TXmlNode> TXmlNode::ChildNodes() const
{
    std::vector<TXmlNode> children;
    // Each child carries the same document pointer so it can be passed back to RemoveChild; the
    // vector is a copy, so removing children while looping over it does not disturb the loop.
    for (const pugi::xml_node& child : Node(node_).children())
        children.push_back(TXmlNode(document_, child.internal_object()));
    return children;
}

TXmlNode TXmlNode::SelectSingleNode(std::string_view xpath) const
{
    // A default node has no tree to query, so it answers none without compiling the expression.
    if (!node_) return {};
    try {
        // The expression is compiled on every call; a bad one surfaces as xpath_exception and is
        // turned into the EOleException callers expect, with the parser's reason and offset.
        const pugi::xpath_query query(std::string(xpath).c_str());
        const pugi::xml_node found = Node(node_).select_node(query).node();
        return found ? TXmlNode(document_, found.internal_object()) : TXmlNode();
    } catch (const pugi::xpath_exception& error) {
        throw EOleException(Format("The XPath expression %s is not valid: %s at offset %d",
                                   {xpath, error.result().description(), error.result().offset}));
    }
}

std::optional<std::string> TXmlNode::Attribute(std::string_view name) const
{
    // A missing attribute, or a default node, gives an empty attribute, reported as nothing rather
    // than as an empty string.
    const pugi::xml_attribute attribute = Node(node_).attribute(std::string(name).c_str());
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

void TXmlNode::RemoveChild(const TXmlNode& child)
{
    const pugi::xml_node parent = Node(node_);
    const pugi::xml_node removed = Node(child.node_);
    // Refuses a default node on either side and any node that is not a direct child, grandchildren
    // included.
    if (!parent || !removed || removed.parent() != parent)
        throw EOleException("The node to be removed is not a child of this node.");
    const std::string& text = document_->text_;
    // The range is recorded before remove_child, because the offset is read from the node itself.
    const std::size_t begin = MarkupBegin(removed);
    // Non-text nodes also take the whitespace that indents them, so no blank line is left.
    // Example: in "<a>\n  <b/></a>" removing b cuts bytes 3 to 10, leaving "<a></a>".
    const std::size_t start = removed.type() == pugi::node_pcdata ? begin : IndentationStart(text, begin);
    document_->Cut(start, MarkupEnd(text, begin));
    Node(node_).remove_child(removed);
}

TXmlDocument::TXmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

TXmlDocument::~TXmlDocument() = default;

bool TXmlDocument::LoadXml(std::string text)
{
    // Cuts from an earlier load refer to other bytes, so they go with the old text.
    text_ = std::move(text);
    cuts_.clear();
    parseError_.clear();
    // The parser reads the stored copy, so offsets it reports match text_, which RemoveChild and
    // Xml() measure against.
    const pugi::xml_parse_result result =
        document_->load_buffer(text_.data(), text_.size(), ParseOptions, pugi::encoding_utf8);
    if (result) return true;
    parseError_ = Format("%s at offset %d", {result.description(), static_cast<long long>(result.offset)});
    // On failure both tree and text are emptied: DocumentElement then gives none and Xml() an
    // empty string.
    document_->reset();
    text_.clear();
    return false;
}

TXmlNode TXmlDocument::DocumentElement()
{
    const pugi::xml_node element = document_->document_element();
    return element ? TXmlNode(this, element.internal_object()) : TXmlNode();
}

std::string TXmlDocument::Xml() const
{
    // Cuts are kept in removal order; sorting a copy by start puts them in byte order and leaves
    // the member untouched, so Xml() stays const.
    std::vector<std::pair<std::size_t, std::size_t>> cuts = cuts_;
    std::sort(cuts.begin(), cuts.end());
    std::string xml;
    xml.reserve(text_.size());
    std::size_t pos = 0;
    // pos is the first byte neither copied nor cut. A cut starting inside an earlier one copies
    // nothing and only extends pos. Example: 100 bytes with cuts (40,60) and (10,20) copy bytes
    // 0-10, 20-40 and 60-100.
    for (const auto& [begin, end] : cuts) {
        if (begin > pos) xml.append(text_, pos, begin - pos);
        pos = std::max(pos, end);
    }
    if (pos < text_.size()) xml.append(text_, pos);
    return xml;
}

void TXmlDocument::Cut(std::size_t begin, std::size_t end) { cuts_.emplace_back(begin, end); }

} // namespace tarnwick::xml

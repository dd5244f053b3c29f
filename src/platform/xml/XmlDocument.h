#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

// The XML DOM the repair operations work with. A document keeps the bytes it was loaded
// from and serialises as those bytes less the nodes removed since, so everything it was
// not asked to change comes back exactly as it was. Texts are the document's own bytes
// (UTF-8 in practice), with character and entity references read.
namespace tarnwick::xml {

class TXmlDocument;

// A node of a document, valid while its document lives and the node is in it; a default
// node is "none". Element, text, CDATA, comment and processing-instruction nodes are
// children; text made only of whitespace is not (the DOM does not keep it as a node).
class TXmlNode {
public:
    TXmlNode() = default;

    explicit operator bool() const { return node_ != nullptr; }
    bool IsElement() const;
    std::string Name() const;
    // The text of the node and of everything under it, whitespace around it dropped.
    std::string Text() const;
    std::vector<TXmlNode> ChildNodes() const;
    // The first node the XPath expression selects with this node as the context; none when
    // nothing matches. EOleException with the reason when the expression is not valid.
    TXmlNode SelectSingleNode(std::string_view xpath) const;
    // The value of the attribute, or nothing when the node has none of that name.
    std::optional<std::string> Attribute(std::string_view name) const;
    // Takes a child out of the document; EOleException when it is not a child of this node.
    void RemoveChild(const TXmlNode& child);

private:
    friend class TXmlDocument;
    TXmlNode(TXmlDocument* document, pugi::xml_node_struct* node) : document_(document), node_(node) {}

    TXmlDocument* document_ = nullptr;
    pugi::xml_node_struct* node_ = nullptr;
};

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Replaces the document by the one these bytes hold. False when they are not a
    // well-formed document: the document is then empty and ParseError says why.
    bool LoadXml(std::string text);
    // The parser's reason and the byte offset where it stopped; empty after a good load.
    const std::string& ParseError() const { return parseError_; }
    // None when the document is empty.
    TXmlNode DocumentElement();
    // The bytes loaded, without the markup of the removed nodes.
    std::string Xml() const;

private:
    friend class TXmlNode;
    void Cut(std::size_t begin, std::size_t end);

    std::unique_ptr<pugi::xml_document> document_;
    std::string text_;
    std::string parseError_;
    // Byte ranges of the removed nodes, in the order they were removed.
    std::vector<std::pair<std::size_t, std::size_t>> cuts_;
};

} // namespace tarnwick::xml

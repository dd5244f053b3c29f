/*
 * Checks that TXmlDocument keeps the exact bytes of the text it loaded, so that writing it back
 * changes nothing and removing a node changes only that node's markup. Head, First, Second, Third
 * and Tail join into one document whose Disposals element holds three Disposal children. The tests
 * load that text, reach nodes through DocumentElement and SelectSingleNode, and compare Xml() with
 * the joined fragments. Selection and removal errors surface as EOleException with a message. A
 * failed load reports through ParseError and leaves an empty document.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::xml::TXmlDocument;
using tarnwick::xml::TXmlNode;

namespace {

// Everything a serialiser might rewrite: declaration, comments, quotes, references, CDATA,
// empty elements, blanks inside tags, a ">" in an attribute, CR LF and LF.
const std::string Head = "<?xml version='1.0' encoding=\"UTF-8\"?>\r\n"
                         "<!-- capital gains -->\r\n"
                         "<CG  period='2019' >\r\n"
                         "  <Disposals>\r\n";
// First ends in CR LF. Its note attribute holds a bare '>', an entity and double quotes inside
// single quotes.
const std::string First =
    "    <Disposal id=\"D1\" note='a > b &amp; \"c\"'><Type>Shares</Type></Disposal>\r\n";
// Second ends in a bare LF. It nests a Disposal with id 'inner', has a blank before a closing '>',
// and holds a comment that looks like a start tag; none of these may be taken for a sibling of D2.
const std::string Second =
    "    <Disposal id=\"D2\"><Type/><Disposal id=\"inner\"></Disposal ><!-- <Disposal> --></Disposal>\n";
// The CDATA content looks like markup, and Text() must return it as plain text.
const std::string Third = "    <Disposal id=\"D3\"><Type><![CDATA[<Land>]]></Type></Disposal>\r\n";
// One text mixes raw UTF-8 bytes, a numeric character reference and entity escapes.
const std::string Tail = "  </Disposals>\r\n"
                         "  <Text>caf\xC3\xA9 &#233; &lt;1&gt;</Text>\r\n"
                         "</CG>\r\n";

// Lists each child's id, using '-' for a child without one, so that order and count can be
// compared in one step.
std::vector<std::string> Ids(const TXmlNode& disposals)
{
    std::vector<std::string> ids;
    for (const TXmlNode& child : disposals.ChildNodes()) ids.push_back(child.Attribute("id").value_or("-"));
    return ids;
}

} // namespace

TEST(XmlDocument, WritesBackExactlyTheBytesItLoaded)
{
    TXmlDocument document;
    ASSERT_TRUE(document.LoadXml(Head + First + Second + Third + Tail));
    EXPECT_EQ(document.ParseError(), "");
    // The whole text comes back unchanged, declaration, comments, quotes and line endings
    // included.
    EXPECT_EQ(document.Xml(), Head + First + Second + Third + Tail);
}

TEST(XmlDocument, ARemovedNodeTakesItsMarkupAndIndentationAndNothingElse)
{
    const std::string text = Head + First + Second + Third + Tail;
    // A removed node takes its indentation and the line break before it, while the line break
    // after it stays. Removing D2 leaves First's markup followed by Second's LF, and removing D3
    // leaves Second's markup followed by Third's CR LF.
    const struct {
        std::vector<std::string> Removed;
        std::string Expected;
    } cases[] = {
        {{"D1"}, Head + Second + Third + Tail},
        {{"D2"}, Head + First.substr(0, First.size() - 2) + "\n" + Third + Tail},
        {{"D3"}, Head + First + Second.substr(0, Second.size() - 1) + "\r\n" + Tail},
        {{"D1", "D2", "D3"}, Head + Tail},
        {{"D3", "D1"}, Head + Second.substr(0, Second.size() - 1) + "\r\n" + Tail},
    };
    for (const auto& [removed, expected] : cases) {
        TXmlDocument document;
        ASSERT_TRUE(document.LoadXml(text));
        TXmlNode disposals = document.DocumentElement().SelectSingleNode("Disposals");
        for (const std::string& id : removed)
            disposals.RemoveChild(disposals.SelectSingleNode("Disposal[@id=\"" + id + "\"]"));
        EXPECT_EQ(document.Xml(), expected) << removed.size() << " removed, first " << removed.front();
        // The child list shrinks in step with the text.
        EXPECT_EQ(Ids(disposals).size(), 3 - removed.size());
    }
}

TEST(XmlDocument, ReadsTextsAttributesAndChildrenAsTheDomDoes)
{
    TXmlDocument document;
    ASSERT_TRUE(document.LoadXml(Head + First + Second + Third + Tail));
    const TXmlNode root = document.DocumentElement();
    EXPECT_EQ(root.Name(), "CG");
    EXPECT_EQ(root.Attribute("period"), "2019");
    EXPECT_EQ(root.Attribute("missing"), std::nullopt);
    // Whitespace between elements is no node; comments are.
    const TXmlNode disposals = root.SelectSingleNode("Disposals");
    EXPECT_EQ(Ids(disposals), (std::vector<std::string>{"D1", "D2", "D3"}));
    // D2's children are the empty Type, the nested Disposal and the comment, in document order.
    const std::vector<TXmlNode> second = disposals.ChildNodes().at(1).ChildNodes();
    ASSERT_EQ(second.size(), 3u);
    // The comment is a non-element node, and its Text() is the content between its delimiters.
    EXPECT_FALSE(second[2].IsElement());
    EXPECT_EQ(second[2].Text(), "<Disposal>");

    // An unqualified path returns the first match, D1. Its attribute comes back with the entity
    // resolved and the quotes kept.
    EXPECT_EQ(disposals.SelectSingleNode("Disposal").Attribute("note"), "a > b & \"c\"");
    EXPECT_EQ(disposals.SelectSingleNode("Disposal[@id='D3']/Type").Text(), "<Land>");
    EXPECT_EQ(disposals.SelectSingleNode("Disposal[@id='D2']/Type").Text(), "");
    // The numeric reference decodes to the same UTF-8 bytes as the literal before it, and the
    // escaped brackets become plain characters.
    EXPECT_EQ(root.SelectSingleNode("Text").Text(), "caf\xC3\xA9 \xC3\xA9 <1>");
    EXPECT_FALSE(disposals.SelectSingleNode("Disposal[@id='D9']"));
    // Paths are relative to the node they are called on, and Disposal is not a direct child of the
    // root.
    EXPECT_FALSE(root.SelectSingleNode("Disposal"));
}

TEST(XmlDocument, RefusalsCarryAReadableReason)
{
    TXmlDocument document;
    ASSERT_TRUE(document.LoadXml(Head + First + Second + Third + Tail));
    TXmlNode disposals = document.DocumentElement().SelectSingleNode("Disposals");
    try {
        // The inner double quote ends the string literal early, so the parser meets 'b' at offset
        // 16 where it expects ']'.
        disposals.SelectSingleNode("Disposal[@id=\"a\"b\"]");
        FAIL() << "an expression that does not parse was evaluated";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), "The XPath expression Disposal[@id=\"a\"b\"] is not valid: Expected ']' "
                                   "to match an opening '[' at offset 16");
    }
    try {
        // Text is a child of the root, not of Disposals, so this removal is refused.
        disposals.RemoveChild(document.DocumentElement().SelectSingleNode("Text"));
        FAIL() << "a node that is not a child was removed";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), "The node to be removed is not a child of this node.");
    }
    // An empty TXmlNode is refused as well.
    EXPECT_THROW(disposals.RemoveChild(TXmlNode()), EOleException);
    // None of the refused calls altered the text.
    EXPECT_EQ(document.Xml(), Head + First + Second + Third + Tail);
}

TEST(XmlDocument, ATextThatIsNoDocumentLeavesAnEmptyOne)
{
    TXmlDocument document;
    ASSERT_TRUE(document.LoadXml("<a/>"));
    // Offset 8 is where the end tag's name 'a' stands while b is still open.
    EXPECT_FALSE(document.LoadXml("<a><b></a>"));
    EXPECT_EQ(document.ParseError(), "Start-end tags mismatch at offset 8");
    // The failed load discards the earlier document instead of keeping it. Selecting from the
    // empty root then yields an empty node and does not throw.
    EXPECT_FALSE(document.DocumentElement());
    EXPECT_FALSE(document.DocumentElement().SelectSingleNode("b"));
    EXPECT_EQ(document.Xml(), "");
    // An empty text also fails, at offset 0.
    EXPECT_FALSE(document.LoadXml(""));
    EXPECT_EQ(document.ParseError(), "No document element found at offset 0");
}

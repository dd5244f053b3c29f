/*
 * Tests TTessalineXml, which cleans a text line by line, parses it and serves nodes by path from
 * the document element. SelectNode returns a node that tests false when the path finds nothing.
 * GetXml gives back the cleaned text with CR LF line ends, or an empty string when parsing failed;
 * in that case LoadError holds the parser's message.
 */
#include "repair/TessalineXml.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// A Disposals nested in Summary comes first, so a path searched over the whole tree would find the
// wrong one. The Note and Cost lines carry damaged characters for the cleaning to repair.
const std::string Document = "<?xml version=\"1.0\"?>\r\n"
                             "<CapitalGains>\r\n"
                             "  <Summary><Disposals><Disposal id=\"nested\"/></Disposals></Summary>\r\n"
                             "  <Disposals>\r\n"
                             "    <Disposal id=\"D1\">\r\n"
                             "      <Note>\xC3\x82\xC2\xA3 5</Note>\r\n"
                             "      <Cost>&#163; 6 \x80 7?\x1A</Cost>\r\n"
                             "    </Disposal>\r\n"
                             "  </Disposals>\r\n"
                             "</CapitalGains>\r\n";

} // namespace

TEST(TessalineXml, TheDomSeesTheCleanedTextInUtf8Form)
{
    TTessalineXml xml(Document);
    // The Note's doubled encoding is undone to a single one.
    EXPECT_EQ(xml.SelectNode("Disposals/Disposal/Note").Text(), "\xC2\xA3 5");
    // The numeric entity becomes the character itself, the lone high byte is written out as EUR,
    // and the question mark and control byte pair is dropped.
    EXPECT_EQ(xml.SelectNode("Disposals/Disposal/Cost").Text(), "\xC2\xA3 6 EUR 7");
    EXPECT_EQ(xml.GetXml().find("&#163;"), std::string::npos);
    EXPECT_NE(xml.GetXml().find("<Cost>\xC2\xA3 6 EUR 7</Cost>"), std::string::npos);
}

TEST(TessalineXml, EveryLineIsCleanedAndEndsInCrLf)
{
    // One line in Windows-1252, one encoded twice: each is decoded as far as it goes.
    TTessalineXml xml("<a>\n<b>\xA3</b>\r<c>\xC3\x82\xC2\xA3</c>\n</a>");
    // A lone LF, a lone CR and a last line with no ending all come out as CR LF.
    EXPECT_EQ(xml.GetXml(), "<a>\r\n<b>\xC2\xA3</b>\r\n<c>\xC2\xA3</c>\r\n</a>\r\n");

    // What it writes back loads to the same text again.
    TTessalineXml again(xml.GetXml());
    // Loading the output again changes nothing.
    EXPECT_EQ(again.GetXml(), xml.GetXml());
}

TEST(TessalineXml, SelectsFromTheDocumentElement)
{
    TTessalineXml xml(Document);
    // An empty path gives the document element itself.
    EXPECT_EQ(xml.SelectNode("").Name(), "CapitalGains");
    const xml::TXmlNode disposals = xml.SelectNode("Disposals");
    ASSERT_TRUE(disposals);
    // The path starts at the document element, so it reaches the top-level Disposals with D1, not
    // the nested one.
    EXPECT_EQ(TTessalineXml::GetAttribute(disposals.ChildNodes().at(0), "id"), "D1");
    // A path that finds nothing gives a node that tests false.
    EXPECT_FALSE(xml.SelectNode("Gains"));
}

TEST(TessalineXml, AttributesFallBackToTheDefault)
{
    TTessalineXml xml("<a id=\"x &amp; y\"/>");
    const xml::TXmlNode root = xml.SelectNode("");
    // Attribute values come back with entities decoded.
    EXPECT_EQ(TTessalineXml::GetAttribute(root, "id", "none"), "x & y");
    EXPECT_EQ(TTessalineXml::GetAttribute(root, "type", "none"), "none");
    // Without a default, a missing attribute gives an empty string.
    EXPECT_EQ(TTessalineXml::GetAttribute(root, "type"), "");
}

TEST(TessalineXml, ATextThatDoesNotParseLeavesNoDocumentElement)
{
    // Mismatched tags, empty text and text with no markup all fail to load.
    for (const std::string text : {"<a><b></a>", "", "not xml"}) {
        TTessalineXml xml(text);
        EXPECT_FALSE(xml.LoadError().empty()) << text;
        EXPECT_FALSE(xml.SelectNode("")) << text;
        EXPECT_FALSE(xml.SelectNode("Disposals")) << text;
        EXPECT_EQ(xml.GetXml(), "") << text;
    }
    TTessalineXml xml("<a><b></a>");
    // Offset 8 is where the name of the closing tag </a> begins.
    EXPECT_EQ(xml.LoadError(), "Start-end tags mismatch at offset 8");
}

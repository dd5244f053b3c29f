// A document stored in a client database: cleaned of its encoding damage, loaded, searched
// and written back. A text that does not parse leaves an empty document, never a fault.
#include "FuzzSupport.h"
#include "repair/TessalineXml.h"
#include "repair/TextCleaning.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    const std::string cleaned = CleanText(text);
    std::string inPlace(text);
    CleanInPlace(inPlace);
    fuzz::Require(inPlace == cleaned, "cleaning in place gives the cleaned text");
    if (!NeedsCleaning(text)) fuzz::Require(cleaned == text, "a text that needs no cleaning stays as it is");
    PrepareForLoad(std::string(text));
    TTessalineXml document(text);
    const std::string written = document.GetXml();
    if (document.SelectNode("")) {
        for (const char* path : {"*", "//*[@Id]", "Disposals/Disposal", "//text()"})
            if (const auto node = document.SelectNode(path)) TTessalineXml::GetAttribute(node, "Id", "none");
    } else {
        fuzz::Require(!document.LoadError().empty(), "a document that did not load says why");
    }
    TTessalineXml again(written);
    return 0;
}

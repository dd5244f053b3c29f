// The code-page conversions: Windows-1252 text goes to Unicode and back unchanged, and any
// UTF-8 or UTF-16 comes back as Windows-1252 without fault.
#include "FuzzSupport.h"
#include "platform/core/CodePage.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::Require(AnsiFromUtf8(Utf8FromAnsi(text)) == text, "Windows-1252 round trip through UTF-8");
    fuzz::Require(AnsiFromUtf16(Utf16FromAnsi(text)) == text, "Windows-1252 round trip through UTF-16");
    const std::string ansi = AnsiFromUtf8(text);
    if (IsValidUtf8(text)) fuzz::Require(ansi.size() <= text.size(), "one byte per character");
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    fuzz::Require(AnsiFromUtf16(units).size() <= units.size(), "at most one byte per UTF-16 unit");
    for (std::uint8_t byte : text)
        fuzz::Require(AnsiOfCodePoint(CodePointOfAnsi(static_cast<char>(byte))) == static_cast<char>(byte),
                      "each byte's code point maps back");
    return 0;
}

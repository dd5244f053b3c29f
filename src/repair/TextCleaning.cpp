#include "repair/TextCleaning.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr std::string_view PoundReference = "&#163;";
constexpr std::string_view PoundSign = "\xA3";
constexpr std::string_view EuroSign = "\x80";
// A character lost in a failed conversion: a question mark and SUB.
constexpr std::string_view LostCharacter = "\x3F\x1A";

bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

} // namespace

void CleanInPlace(std::string& clean)
{
    // Decoding leaves ASCII as it is and shortens every other valid UTF-8 text, so it is
    // repeated until the text is ASCII or no longer valid UTF-8.
    while (std::any_of(clean.begin(), clean.end(), IsNonAscii) && IsValidUtf8(clean))
        clean = AnsiFromUtf8(clean);
    if (FindText(clean, PoundReference) != std::string::npos)
        clean = ReplaceText(clean, PoundReference, PoundSign);
    if (clean.find(LostCharacter) != std::string::npos) clean = ReplaceAll(clean, LostCharacter, "");
}

std::string CleanText(std::string_view text)
{
    std::string clean(text);
    CleanInPlace(clean);
    return clean;
}

bool NeedsCleaning(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return IsNonAscii(c) || c == '&' || c == '?'; });
}

std::string PrepareForLoad(std::string text)
{
    CleanInPlace(text);
    if (text.find(EuroSign) != std::string::npos) text = ReplaceAll(text, EuroSign, "EUR");
    return Utf8FromAnsi(text);
}

} // namespace tarnwick

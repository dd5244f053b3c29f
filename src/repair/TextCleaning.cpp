#include "repair/TextCleaning.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

namespace tarnwick {

namespace {

constexpr std::string_view PoundReference = "&#163;";
constexpr std::string_view PoundSign = "\xA3";
constexpr std::string_view EuroSign = "\x80";
// A character lost in a failed conversion: a question mark and SUB.
constexpr std::string_view LostCharacter = "\x3F\x1A";

} // namespace

std::string CleanText(std::string_view text)
{
    std::string clean(text);
    while (IsValidUtf8(clean)) {
        std::string decoded = AnsiFromUtf8(clean);
        if (decoded == clean) break;
        clean = std::move(decoded);
    }
    return ReplaceAll(ReplaceText(clean, PoundReference, PoundSign), LostCharacter, "");
}

std::string PrepareForLoad(std::string_view text)
{
    return Utf8FromAnsi(ReplaceAll(CleanText(text), EuroSign, "EUR"));
}

} // namespace tarnwick

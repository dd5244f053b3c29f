#include "repair/TextCleaning.h"

#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

const std::string Pound = "\xA3";
const std::string EAcute = "\xE9";

} // namespace

TEST(TextCleaning, UndoesTheDamageAndLeavesSoundTextAlone)
{
    const std::string once = Utf8FromAnsi(Pound + " 5");
    const std::string twice = Utf8FromAnsi(once);
    const std::string thrice = Utf8FromAnsi(twice);
    const std::pair<std::string, std::string> cases[] = {
        {once, Pound + " 5"},
        {twice, Pound + " 5"},
        {thrice, Pound + " 5"},
        {Pound + " 5 " + EAcute + "t" + EAcute, Pound + " 5 " + EAcute + "t" + EAcute}, // plain Windows-1252
        {Pound + " and " + once, Pound + " and " + once}, // not UTF-8 as a whole: left alone
        {"\xE2\x82\xAC", "\x80"},                         // the euro sign in UTF-8
        {"\xE2\x86\x92", "?"},                            // a character the code page lacks
        {"5 &#163; or &#163;", "5 " + Pound + " or " + Pound},
        {"a?\x1A-b?\x1A", "a-b"},     // lost characters
        {"Why? \x1A?", "Why? \x1A?"}, // a question mark alone stays
        {"??\x1A\x1A", "?\x1A"},      // one pass: no new pair is looked for
        {"", ""},
    };
    for (const auto& [text, clean] : cases) {
        EXPECT_EQ(CleanText(text), clean) << text;
        // Lines the quick test passes over are copied as they are: none of them may be one
        // that cleaning changes.
        if (clean != text) {
            EXPECT_TRUE(NeedsCleaning(text)) << text;
        }
    }
    EXPECT_FALSE(NeedsCleaning("    <Proceeds>1,250.00</Proceeds>"));
}

TEST(TextCleaning, PreparationWritesTheEuroOutAndEncodesAsUtf8)
{
    EXPECT_EQ(PrepareForLoad("\x80 5 " + Pound), "EUR 5 \xC2\xA3");
    EXPECT_EQ(PrepareForLoad("\xE2\x82\xAC 5"), "EUR 5");
    EXPECT_EQ(PrepareForLoad("&#163;?\x1A"), "\xC2\xA3");
}

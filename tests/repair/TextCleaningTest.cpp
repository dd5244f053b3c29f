#include "repair/TextCleaning.h"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(TextCleaning, UndoesTheDamageAndLeavesSoundTextAlone)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\xC2\xA3"
         "5",
         "\xA3"
         "5"}, // a pound sign encoded once
        {"\xC3\x82\xC2\xA3"
         "5",
         "\xA3"
         "5"},                                        // ... twice
        {"\xC3\x83\xC2\x82\xC3\x82\xC2\xA3", "\xA3"}, // ... three times
        {"\xA3"
         "5 \xE9t\xE9",
         "\xA3"
         "5 \xE9t\xE9"},                            // plain Windows-1252
        {"\xA3 and \xC2\xA3", "\xA3 and \xC2\xA3"}, // not UTF-8 as a whole: left alone
        {"\xE2\x82\xAC", "\x80"},                   // the euro sign in UTF-8
        {"\xE2\x86\x92", "?"},                      // not in the code page
        {"5 &#163; or &#163;", "5 \xA3 or \xA3"},   // the pound sign's reference
        {"a?\x1A"
         "b?\x1A",
         "ab"},                       // lost characters
        {"Why? \x1A?", "Why? \x1A?"}, // a question mark alone stays
        {"??\x1A\x1A", "?\x1A"},      // one pass: no new pair is looked for
        {"", ""},
    };
    for (const auto& [text, clean] : cases) EXPECT_EQ(CleanText(text), clean) << text;
}

TEST(TextCleaning, PreparationWritesTheEuroOutAndEncodesAsUtf8)
{
    EXPECT_EQ(PrepareForLoad("\x80 5 \xA3"), "EUR 5 \xC2\xA3");
    EXPECT_EQ(PrepareForLoad("\xE2\x82\xAC 5"), "EUR 5");
    EXPECT_EQ(PrepareForLoad("&#163;?\x1A"), "\xC2\xA3");
}

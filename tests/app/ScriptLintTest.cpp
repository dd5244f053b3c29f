/*
 * Tests the script linter's three checks and the edit distance behind one of them. Batch
 * separators are weighed by how the script is sent. Bracketed words are weighed against the known
 * directives and any the caller adds. Prompts are checked for placeholders that never occur. Each
 * check returns TLintNote values holding a warning flag, a one-based line and a text; WarnedLines
 * reduces them to the warned lines, so expectations are plain lists.
 */
#include "app/ScriptLint.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Keeps the lines of warning notes only, in the order the notes come, so information notes
// (Warning false) drop out.
std::vector<int> WarnedLines(const std::vector<TLintNote>& notes)
{
    std::vector<int> lines;
    for (const TLintNote& note : notes)
        if (note.Warning) lines.push_back(note.Line);
    return lines;
}

TEST(ScriptLintTest, LinesThatLookLikeBatchSeparators)
{
    const TStringList lines = {"GO",   " GO",       "go",  "Go 5",   "GO;",
                               "GO ;", "GOTO done", "GO5", "\tgo  ", "PRINT 'GO'"};
    // Per dataset only a line that is exactly GO separates batches.
    EXPECT_EQ(WarnedLines(LintBatchSeparators(lines, TScriptSending::PerDataset)),
              (std::vector<int>{2, 3, 4, 5, 6, 9}));
    // As one batch, the server receives every one of them, the exact GO too.
    EXPECT_EQ(WarnedLines(LintBatchSeparators(lines, TScriptSending::WholeScript)),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 9}));
    // An export warns of seven lines, as many as the whole-script case, while NotSent yields no
    // notes at all.
    EXPECT_EQ(WarnedLines(LintBatchSeparators(lines, TScriptSending::Export)).size(), 7u);
    EXPECT_TRUE(LintBatchSeparators(lines, TScriptSending::NotSent).empty());

    // A lone lower-case go shows the full wording of the separator note.
    const auto notes = LintBatchSeparators({"go"}, TScriptSending::PerDataset);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Text,
              "\"go\" is not a batch separator (only a line that is exactly GO is): it is sent to "
              "the server inside its batch.");
}

TEST(ScriptLintTest, BracketedWordsThatLookLikeDirectives)
{
    const TStringList lines = {
        "PRINT '[nobackup]'",                      // 1: another letter case
        "PRINT '[NOBACKUPS]'",                     // 2: one character off
        "-- [FULL_VERSION_UPDATE] 28.1.16.9999",   // 3: two characters off, in a comment
        "PRINT '[SHOW] Done.'",                    // 4: no likeness: information
        "UPDATE [Title] SET [Desc] = '[TITLE] x'", // 5: names of the server, then a real directive
        "PRINT '[Version] and [NOBACKUP]'",        // 6: directives
        "PRINT '[RESTRICTED-VERSIONS] = 28.1.0'",  // 7: needs "=" right after it
        "PRINT '[RESTRICTED-VERSIONS]=28.1.0'",    // 8: a directive
        "/* [TITEL]",                              // 9: swapped letters, in a block comment
        "   [Desk] */ SELECT [nobackup] FROM T",   // 10: the comment goes on; then SQL
        "PRINT 'It''s [TABLE] time'",              // 11: two off a short word: information
        "PRINT '[REPLACEEUROS]'",                  // 12: near a directive given by the caller
    };
    const auto notes = LintBracketedWords(lines, {"[REPLACEEURO]"});
    EXPECT_EQ(WarnedLines(notes), (std::vector<int>{1, 2, 3, 7, 9, 10, 12}));
    std::vector<int> informed;
    for (const TLintNote& note : notes)
        if (!note.Warning) informed.push_back(note.Line);
    EXPECT_EQ(informed, (std::vector<int>{4, 11}));

    EXPECT_EQ(notes[0].Text, "\"[nobackup]\" is not the directive [NOBACKUP]: the scan reads directives in "
                             "capitals only and passes it by.");
    EXPECT_EQ(notes[1].Text, "\"[NOBACKUPS]\" looks like the directive [NOBACKUP] but is not one: the scan "
                             "passes it by.");
    EXPECT_EQ(notes[2].Text,
              "\"[FULL_VERSION_UPDATE]\" looks like the directive [FULL-VERSION-UPDATE] but is "
              "not one: the scan passes it by.");
    EXPECT_EQ(notes[3].Text, "\"[SHOW]\" is no directive: the scan passes it by.");
    EXPECT_EQ(notes[4].Text,
              "\"[RESTRICTED-VERSIONS]\" is the directive [RESTRICTED-VERSIONS]= only with \"=\" "
              "right after it: the scan passes it by.");
}

// TITEL to TITLE costs one because a swap of neighbours counts as a single edit; with
// substitutions alone it would cost two.
TEST(ScriptLintTest, EditDistanceCountsSwapsAsOne)
{
    EXPECT_EQ(EditDistance("NOBACKUPS", "NOBACKUP"), 1);
    EXPECT_EQ(EditDistance("TITEL", "TITLE"), 1);
    EXPECT_EQ(EditDistance("FULL_VERSION_UPDATE", "FULL-VERSION-UPDATE"), 2);
    // No letter of SHOW matches DESC at the same place, so all four are substitutions.
    EXPECT_EQ(EditDistance("SHOW", "DESC"), 4);
    EXPECT_EQ(EditDistance("", "ABC"), 3);
    EXPECT_EQ(EditDistance("DESC", "DESC"), 0);
}

TEST(ScriptLintTest, PromptsWhosePlaceholderNeverOccurs)
{
    const TStringList original = {"PRINT '[PROMPT] |##YEAR##|;|Year|;|Enter the year|;|2025|'",
                                  "PRINT '[PROMPT] |##WHO##|;|Who|;|Enter your name|;||'",
                                  "SELECT '##year##'"};
    const TStringList scanned = {"", "", "SELECT '##year##'"};
    const std::vector<TPrompt> prompts = {{"##YEAR##", "Year", "Enter the year", "2025"},
                                          {"##WHO##", "Who", "Enter your name", ""}};
    const auto notes = LintPrompts(prompts, scanned, original);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (TLintNote{true, 2,
                                   "The placeholder \"##WHO##\" of the prompt \"Who\" does not occur in the "
                                   "script: its answer replaces nothing."}));
}

} // namespace
} // namespace tarnwick

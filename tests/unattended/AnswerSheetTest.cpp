/*
 * Checks how an answer sheet splits text into numbered answers, one per line, whether the text is
 * given directly or read from a file. Next hands answers out in order until none are left or the
 * sheet is closed. Unused counts the answers not yet handed out.
 */
#include "unattended/AnswerSheet.h"
#include "platform/core/Exceptions.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarnwick::unattended {
namespace {

TEST(AnswerSheetTest, OneAnswerALineWithItsLineNumber)
{
    // A CR before the break is no part of the answer; an empty line is an answer (an empty
    // text); the break after the last line makes no further answer.
    TAnswerSheet sheet("Yes\r\n\nC:\\out file.csv\n");
    // Three answers: the final break ends the third line rather than starting a fourth.
    EXPECT_EQ(sheet.Unused(), 3u);
    const auto first = sheet.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Line, 1);
    EXPECT_EQ(first->Text, "Yes");
    // The empty second line is handed out as an empty answer, not skipped.
    EXPECT_EQ(sheet.Next()->Text, "");
    const auto third = sheet.Next();
    EXPECT_EQ(third->Line, 3);
    EXPECT_EQ(third->Text, "C:\\out file.csv");
    EXPECT_FALSE(sheet.Next());
    EXPECT_EQ(sheet.Unused(), 0u);
}

TEST(AnswerSheetTest, TheByteOrderMarkOfAFileSavedByNotepadIsNoPartOfTheFirstAnswer)
{
    // The leading bytes are dropped from the first answer only, and the CR LF breaks are split as
    // before.
    TAnswerSheet sheet("\xEF\xBB\xBFYes\r\nNo\r\n");
    EXPECT_EQ(sheet.Next()->Text, "Yes");
    EXPECT_EQ(sheet.Next()->Text, "No");
    EXPECT_FALSE(sheet.Next());
}

TEST(AnswerSheetTest, AClosedSheetGivesNoMoreAnswers)
{
    TAnswerSheet sheet("Yes\nNo\nCancel");
    sheet.Next();
    sheet.Close();
    EXPECT_FALSE(sheet.Next());
    // After one answer is taken, closing leaves two unused. NextLine stays at 2, the line the next
    // answer would have come from.
    EXPECT_EQ(sheet.Unused(), 2u);
    EXPECT_EQ(sheet.NextLine(), 2);
}

TEST(AnswerSheetTest, ReadsAFileAndRefusesOneThatCannotBeRead)
{
    test::TempFolder folder;
    const auto file = folder.Path() / "answers.txt";
    std::ofstream(file) << "No\nNo\n";
    TAnswerSheet sheet = TAnswerSheet::FromFile(file);
    EXPECT_EQ(sheet.Unused(), 2u);
    std::ofstream(folder.Path() / "empty.txt");
    // An empty file is a sheet with no answers, not an error.
    EXPECT_EQ(TAnswerSheet::FromFile(folder.Path() / "empty.txt").Unused(), 0u);

    EXPECT_THROW(TAnswerSheet::FromFile(folder.Path() / "missing.txt"), EInOutError);
    // A directory cannot be read as a file, so it fails with the same error as a missing file.
    EXPECT_THROW(TAnswerSheet::FromFile(folder.Path()), EInOutError);
}

} // namespace
} // namespace tarnwick::unattended

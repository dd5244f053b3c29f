/*
 * Runs the common dialog wrappers against the scripted toolkit, which records each box and answers
 * it from a script. The tests cover ampersand escaping, the kind, caption and buttons each wrapper
 * sets, the Help button that a help context adds, and how the cursor is switched and restored
 * around a box. They also cover the scripted toolkit's own failures for unscripted questions,
 * leftover answers and answers of the wrong kind.
 */
#include "app/CommonDialogs.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Toolkit.h"
#include "support/platform/ScopedService.h"
#include "support/platform/ScriptedToolkit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::ScopedScriptedToolkit;
using ui::TCursor;
using ui::TMsgDlgBtn;

TEST(EscapeAmpersandsTest, DoublesEverySingleAmpersand)
{
    // A single & is doubled while an existing && pair stays as it is. "&&&" keeps its first pair
    // and doubles the last one, giving "&&&&".
    const std::pair<const char*, const char*> cases[] = {
        {"a&b", "a&&b"},   {"a&&b", "a&&b"}, {"&&&", "&&&&"},  {"&", "&&"},
        {"end&", "end&&"}, {"", ""},         {"none", "none"}, {"&a&", "&&a&&"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(EscapeAmpersands(text), expected) << text;
}

// One row per wrapper: the function that shows the box, and the box the toolkit should record for
// it.
struct TWrapperCase {
    const char* Name;
    TModalResult (*Show)(std::string_view);
    ui::TMsgDlgType Kind;
    const char* Caption;
    TMsgDlgButtons Buttons;
};

// ShowErrorBox can also take a help context, so it is wrapped here to fit the one-argument Show
// pointer.
TModalResult ErrorBox(std::string_view text) { return ShowErrorBox(text); }

TEST(CommonDialogsTest, WrappersFixKindCaptionAndButtons)
{
    const TWrapperCase cases[] = {
        {"ShowErrorBox", ErrorBox, ui::TMsgDlgType::mtError, "Error", {TMsgDlgBtn::mbOK}},
        {"ShowInfoBox", ShowInfoBox, ui::TMsgDlgType::mtInformation, "Information", {TMsgDlgBtn::mbOK}},
        {"ShowWarningBox", ShowWarningBox, ui::TMsgDlgType::mtWarning, "Warning", {TMsgDlgBtn::mbOK}},
        {"AskYesNo",
         AskYesNo,
         ui::TMsgDlgType::mtConfirmation,
         "Confirm",
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}},
        {"AskYesNoCancel",
         AskYesNoCancel,
         ui::TMsgDlgType::mtConfirmation,
         "Confirm",
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}},
    };
    for (const TWrapperCase& c : cases) {
        // A fresh toolkit for each case, so Boxes holds only this case's box.
        ScopedScriptedToolkit toolkit;
        // Only boxes that offer No get a scripted answer. OK-only boxes must return mrOk without
        // taking one, and a scripted answer left unused would fail the test, as the last test
        // shows.
        if (c.Buttons.Contains(TMsgDlgBtn::mbNo)) toolkit->Answer(ui::mrNo);
        const TModalResult result = c.Show("Tom & Jerry");
        EXPECT_EQ(result, c.Buttons.Contains(TMsgDlgBtn::mbNo) ? ui::mrNo : ui::mrOk) << c.Name;
        ASSERT_EQ(toolkit->Boxes().size(), 1u) << c.Name;
        const test::TRecordedDialog box = toolkit->Boxes()[0];
        EXPECT_EQ(box.Kind, c.Kind) << c.Name;
        EXPECT_EQ(box.Caption, c.Caption) << c.Name;
        // The text arrives escaped, so every wrapper passes it through the same doubling that
        // EscapeAmpersands does.
        EXPECT_EQ(box.Text, "Tom && Jerry") << c.Name;
        EXPECT_EQ(box.Buttons, c.Buttons) << c.Name;
        EXPECT_EQ(box.HelpContext, 0) << c.Name;
    }
}

TEST(CommonDialogsTest, HelpContextAddsTheHelpButton)
{
    ScopedScriptedToolkit toolkit;
    ShowErrorBox("Failed", 1200);
    const test::TRecordedDialog box = toolkit->Boxes().at(0);
    EXPECT_EQ(box.Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}));
    EXPECT_EQ(box.HelpContext, 1200);
}

TEST(CommonDialogsTest, MessageBoxShowsTheArrowAndRestoresTheCursor)
{
    ScopedScriptedToolkit toolkit;
    toolkit->SetCursor(TCursor::crHourGlass);
    toolkit->Answer(ui::mrYes);
    EXPECT_EQ(AskYesNo("Continue?"), ui::mrYes);
    EXPECT_EQ(toolkit->Cursor(), TCursor::crHourGlass);
    // The trace shows the test's own hourglass, the switch to the arrow for the box, the box
    // itself, and then the hourglass restored.
    const TStringList expected = {"Cursor crHourGlass", "Cursor crDefault", "Box Confirm: Continue?",
                                  "Cursor crHourGlass"};
    EXPECT_EQ(toolkit->Trace(), expected);
}

// A toolkit whose box throws, to check that the cursor is restored on the error path too.
class FailingBoxToolkit : public test::ScriptedToolkit {
public:
    ui::TModalResult MessageBox(const ui::TMessageBoxRequest&) override
    {
        throw EInvalidOperation("no display");
    }
};

TEST(CommonDialogsTest, CursorComesBackWhenTheDialogFails)
{
    auto toolkit = std::make_shared<FailingBoxToolkit>();
    // The failing toolkit is installed through SetToolkit for this scope only.
    const test::TScopedService<&ui::SetToolkit> failing(toolkit);
    toolkit->SetCursor(TCursor::crAppStart);
    EXPECT_THROW(ShowWarningBox("x"), EInvalidOperation);
    EXPECT_EQ(toolkit->Cursor(), TCursor::crAppStart);
}

TEST(CommonDialogsTest, AskYesNoCancelLeavesTheCursorAlone)
{
    ScopedScriptedToolkit toolkit;
    toolkit->SetCursor(TCursor::crHourGlass);
    toolkit->Answer(ui::mrCancel);
    EXPECT_EQ(AskYesNoCancel("Save?"), ui::mrCancel);
    // Only the test's own cursor change is recorded, so AskYesNoCancel switches no cursor, unlike
    // AskYesNo.
    EXPECT_EQ(toolkit->CursorChanges(), (std::vector<TCursor>{TCursor::crHourGlass}));
}

TEST(ScriptedToolkitTest, FailsOnAnUnexpectedQuestionAndOnLeftoverAnswers)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedScriptedToolkit toolkit;
            EXPECT_EQ(AskYesNo("Unscripted?"), ui::mrNo); // Escape's answer stands in
        },
        "Unexpected message box: Unscripted?");
    // An answer that is scripted but never taken is reported when the toolkit leaves scope.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedScriptedToolkit toolkit;
            toolkit->Answer(ui::mrYes);
        },
        "never asked for");
    // The answer at the head of the script is an input answer, which does not fit a message box.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedScriptedToolkit toolkit;
            toolkit->AnswerInput("2026");
            AskYesNo("Wrong kind?");
        },
        "where a input box was scripted");
}

} // namespace
} // namespace tarnwick

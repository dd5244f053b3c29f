#include "app/ScriptExecution.h"
#include "app/UpgradeForm.h"
#include "platform/os/Resource.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"
#include "unattended/UnattendedToolkit.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarnwick::unattended {
namespace {

// The utility window on a simulated suite, with the unattended toolkit standing in for the
// person and the screen; the program carries the script the test gives it.
class UnattendedWindowTest : public ::testing::Test {
protected:
    void UseScript(const TStringList& lines)
    {
        auto resources = std::make_shared<os::TMemoryResources>();
        resources->Entries["SQLSCRIPT"] = LinesText(lines);
        os::SetRawResources(resources);
    }

    // The program's run: the window shown, then the event loop until it closes.
    void RunProgram()
    {
        TUpgradeForm form;
        form.Window().Show();
        toolkit_->RunEventLoop();
    }

    // The program is named as the build names it, which exempts it from the registered versions.
    UnattendedWindowTest() { suite.UseProgram({.OriginalFilename = "Tarnwick.exe"}); }

    test::SimulatedSuite suite;
    std::ostringstream out;
    std::ostringstream errors;
    const std::shared_ptr<TUnattendedToolkit> toolkit_ =
        std::make_shared<TUnattendedToolkit>(TAnswerSheet(), out, errors);

private:
    test::TScopedService<&ui::SetToolkit> inPlace_{toolkit_};
    test::TScopedService<&os::SetRawResources> resources_{nullptr};
};

TEST_F(UnattendedWindowTest, TheWindowStartsRunIsPressedAndTheWindowCloses)
{
    UseScript({"PRINT '[TITLE] Demo update'", "PRINT '[DESC] Adds the demo rows.'", "PRINT '[NOBACKUP]'",
               "SELECT 1"});
    RunProgram();

    TStringList expected = InitialMessageLines();
    expected.insert(expected.end(), {"Adds the demo rows.", "----",
                                     "Checking software version and whether any users are in the software...",
                                     "", "Running Script...", "", "", std::string(ScriptCompletedLine)});
    EXPECT_EQ(SplitLines(out.str()), expected);
    EXPECT_TRUE(toolkit_->RunPressed());
    EXPECT_TRUE(toolkit_->Terminated());
    ASSERT_TRUE(toolkit_->Window());
    EXPECT_TRUE(toolkit_->Window()->Closed);
    EXPECT_EQ(toolkit_->Window()->Caption, " Demo update");
    EXPECT_EQ(toolkit_->Window()->Lines.back(), ScriptCompletedLine);
    EXPECT_EQ(toolkit_->Window()->CloseCaption, "Finish");
    EXPECT_FALSE(toolkit_->ErrorEscaped());
}

TEST_F(UnattendedWindowTest, AScriptThatCannotBePreparedIsNeverRun)
{
    UseScript({"PRINT '[PROMPT] |##A##|;|Caption|'"});
    RunProgram();

    EXPECT_NE(out.str().find("----\nThere was an error preparing the script.\n"), std::string::npos)
        << out.str();
    EXPECT_FALSE(toolkit_->RunPressed());
    EXPECT_TRUE(toolkit_->Window()->Closed);
}

// A window whose Run handler fails with an error nobody catches.
class TFailingRun : public ui::IUtilityWindowEvents {
public:
    void FormShow() override { Window->SetButtonEnabled(ui::TWindowButton::btnUpdate, true); }
    void btnUpdateClick() override { throw Exception("The server went away."); }
    void btnCloseClick() override { Window->Close(); }
    void FormKeyPress(char) override {}
    std::unique_ptr<ui::IUtilityWindow> Window;
};

TEST_F(UnattendedWindowTest, AnErrorEscapingAHandlerIsNotedAndHandedOn)
{
    ui::Toolkit().SetApplicationTitle("Vexholm Taxation Utility");
    TFailingRun form;
    form.Window = toolkit_->NewUtilityWindow(form);
    form.Window->Show();
    toolkit_->RunEventLoop();

    EXPECT_TRUE(toolkit_->ErrorEscaped());
    EXPECT_TRUE(toolkit_->Window()->Closed);
    EXPECT_EQ(out.str(), "== Error box \"Vexholm Taxation Utility\" [OK]\nThe server went away.\n> OK\n");
}

} // namespace
} // namespace tarnwick::unattended

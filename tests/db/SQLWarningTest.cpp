/*
 * Shows the SQL warning dialog through the scripted toolkit, which runs a handler while the dialog
 * is modal. The handler records the detail button caption, the details visibility and the client
 * height three times, clicking Details between samples, so both directions of the toggle are
 * checked.
 */
#include "db/SQLWarning.h"
#include "db/HelpCentre.h"
#include "support/platform/ScriptedToolkit.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::ScriptedToolkit;

TEST(SQLWarningTest, ShowsTheTextCollapsedAndTogglesTheDetails)
{
    test::ScopedScriptedToolkit toolkit;
    std::vector<std::tuple<std::string, bool, int>> seen;
    toolkit->OnSQLWarningShown([&](test::TScriptedSQLWarningState& state) {
        for (int i = 0; i < 3; ++i) {
            seen.emplace_back(state.DetailButtonCaption, state.DetailsVisible, state.ClientHeight);
            state.Events->btnDetailClick();
        }
    });
    // The CRLF-separated text is split into separate detail lines.
    ShowSQLWarning("Login failed for user 'TaxSoft'.\r\nSecond line");

    ASSERT_EQ(toolkit->Dialogs().size(), 1u);
    EXPECT_EQ(toolkit->SQLWarning()->ErrorDetailLines,
              (TStringList{"Login failed for user 'TaxSoft'.", "Second line"}));
    EXPECT_EQ(toolkit->SQLWarning()->ShowModalCalls, 1);
    // Collapsed, the dialog holds the top and button panels; expanded, its height is three top
    // panels.
    const int collapsed = ScriptedToolkit::TopPanelHeight + ScriptedToolkit::ButtonPanelHeight;
    const int expanded = 3 * ScriptedToolkit::TopPanelHeight;
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, bool, int>>{
                        {"&Details >>", false, collapsed},
                        {"&Details <<", true, expanded},
                        {"&Details >>", false, collapsed},
                    }));
    EXPECT_EQ(toolkit->SQLWarning()->HelpCentreURL, SQLConnectionHelpURL);
    EXPECT_EQ(toolkit->SQLWarning()->ContactURL, ContactUsURL);
}

} // namespace
} // namespace tarnwick

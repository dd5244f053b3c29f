/*
 * Tests the clickable link label: its default look and address, how caption and hint follow a new
 * address, and which mouse buttons open or copy the link. The scripted toolkit records opened
 * addresses and clipboard text, so the clicks can be checked without a browser or a system
 * clipboard.
 */
#include "gui/URLLabel.h"
#include "support/platform/ScriptedToolkit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(URLLabelTest, StartsAtTheHelpCentreBlueAndUnderlinedWithTheHandCursor)
{
    gui::TURLLabel label;
    EXPECT_EQ(label.Caption(), gui::DefaultHelpCentreURL);
    EXPECT_EQ(label.URL(), gui::DefaultHelpCentreURL);
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

// The caption follows SetURL only while it still equals the address; after SetCaption it stays
// put. An own hint survives setting the same address again, but a different address rebuilds the
// hint from the address plus the copy note.
TEST(URLLabelTest, CaptionFollowsTheAddressOnlyWhileItShowsIt)
{
    gui::TURLLabel label;
    label.SetURL("https://help.vexholm.example.com/a");
    EXPECT_EQ(label.Caption(), "https://help.vexholm.example.com/a");
    EXPECT_EQ(label.Hint(), "https://help.vexholm.example.com/a (Right click to copy this link.)");

    label.SetCaption("Help Centre");
    label.SetHint("own hint");
    label.SetURL("https://help.vexholm.example.com/a");
    EXPECT_EQ(label.Hint(), "own hint");
    label.SetURL("https://help.vexholm.example.com/b");
    EXPECT_EQ(label.Caption(), "Help Centre");
    EXPECT_EQ(label.URL(), "https://help.vexholm.example.com/b");
    EXPECT_EQ(label.Hint(), "https://help.vexholm.example.com/b (Right click to copy this link.)");
}

TEST(URLLabelTest, LeftClickOpensRightClickCopiesOtherButtonsDoNothing)
{
    test::ScopedScriptedToolkit toolkit;
    gui::TURLLabel label;
    label.SetURL("https://www.vexholm.example.com/contact");
    // QTest::mouseClick aims at the widget's centre, so the label is given a size for the click to
    // land on it.
    label.resize(200, 20);
    // The middle button goes first, so both records are known to be empty before the buttons that
    // do act.
    QTest::mouseClick(&label, Qt::MiddleButton);
    EXPECT_TRUE(toolkit->OpenedURLs().empty());
    EXPECT_EQ(toolkit->Clipboard(), "");
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(toolkit->OpenedURLs(), std::vector<std::string>{"https://www.vexholm.example.com/contact"});
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(toolkit->Clipboard(), "https://www.vexholm.example.com/contact");
    // The right click copies without opening again, so the count stays at one.
    EXPECT_EQ(toolkit->OpenedURLs().size(), 1u);
}

} // namespace
} // namespace tarnwick

/*
 * Drives TCustomConfirmBackupDialog::Execute under Qt, with a Qt utility window as owner and a log
 * writer. Each test gives Execute an action that WhenModal runs on the modal widget; the action
 * reads the dialog, ends it, and Execute's modal result is then checked. Widgets are found by
 * object name: lbMessage, ckbAccept, btnYes, btnNo and btnCancel.
 */
#include "backup/CustomConfirmBackupDialog.h"
#include "gui/QtTestSupport.h"
#include "gui/QtUtilityWindow.h"
#include "platform/ui/Toolkit.h"
#include "support/platform/IgnoredWindowEvents.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::WhenModal;

// The window of one Execute, with the utility window drawn by Qt as its owner.
class QtConfirmBackupTest : public ::testing::Test {
protected:
    // Every action passed here ends the dialog, whether by reject, a button, a key or close, so
    // the modal Execute returns its result. lastBackup defaults to 0.
    ui::TModalResult Execute(std::function<void(QDialog*)> act, TDateTime lastBackup = 0)
    {
        WhenModal([act](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            // An ASSERT inside the lambda returns only from the lambda, so a modal widget that is
            // no QDialog fails the test and skips act.
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
        return TCustomConfirmBackupDialog::Execute(*owner_, log_, lastBackup);
    }
    static QPushButton* Button(QDialog* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QCheckBox* Accept(QDialog* dialog) { return dialog->findChild<QCheckBox*>("ckbAccept"); }

    test::TIgnoredWindowEvents form_;
    // form_ is declared before owner_, so it is already made when NewUtilityWindow is given it.
    std::unique_ptr<ui::IUtilityWindow> owner_ = ui::Toolkit().NewUtilityWindow(form_);
    TErrorLevelWriter log_{"", true, true};
};

TEST_F(QtConfirmBackupTest, LooksAsDesignedAndStandsOverItsOwner)
{
    owner_->Show();
    QWidget* ownerWidget = gui::WidgetOf(*owner_);
    ownerWidget->move(40, 60);
    QString caption, family, message, acceptText;
    int pointSize = 0;
    bool wraps = false, wholeMessageShown = false, yesDefault = false, noEnabled = true, ticked = true,
         overOwner = false;
    QStringList tabOrder;
    Execute([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        family = dialog->font().family();
        pointSize = dialog->font().pointSize();
        auto* label = dialog->findChild<QLabel*>("lbMessage");
        message = label->text();
        wraps = label->wordWrap();
        // True only when the label is at least as tall as its wrapped text needs at its current
        // width, and at least as wide as the checkbox wants to be.
        wholeMessageShown = label->height() >= label->heightForWidth(label->width()) &&
                            label->width() >= Accept(dialog)->sizeHint().width();
        acceptText = Accept(dialog)->text();
        ticked = Accept(dialog)->isChecked();
        yesDefault = Button(dialog, "btnYes")->isDefault();
        noEnabled = Button(dialog, "btnNo")->isEnabled();
        // Walks the focus chain from btnYes and keeps the names of the first four widgets that
        // take Tab focus, giving the tab order.
        for (QWidget* widget = Button(dialog, "btnYes"); tabOrder.size() < 4;
             widget = widget->nextInFocusChain())
            if (widget->focusPolicy() & Qt::TabFocus) tabOrder << widget->objectName();
        // The dialog must be parented to the owner and have its frame centre within 2 pixels
        // (Manhattan distance) of the owner's, after the owner was moved to (40, 60).
        overOwner =
            dialog->parentWidget() == ownerWidget &&
            (dialog->frameGeometry().center() - ownerWidget->frameGeometry().center()).manhattanLength() <= 2;
        dialog->reject();
    });

    EXPECT_EQ(caption, "Confirm");
    EXPECT_EQ(family, "Tahoma");
    EXPECT_EQ(pointSize, 8);
    EXPECT_TRUE(wraps);
    EXPECT_TRUE(wholeMessageShown);
    EXPECT_TRUE(
        message.startsWith("You have chosen to proceed without taking a fresh backup.\n\nIf this utility "
                           "does not run successfully, you will not be able to roll back"));
    EXPECT_TRUE(
        message.endsWith("(highly recommended).\nTick the box below and select No to continue without "
                         "taking a fresh backup."));
    EXPECT_EQ(acceptText, QString::fromLatin1(TCustomConfirmBackupDialog::AcceptCaption.data(),
                                              TCustomConfirmBackupDialog::AcceptCaption.size()));
    EXPECT_FALSE(ticked);
    EXPECT_TRUE(yesDefault);
    EXPECT_FALSE(noEnabled);
    EXPECT_EQ(tabOrder, (QStringList{"btnYes", "btnNo", "btnCancel", "ckbAccept"}));
    EXPECT_TRUE(overOwner);
}

TEST_F(QtConfirmBackupTest, TickingTheBoxTogglesNoWhichThenAnswersNo)
{
    std::vector<bool> noEnabled;
    const ui::TModalResult result = Execute([&](QDialog* dialog) {
        QPushButton* no = Button(dialog, "btnNo");
        // Three clicks tick, untick and tick the box, so No follows as true, false, true and is
        // left enabled for the final click that gives mrNo.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(Accept(dialog), Qt::LeftButton);
            noEnabled.push_back(no->isEnabled());
        }
        QTest::mouseClick(no, Qt::LeftButton);
    });
    EXPECT_EQ(noEnabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(result, ui::mrNo);
}

TEST_F(QtConfirmBackupTest, EnterChoosesYesWhateverTheBoxSays)
{
    const ui::TModalResult result = Execute([](QDialog* dialog) {
        QTest::mouseClick(Accept(dialog), Qt::LeftButton);
        // The box is ticked first, yet Return still gives mrYes, because btnYes is the default
        // button.
        QTest::keyClick(Accept(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(result, ui::mrYes);
}

TEST_F(QtConfirmBackupTest, EscapeCancelAndTheCloseBoxAllGiveCancel)
{
    const std::vector<std::function<void(QDialog*)>> ways = {
        [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
        [](QDialog* dialog) { QTest::mouseClick(Button(dialog, "btnCancel"), Qt::LeftButton); },
        [](QDialog* dialog) { dialog->close(); },
    };
    // Each Execute builds a fresh dialog, so the three ways share only the owner and the log.
    for (const auto& way : ways) EXPECT_EQ(Execute(way), ui::mrCancel);
}

TEST_F(QtConfirmBackupTest, TheMessageNamesTheLastBackup)
{
    QString message;
    // 14 March 2025 09:05:07 appears as 14/03/2025 09:05:07: day first, two-digit month, 24-hour
    // time with seconds.
    Execute(
        [&](QDialog* dialog) {
            message = dialog->findChild<QLabel*>("lbMessage")->text();
            dialog->reject();
        },
        EncodeDateTime({2025, 3, 14, 9, 5, 7}));
    EXPECT_TRUE(message.contains("your Vexholm Taxation data since 14/03/2025 09:05:07.\n\nDo you wish"));
}

} // namespace
} // namespace tarnwick

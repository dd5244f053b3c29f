/*
 * Shows TUpgradeForm's window under Qt with an OS sandbox, program state and in-memory resources
 * whose SQLScript is empty, then checks its caption, fixed size, fonts and controls, that Escape
 * in the message area closes the program, and how the message area takes focus and keys.
 * FormWidget takes the first visible top-level widget that holds a QPlainTextEdit.
 */
#include "app/UpgradeForm.h"
#include "gui/QtToolkit.h"
#include "platform/os/FileService.h"
#include "platform/os/Resource.h"
#include "suite/SuiteEnvironment.h"
#include "support/platform/OsSandbox.h"
#include "support/platform/ScopedService.h"
#include "support/system/ProgramState.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The utility window drawn by Qt, with an empty script so showing it needs no server.
class QtUpgradeFormTest : public ::testing::Test {
protected:
    // The constructor body runs after the members below are made, so the sandbox, program state,
    // resources and toolkit are already in place when the suite environment is set up.
    QtUpgradeFormTest() { InitialiseSuiteEnvironment(); }

    static std::shared_ptr<os::IRawResources> EmptyScript()
    {
        auto resources = std::make_shared<os::TMemoryResources>();
        // An empty text still counts as a loaded script: Run is enabled in the first test.
        resources->Entries["SQLScript"] = "";
        return resources;
    }

    static QWidget* FormWidget()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->findChild<QPlainTextEdit*>()) return widget;
        return nullptr;
    }
    static QPushButton* Button(QWidget* form, const QString& text)
    {
        for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }

    test::OsSandbox os_;
    test::TScopedProgramState programState_;
    test::TScopedService<&os::SetRawResources> resources_{EmptyScript()};
    // Kept as a shared_ptr so the tests can ask it Terminated(); inPlace_ is declared after it, so
    // it is made from an initialised toolkit_.
    std::shared_ptr<gui::TQtToolkit> toolkit_ = std::make_shared<gui::TQtToolkit>();
    test::TScopedService<&ui::SetToolkit> inPlace_{toolkit_};
};

TEST_F(QtUpgradeFormTest, WindowHasItsCaptionSizeAndControls)
{
    TUpgradeForm form;
    form.Window().Show();
    QWidget* widget = FormWidget();
    ASSERT_NE(widget, nullptr);

    EXPECT_EQ(widget->windowTitle(), "Vexholm Taxation Utility");
    EXPECT_EQ(widget->size(), QSize(588, 440));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(widget->font().family(), "Tahoma");
    EXPECT_EQ(widget->font().pointSize(), 8);

    auto* messages = widget->findChild<QPlainTextEdit*>();
    EXPECT_TRUE(messages->isReadOnly());
    EXPECT_EQ(messages->font().family(), "Arial");
    EXPECT_EQ(messages->font().pointSize(), 10);
    EXPECT_EQ(messages->toPlainText().split('\n').first(),
              "Welcome to the Vexholm Taxation Utility program.");

    QPushButton* run = Button(widget, "&Run");
    QPushButton* close = Button(widget, "Close");
    ASSERT_NE(run, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(run->isEnabled()); // the (empty) script loaded
    EXPECT_TRUE(close->isEnabled());
    EXPECT_LT(run->geometry().x(), close->geometry().x());
}

TEST_F(QtUpgradeFormTest, EscapeInTheMessageAreaClosesEvenWithCloseDisabled)
{
    TUpgradeForm form;
    form.Window().Show();
    QWidget* widget = FormWidget();
    ASSERT_NE(widget, nullptr);
    // Close is disabled by hand, so the window closing below can only come from Escape itself.
    Button(widget, "Close")->setEnabled(false);

    QTest::keyClick(widget->findChild<QPlainTextEdit*>(), Qt::Key_Escape);

    EXPECT_FALSE(widget->isVisible());
    // The toolkit is terminated and the log writer's file was never created.
    EXPECT_TRUE(toolkit_->Terminated());
    EXPECT_FALSE(os::Files().FileExists(form.LogWriter->FileName()));
}

TEST_F(QtUpgradeFormTest, TheMessageAreaIsNoTabStopButKeepsItsOwnKeys)
{
    TUpgradeForm form;
    form.Window().Show();
    QWidget* widget = FormWidget();
    ASSERT_NE(widget, nullptr);
    auto* messages = widget->findChild<QPlainTextEdit*>();

    // ClickFocus: the message area takes focus from a click but never from Tab.
    EXPECT_EQ(messages->focusPolicy(), Qt::ClickFocus);
    // Ctrl+A selects all the read-only text, and a plain key such as X leaves the window open,
    // unlike Escape.
    QTest::keyClick(messages, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(messages->textCursor().hasSelection()); // ready to copy
    QTest::keyClick(messages, Qt::Key_X);
    EXPECT_TRUE(widget->isVisible());
}

} // namespace
} // namespace tarnwick

/*
 * Runs the upgrade form end to end under the Qt toolkit on a simulated suite: the window is shown,
 * Run is clicked, a timer answers the backup prompt with Yes, and the message area, buttons,
 * cursor, log file and a suite database are checked afterwards.
 */
#include "app/ScriptExecution.h"
#include "app/UpgradeForm.h"
#include "gui/QtToolkit.h"
#include "platform/os/FileService.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Presses a button of the next message box whose text starts with the given words, once it
// is up.
void AnswerBox(const QString& startsWith, const QString& buttonText)
{
    // Polls every 10 ms because the box is modal and opens inside the click; each tick looks for
    // an active QMessageBox whose text starts with startsWith and clicks the button whose text
    // matches exactly.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, startsWith, buttonText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->text().startsWith(startsWith)) return;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == buttonText) {
                // Stopped before the click, so no later tick presses a button of another box;
                // deleteLater defers the timer's deletion until control is back in the event loop,
                // outside its own slot.
                timer->stop();
                timer->deleteLater();
                button->click();
                return;
            }
    });
    timer->start();
}

// Matches the caption exactly, mnemonic ampersand included, as in "&Run"; nullptr when no button
// has it.
QPushButton* Button(QWidget* form, const QString& text)
{
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// A whole run in the window Qt draws, on a simulated suite with the suite's backup program.
TEST(QtRunTest, RunTakesABackupRunsTheBuiltInScriptAndOffersFinish)
{
    test::SimulatedSuite suite;
    suite.UseProgram({.OriginalFilename = "Tarnwick.exe"});
    const test::TScopedService<&ui::SetToolkit> qt(std::make_shared<gui::TQtToolkit>());
    TUpgradeForm form;
    form.Window().Show();
    QWidget* widget = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<QPlainTextEdit*>()) widget = top;
    ASSERT_NE(widget, nullptr);
    QPushButton* run = Button(widget, "&Run");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isEnabled());

    // Armed before click() because the whole run, prompt included, happens inside the click; the
    // checks below read its outcome as soon as click returns.
    AnswerBox("You must take a backup", "&Yes");
    run->click();

    const QStringList lines = widget->findChild<QPlainTextEdit*>()->toPlainText().split('\n');
    EXPECT_EQ(lines.first(), "Checking software version and whether any users are in the software...");
    EXPECT_EQ(lines.last(), QString::fromLatin1(ScriptCompletedLine.data(), ScriptCompletedLine.size()));
    EXPECT_TRUE(lines.contains("Backup completed successfully."));
    // After the run, Run is disabled and a button captioned Finish is enabled.
    EXPECT_FALSE(run->isEnabled());
    QPushButton* finish = Button(widget, "Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->isEnabled());
    // No override cursor is left over from the run.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const TStringList log = os::Files().ReadLines(form.LogWriter->FileName());
    EXPECT_NE(std::find(log.begin(), log.end(), "   INFO:  Backup completed successfully."), log.end());
    // The built-in script left an XML Schematron for SA100 in tax year 2025 in the TaxReadOnly
    // database.
    EXPECT_TRUE(suite
                    .Scalar("TaxReadOnly", "SELECT Schematron FROM DefaultReturns WHERE TaxYear=2025 AND "
                                           "ReturnType='SA100'")
                    .starts_with("<?xml"));
}

} // namespace
} // namespace tarnwick

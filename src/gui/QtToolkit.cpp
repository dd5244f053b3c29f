/*
 * Implements the toolkit interface on Qt. Dialogs and views come from the Qt factory functions,
 * while the title, the cursor and the terminated flag are kept here. Work posted for the window
 * thread is run by a 10 ms timer whenever a Qt event loop spins, including a dialog's exec.
 * ProcessMessages also runs it directly, so loops that poll rather than block still drain it.
 */
#include "gui/QtToolkit.h"

#include "gui/QtConfirmBackupView.h"
#include "gui/QtDialogs.h"
#include "gui/QtMessageBox.h"
#include "gui/QtSQLWarningView.h"
#include "gui/QtText.h"
#include "gui/QtUtilityWindow.h"
#include "gui/QtWaitConnectView.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/os/Process.h"
#include "platform/ui/ApplicationErrors.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tarnwick::gui {

namespace {

Qt::CursorShape ShapeOf(ui::TCursor cursor)
{
    switch (cursor) {
    case ui::TCursor::crDefault:
        return Qt::ArrowCursor;
    case ui::TCursor::crHourGlass:
        return Qt::WaitCursor;
    case ui::TCursor::crAppStart:
        return Qt::BusyCursor;
    }
    // Fallback for a value outside the three listed.
    return Qt::ArrowCursor;
}

void RunPostedWorkGuarded()
{
    ui::CallGuarded([] { RunPostedWork(); });
}

} // namespace

TQtToolkit::TQtToolkit() : postedWork_(std::make_unique<QTimer>())
{
    postedWork_->setInterval(10);
    // The lambda captures nothing, and the timer belongs to the toolkit, so the connection ends
    // when the toolkit does.
    QObject::connect(postedWork_.get(), &QTimer::timeout, [] { RunPostedWorkGuarded(); });
    postedWork_->start();
}

TQtToolkit::~TQtToolkit()
{
    // Clears the single override cursor so none is left after the toolkit.
    if (cursor_ != ui::TCursor::crDefault) QApplication::restoreOverrideCursor();
}

std::string TQtToolkit::ApplicationTitle() const
{
    // An explicitly set empty title still counts as set; only an unset title falls back to the
    // default from the program file name.
    return title_ ? *title_ : ui::DefaultApplicationTitle(os::ProgramFileName());
}

void TQtToolkit::SetApplicationTitle(std::string_view title) { title_ = std::string(title); }

ui::TModalResult TQtToolkit::MessageBox(const ui::TMessageBoxRequest& request)
{
    return ShowQtMessageBox(request);
}

std::optional<std::string> TQtToolkit::InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText)
{
    return ShowQtInputBox(caption, prompt, defaultText);
}

std::optional<std::string> TQtToolkit::SaveFileDialog(const ui::TSaveDialogOptions& options)
{
    return ShowQtSaveDialog(options);
}

void TQtToolkit::SetCursor(ui::TCursor cursor)
{
    // One override cursor at most, so restoring it once brings the arrow back.
    if (cursor == cursor_) return;
    // Example: arrow to hourglass sets the override, hourglass to busy changes it, busy to arrow
    // restores it.
    if (cursor_ == ui::TCursor::crDefault)
        QApplication::setOverrideCursor(ShapeOf(cursor));
    else if (cursor == ui::TCursor::crDefault)
        QApplication::restoreOverrideCursor();
    else
        QApplication::changeOverrideCursor(ShapeOf(cursor));
    cursor_ = cursor;
}

void TQtToolkit::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Pending events first, then posted work, so work posted by those events runs in the same
    // call.
    RunPostedWorkGuarded();
}

void TQtToolkit::Sleep(int milliseconds)
{
    // Blocks without handling events, so repaints and posted work wait until it returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TQtToolkit::Terminate()
{
    // exit does nothing when no loop runs, so the flag is what stops a later RunEventLoop from
    // entering one.
    terminated_ = true;
    QCoreApplication::exit(0);
}

// std::exit runs static destructors but unwinds no stack, so local objects are not destroyed.
void TQtToolkit::Halt(int exitCode) { std::exit(exitCode); }

void TQtToolkit::Minimize()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) widget->showMinimized();
}

void TQtToolkit::OpenURL(std::string_view url) { QDesktopServices::openUrl(QUrl(ToQString(url))); }

void TQtToolkit::CopyToClipboard(std::string_view text)
{
    QGuiApplication::clipboard()->setText(ToQString(text));
}

void TQtToolkit::RunEventLoop()
{
    if (!terminated_) QApplication::exec();
}

std::unique_ptr<ui::IUtilityWindow> TQtToolkit::NewUtilityWindow(ui::IUtilityWindowEvents& events)
{
    return NewQtUtilityWindow(events);
}

std::unique_ptr<ui::IWaitConnectView> TQtToolkit::NewWaitConnectView(ui::IWaitConnectEvents& events)
{
    return NewQtWaitConnectView(events);
}

std::unique_ptr<ui::ISQLWarningView> TQtToolkit::NewSQLWarningView(ui::ISQLWarningEvents& events)
{
    return NewQtSQLWarningView(events);
}

std::unique_ptr<ui::IConfirmBackupView> TQtToolkit::NewConfirmBackupView(ui::IConfirmBackupEvents& events,
                                                                         ui::IUtilityWindow& owner)
{
    return NewQtConfirmBackupView(events, owner);
}

} // namespace tarnwick::gui

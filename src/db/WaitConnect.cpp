/*
 * Tests a connection by opening it asynchronously against a countdown, and shows the wait window
 * only when the attempt outlasts a short grace period. TestConnect sets the string, timeout and
 * callback, starts the open and pumps messages for up to 600 ms. Then WaitVisibly loops until the
 * completion callback, the abort button or the countdown ends the wait. Three flags are shared:
 * connected_ is set by the callback, finished_ by failure, timeout or abort, and responsive_ is
 * cleared when the open may still be pending. The destructor uses responsive_ to decide whether to
 * abandon the connection.
 */
#include "db/WaitConnect.h"

#include "db/AbandonedConnections.h"
#include "db/TaxConnections.h"
#include "platform/core/Strings.h"
#include "platform/ui/ScopedCursor.h"
#include "platform/ui/Toolkit.h"

namespace tarnwick {

namespace {

// Six passes of 100 ms: about 600 ms before the window appears.
constexpr int GracePeriodPasses = 6;
constexpr int PassMilliseconds = 100;
constexpr int PassesPerTick = 10;
// Only the long wait reaches this: it starts at 61, while the short one starts at 11.
constexpr int StopShownAt = 45;

} // namespace

TfrmWaitConnect::TfrmWaitConnect()
    : view_(ui::Toolkit().NewWaitConnectView(*this)), TestConnection(std::make_unique<sql::TADOConnection>())
{
}

TfrmWaitConnect::~TfrmWaitConnect()
{
    const ui::TScopedCursor hourGlass(ui::TCursor::crHourGlass);
    // Cleared first so that a completion arriving during teardown cannot call into this object.
    TestConnection->OnConnectComplete = nullptr;
    // After a timeout or abort the open may still be running, so the connection is handed over
    // rather than destroyed here; the reset below then has nothing left.
    if (!responsive_) AbandonConnection(std::move(TestConnection));
    TestConnection.reset();
}

bool TfrmWaitConnect::TestConnect(const std::string& server, const std::string& database,
                                  const std::string& userID, const std::string& password, bool longWait)
{
    ui::IToolkit& toolkit = ui::Toolkit();
    const ui::TScopedCursor hourGlass(ui::TCursor::crHourGlass);

    TestConnection->SetConnectionString(
        TTaxConnections::MakeConnectionString(password, userID, database, server));
    TestConnection->OnConnectComplete = [this](sql::TADOConnection&, sql::TEventStatus status,
                                               const std::string& error) {
        adoTestConnectComplete(status, error);
    };
    if (longWait) {
        // The long wait lets the provider give up after 10 s while the visible countdown runs from
        // 60.
        TestConnection->ConnectionTimeout = 10;
        Countdown = 61;
    } else {
        Countdown = 11;
        // The short wait shows 10 and gives the provider 16 s, so the visible countdown normally
        // ends first.
        TestConnection->ConnectionTimeout = Countdown + 5;
    }
    // The first tick shows 60 or 10 before the open starts.
    TickCountdown();

    TestConnection->ConnectOptions = sql::TConnectOption::Asynchronous;
    // Asynchronous, so Open returns at once; the outcome arrives through OnConnectComplete while
    // messages are processed.
    TestConnection->Open();

    for (int pass = 0; pass < GracePeriodPasses && !connected_ && !finished_; ++pass) {
        toolkit.Sleep(PassMilliseconds);
        // Processing messages is what lets the completion callback run and set the flags.
        toolkit.ProcessMessages();
    }
    if (!connected_ && !finished_) WaitVisibly(server, database);
    return connected_;
}

void TfrmWaitConnect::WaitVisibly(const std::string& server, const std::string& database)
{
    ui::IToolkit& toolkit = ui::Toolkit();
    view_->Show();
    view_->SetServerCaption("SQL Server: " + server);
    view_->SetDatabaseCaption("Database: " + database);
    int passes = PassesPerTick;
    while (!connected_ && !finished_) {
        // Below zero means timeout. responsive_ is cleared so the destructor abandons the
        // still-pending connection, and the one-second sleep leaves "FAILED" visible.
        if (Countdown < 0) {
            view_->SetTimeCaption("FAILED");
            finished_ = true;
            responsive_ = false;
            failReason_ =
                "Timeout - '" + server + "' may not be accessible or the SQL instance is not running.";
            view_->Repaint();
            toolkit.Sleep(1000);
            break;
        }
        if (Countdown == StopShownAt) {
            view_->SetAbortVisible(true);
            toolkit.SetCursor(ui::TCursor::crAppStart);
        }
        view_->Repaint();
        toolkit.Sleep(PassMilliseconds);
        // One countdown tick per 11 passes, starting again from PassesPerTick.
        if (--passes < 0) {
            TickCountdown();
            passes = PassesPerTick;
        }
        toolkit.ProcessMessages();
    }
    // The window is hidden only on success; after a failure it is left as it stands.
    if (connected_) view_->Hide();
}

void TfrmWaitConnect::TickCountdown()
{
    --Countdown;
    // Negative values never reach the caption; WaitVisibly turns them into "FAILED".
    if (Countdown >= 0) view_->SetTimeCaption(IntToStr(Countdown));
}

void TfrmWaitConnect::adoTestConnectComplete(sql::TEventStatus status, const std::string& error)
{
    // Any status but OK counts as not connected. responsive_ stays true because the provider has
    // answered, so the destructor releases the connection normally.
    connected_ = status == sql::TEventStatus::OK;
    if (connected_) return;
    finished_ = true;
    if (status == sql::TEventStatus::ErrorsOccurred)
        failReason_ = error;
    else
        failReason_ = "Unrecognised EventStatus in TfrmWaitConnect.adoTestConnectComplete";
}

void TfrmWaitConnect::btnAbortClick()
{
    // A click that comes after the connection has succeeded changes nothing.
    if (connected_) return;
    finished_ = true;
    failReason_ = "User stopped connection attempt.";
    // The open is still pending, so the destructor must abandon the connection rather than close
    // it.
    responsive_ = false;
    view_->SetAbortVisible(false);
}

} // namespace tarnwick

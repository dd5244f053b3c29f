/*
 * Opens, holds and closes one server session, either by connecting on the calling thread or by
 * handing the connect to a worker thread. An asynchronous open shares a TPendingConnect between
 * the worker, a completion posted to the window thread and pending_. FinishPendingConnect takes
 * the outcome exactly once, either when that completion runs or when EnsureOpen has to wait
 * through WaitForPendingConnect. AttachSession and ConnectFailed raise the connect events, and
 * DropSession rolls back an open transaction before releasing the session. Transactions are
 * tracked by inTransaction_, one at a time.
 */
#include "platform/sql/Connection.h"

#include "platform/core/Exceptions.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sql/ConnectThreads.h"
#include "platform/sql/ConnectionString.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace tarnwick::sql {

// A connect running on a worker thread. The worker fills in the outcome; the window
// thread takes it, either when the posted completion runs under the message pump or when
// an execution has to wait for it. A connection that goes away first only forgets it.
struct TPendingConnect {
    // Guards Finished, Session and Error while the worker writes them and the window thread reads
    // them.
    std::mutex Mutex;
    // Signalled once, after Finished is set, to wake WaitForPendingConnect.
    std::condition_variable Done;
    bool Finished = false;
    // Null after the connect ends means it failed, and Error then holds the message.
    std::unique_ptr<ISession> Session;
    std::string Error;
    // Touched on the window thread only.
    TADOConnection* Owner = nullptr;
};

namespace {

// Rethrows the exception being handled, so it may only be called inside a catch block. The first
// matching handler supplies the text.
std::string MessageOfCurrent()
{
    try {
        throw;
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

} // namespace

TADOConnection::TADOConnection() = default;

TADOConnection::~TADOConnection()
{
    // The worker and any queued completion keep the struct alive through their own shared
    // pointers; clearing Owner makes a later completion skip this destroyed object.
    if (pending_) pending_->Owner = nullptr;
    DropSession();
}

void TADOConnection::SetConnectionString(const std::string& text)
{
    // Once open or connecting, the string is frozen; it is read again on the next open.
    if (Connected() || Connecting()) throw EOleException("Operation is not allowed when the object is open.");
    connectionString_ = text;
}

void TADOConnection::Open()
{
    // A repeated Open while connected or connecting does nothing and raises no event.
    if (Connected() || Connecting()) return;
    if (ConnectOptions == TConnectOption::Asynchronous)
        OpenAsynchronously();
    else
        OpenSynchronously();
}

void TADOConnection::OpenSynchronously()
{
    const TConnectParams params = TConnectionString(connectionString_).ConnectParams(ConnectionTimeout);
    std::unique_ptr<ISession> session;
    std::string error;
    try {
        // A throw and a null result both count as failure. A null result without a throw leaves
        // the message empty.
        session = SharedDriver()->Connect(params);
    } catch (...) {
        error = MessageOfCurrent();
    }
    if (!session) {
        // The event runs before the throw so handlers see the failure even if the caller swallows
        // the exception.
        ConnectFailed(error);
        throw EOleException(error);
    }
    AttachSession(std::move(session));
}

void TADOConnection::OpenAsynchronously()
{
    // Owned jointly by the worker lambda, the posted completion and pending_, so it outlives
    // whichever of them ends first.
    auto pending = std::make_shared<TPendingConnect>();
    pending->Owner = this;
    const TConnectParams params = TConnectionString(connectionString_).ConnectParams(ConnectionTimeout);
    try {
        StartConnectThread(
            [pending, driver = SharedDriver(), params](std::shared_ptr<const TConnectCancel> cancel) {
                // The captured params are const inside this non-mutable lambda, so a copy carries
                // the cancel token.
                TConnectParams cancellable = params;
                cancellable.Cancel = std::move(cancel);
                std::unique_ptr<ISession> session;
                std::string error;
                try {
                    session = driver->Connect(cancellable);
                } catch (...) {
                    error = MessageOfCurrent();
                }
                {
                    // All three fields are written under the lock before Finished, so a waiter
                    // that sees Finished sees the whole outcome.
                    const std::lock_guard lock(pending->Mutex);
                    pending->Session = std::move(session);
                    pending->Error = std::move(error);
                    pending->Finished = true;
                }
                pending->Done.notify_all();
                // Owner is read on the window thread only. It is null if the connection closed,
                // was destroyed or already took the outcome by waiting, and the result is then
                // dropped.
                PostToMainThread([pending] {
                    if (pending->Owner) pending->Owner->FinishPendingConnect();
                });
            });
    } catch (const std::system_error& error) {
        // No connect is under way, so none may be waited for.
        const std::string text = std::string("Cannot start the connection: ") + error.what();
        // pending_ is left unset, so nothing waits for a thread that never started.
        ConnectFailed(text);
        throw EOleException(text);
    }
    // The answer is delivered on this thread, so it cannot arrive before this is set.
    pending_ = pending;
}

void TADOConnection::WaitForPendingConnect()
{
    {
        std::unique_lock lock(pending_->Mutex);
        // The predicate covers spurious wakeups and a notify that came before the wait began.
        pending_->Done.wait(lock, [this] { return pending_->Finished; });
    }
    // Read before FinishPendingConnect, which moves pending_ away.
    const std::string error = pending_->Session ? std::string() : pending_->Error;
    FinishPendingConnect();
    if (!Connected()) throw EOleException(error);
}

void TADOConnection::FinishPendingConnect()
{
    // Precondition: pending_ is set. Emptying it and clearing Owner before any event runs makes a
    // still-queued completion a no-op.
    const std::shared_ptr<TPendingConnect> pending = std::move(pending_);
    pending->Owner = nullptr;
    std::unique_ptr<ISession> session;
    std::string error;
    {
        const std::lock_guard lock(pending->Mutex);
        session = std::move(pending->Session);
        error = pending->Error;
    }
    if (session)
        AttachSession(std::move(session));
    else
        ConnectFailed(error);
}

void TADOConnection::AttachSession(std::unique_ptr<ISession> session)
{
    // A new session has no transaction, so the flag is reset here.
    session_ = std::move(session);
    inTransaction_ = false;
    // OnConnectComplete fires before OnAfterConnect.
    if (OnConnectComplete) OnConnectComplete(*this, TEventStatus::OK, {});
    if (OnAfterConnect) OnAfterConnect(*this);
}

void TADOConnection::ConnectFailed(const std::string& error)
{
    if (OnConnectComplete) OnConnectComplete(*this, TEventStatus::ErrorsOccurred, error);
}

void TADOConnection::EnsureOpen()
{
    // A failed pending connect throws from the wait. With nothing pending and no session, this
    // opens synchronously whatever ConnectOptions says.
    if (Connecting()) WaitForPendingConnect();
    if (!Connected()) OpenSynchronously();
}

void TADOConnection::Close()
{
    // A pending connect is abandoned without waiting; its session, if any, is released with the
    // struct when the completion runs.
    if (pending_) {
        pending_->Owner = nullptr;
        pending_.reset();
    }
    if (!Connected()) return;
    // Runs while the session is still attached.
    if (OnBeforeDisconnect) OnBeforeDisconnect(*this);
    DropSession();
    if (OnDisconnect) OnDisconnect(*this, TEventStatus::OK);
}

void TADOConnection::DropSession()
{
    // An open transaction is rolled back before the session is released; only std::exception
    // failures are swallowed.
    if (session_ && inTransaction_) {
        try {
            session_->Rollback();
        } catch (const std::exception&) {
            // The session is going away; the server rolls back what it cannot finish.
        }
    }
    inTransaction_ = false;
    session_.reset();
}

int TADOConnection::BeginTrans()
{
    EnsureOpen();
    // Nesting is refused. The level reported and returned is always 1.
    if (inTransaction_) {
        const std::string error = "Only one transaction can be active on this session.";
        if (OnBeginTransComplete) OnBeginTransComplete(*this, 1, TEventStatus::ErrorsOccurred, error);
        throw EOleException(error);
    }
    try {
        // Set on every begin, so a change to IsolationLevel between transactions takes effect.
        session_->SetIsolationLevel(IsolationLevel);
        session_->BeginTransaction();
    } catch (...) {
        const std::string error = MessageOfCurrent();
        if (OnBeginTransComplete) OnBeginTransComplete(*this, 1, TEventStatus::ErrorsOccurred, error);
        throw;
    }
    // Set only after the server began the transaction.
    inTransaction_ = true;
    if (OnBeginTransComplete) OnBeginTransComplete(*this, 1, TEventStatus::OK, {});
    return 1;
}

void TADOConnection::CommitTrans()
{
    // No EnsureOpen here, so committing on a closed connection fails as "No transaction is
    // active."
    if (!Connected() || !inTransaction_) {
        const std::string error = "No transaction is active.";
        if (OnCommitTransComplete) OnCommitTransComplete(*this, TEventStatus::ErrorsOccurred, error);
        throw EOleException(error);
    }
    try {
        session_->Commit();
    } catch (...) {
        const std::string error = MessageOfCurrent();
        if (OnCommitTransComplete) OnCommitTransComplete(*this, TEventStatus::ErrorsOccurred, error);
        throw;
    }
    // A failed commit leaves the flag set, so RollbackTrans can still be called.
    inTransaction_ = false;
    if (OnCommitTransComplete) OnCommitTransComplete(*this, TEventStatus::OK, {});
}

void TADOConnection::RollbackTrans()
{
    if (!Connected() || !inTransaction_) throw EOleException("No transaction is active.");
    // Cleared before the call, so even if Rollback throws the connection no longer counts a
    // transaction; no event is raised.
    inTransaction_ = false;
    session_->Rollback();
}

TBatchResult TADOConnection::ExecuteBatch(std::string commandText, const std::vector<TParameter>& params,
                                          int commandTimeout)
{
    EnsureOpen();
    if (OnWillExecute) OnWillExecute(*this, commandText);
    // Every execution funnels through here, after the connection is open and OnWillExecute has
    // run.
    return session_->Execute(commandText, params, commandTimeout);
}

long long TADOConnection::Execute(const std::string& commandText)
{
    // -1 when no statement in the batch changed data.
    return ExecuteBatch(commandText, {}, CommandTimeout).RowsAffected;
}

TRecordsetPtr TADOConnection::ExecuteRecordset(const std::string& commandText)
{
    TBatchResult result = ExecuteBatch(commandText, {}, CommandTimeout);
    // A batch without a result set yields a recordset made without rows, which reports itself not
    // open.
    if (!result.Rows) return std::make_shared<TRecordset>();
    return std::make_shared<TRecordset>(std::move(*result.Rows));
}

} // namespace tarnwick::sql

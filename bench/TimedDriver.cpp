/*
 * Puts a timing layer in front of another SQL driver: Connect times the inner connect and wraps
 * the session it returns, and every call on that session, including its destruction, is timed on
 * the calling thread and added to the driver's atomic totals. Reset zeroes the totals so that a
 * caller can measure one span, as the run probe does just before pressing Run.
 */
#include "TimedDriver.h"

#include "Clocks.h"

namespace tarnwick::bench {

namespace {

// Times one call into the driver on the calling thread.
template <typename Call> auto Timed(TTimedDriver& driver, Call call)
{
    // TAdd's destructor adds the cost after call() returns or throws, so failing calls count too
    // and void and value-returning calls share one path; add is destroyed before watch, so the
    // stopwatch is still alive when it is read.
    const TStopwatch watch;
    struct TAdd {
        TTimedDriver& Driver;
        const TStopwatch& Watch;
        ~TAdd() { Driver.Add(Watch.ThreadCpu(), Watch.Wall()); }
    } add{driver, watch};
    return call();
}

class TTimedSession : public sql::ISession {
public:
    TTimedSession(TTimedDriver& driver, std::unique_ptr<sql::ISession> inner)
        : driver_(driver), inner_(std::move(inner))
    {
    }
    ~TTimedSession() override
    {
        // Releasing the inner session counts as time inside the driver.
        Timed(driver_, [this] { inner_.reset(); });
    }
    TTimedSession(const TTimedSession&) = delete;
    TTimedSession& operator=(const TTimedSession&) = delete;

    sql::TBatchResult Execute(const std::string& sql, const std::vector<sql::TParameter>& params,
                              int commandTimeout) override
    {
        return Timed(driver_, [&] { return inner_->Execute(sql, params, commandTimeout); });
    }
    void SetIsolationLevel(sql::TIsolationLevel level) override
    {
        Timed(driver_, [&] { inner_->SetIsolationLevel(level); });
    }
    void BeginTransaction() override
    {
        Timed(driver_, [&] { inner_->BeginTransaction(); });
    }
    void Commit() override
    {
        Timed(driver_, [&] { inner_->Commit(); });
    }
    void Rollback() override
    {
        Timed(driver_, [&] { inner_->Rollback(); });
    }

private:
    TTimedDriver& driver_;
    std::unique_ptr<sql::ISession> inner_;
};

// Truncates toward zero; for example, 1.5e-6 s becomes 1500 ns.
long long Nanoseconds(double seconds) { return static_cast<long long>(seconds * 1e9); }

} // namespace

TTimedDriver::TTimedDriver(std::shared_ptr<sql::IDriver> inner) : inner_(std::move(inner)) {}

std::unique_ptr<sql::ISession> TTimedDriver::Connect(const sql::TConnectParams& params)
{
    auto session = Timed(*this, [&] { return inner_->Connect(params); });
    // The wrapping happens after the timed call, so its own cost is left out.
    return std::make_unique<TTimedSession>(*this, std::move(session));
}

void TTimedDriver::Reset()
{
    cpuNanoseconds_ = 0;
    wallNanoseconds_ = 0;
    calls_ = 0;
}

void TTimedDriver::Add(double cpu, double wall)
{
    // Kept as integer nanoseconds in atomics so that sessions used from several threads can add at
    // the same time.
    cpuNanoseconds_ += Nanoseconds(cpu);
    wallNanoseconds_ += Nanoseconds(wall);
    ++calls_;
}

} // namespace tarnwick::bench

/*
 * Opens sessions on simulated servers kept as folders under a root. ConnectSim finds the server
 * folder and waits for the server to answer. It then checks, in order, the server's state, the
 * login and password, the server's refused logins and the database, and only then builds a
 * TSimSession. Each refusal after the folder is found is appended to the server's log with session
 * id 0 before the exception is thrown. A successful connect is logged with the new session's id.
 */
#include "platform/sql/sim/SimDriver.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimCatalog.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/SimLog.h"
#include "platform/sql/sim/SimRoot.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace tarnwick::sql::sim {

namespace {

using TClock = std::chrono::steady_clock;

bool TimedOut(TClock::time_point start, int timeoutSeconds)
{
    // A timeout of zero or less never expires; with 15 the wait fails once 15 seconds have passed
    // since start.
    return timeoutSeconds > 0 && TClock::now() - start >= std::chrono::seconds(timeoutSeconds);
}

// Sleeps between looks at the server; a connect the client cuts short gives up at once.
void Pause(const TConnectParams& params, std::chrono::milliseconds time)
{
    if (params.Cancel)
        params.Cancel->Pause(time);
    else
        std::this_thread::sleep_for(time);
}

// Waits for the server to answer: through its answer delay and while it stays silent.
void AwaitAnswer(const std::filesystem::path& server, const TConnectParams& params)
{
    // One start point covers both waits, so the answer delay and the silent spell share a single
    // timeout.
    const auto start = TClock::now();
    const int timeoutSeconds = params.ConnectionTimeout;
    const int delay = ReadSettings(server).ConnectDelayMs;
    // With ConnectDelayMs 500 and no timeout, this sleeps in 10 ms steps for about 500 ms; with a
    // 0 s delay it is skipped.
    while (TClock::now() - start < std::chrono::milliseconds(delay)) {
        if (TimedOut(start, timeoutSeconds)) throw EOleException(LoginTimeoutText());
        Pause(params, std::chrono::milliseconds(10));
    }
    // The settings are read again on every pass, so a change of state made while waiting ends the
    // loop.
    while (ReadSettings(server).State == TServerState::Silent) {
        if (TimedOut(start, timeoutSeconds)) throw EOleException(LoginTimeoutText());
        Pause(params, std::chrono::milliseconds(20));
    }
}

} // namespace

// An empty root makes each connect use SimRoot() as it stands at that moment.
TSimDriver::TSimDriver(std::filesystem::path root) : root_(std::move(root)) {}

std::unique_ptr<ISession> TSimDriver::Connect(const TConnectParams& params) { return ConnectSim(params); }

std::unique_ptr<TSimSession> TSimDriver::ConnectSim(const TConnectParams& params)
{
    // The folder is resolved before the blank-name test below, which still rejects a blank server
    // name.
    const std::filesystem::path server = FindServerFolder(root_.empty() ? SimRoot() : root_, params.Server);
    std::error_code error;
    // A folder without a master file is not a server. The error_code overload keeps a failed check
    // from throwing, and treats it as absent. This refusal comes before any log entry is written.
    if (Trim(params.Server).empty() || !std::filesystem::exists(TSimCatalog::MasterFile(server), error))
        throw EOleException(ServerNotFoundText());
    // An empty database name connects to master.
    const std::string database = params.Database.empty() ? std::string("master") : params.Database;
    // Never returns: it logs the attempt under the user id and database as the client sent them,
    // then throws the same text.
    auto refuse = [&](const std::string& text) {
        AppendLog(server, {IsoDateTimeText(Now()), static_cast<int>(getpid()), 0, "connect", params.UserId,
                           database, params.ApplicationName, text});
        throw EOleException(text);
    };
    // The wait comes first, so a server that goes from silent to stopped reports "not found" after
    // the wait.
    AwaitAnswer(server, params);
    const TServerSettings settings = ReadSettings(server);
    if (settings.State == TServerState::Stopped) refuse(ServerNotFoundText());
    if (settings.State == TServerState::Paused) refuse(ServerPausedText());
    const auto login = FindSimLogin(params.UserId);
    // An unknown login, a wrong password and a refused login all give the same failure text,
    // naming the user id as given.
    if (!login || login->Password != params.Password || IndexOfText(settings.RefusedLogins, login->Name) >= 0)
        refuse(LoginFailedText(params.UserId));
    TSimCatalog catalog(server);
    const auto found = catalog.Find(database);
    if (!found) refuse(CannotOpenDatabaseText(database));
    auto session = std::make_unique<TSimSession>(server, *login, params, *found);
    // The success entry records the stored login and database names rather than the client's
    // spelling, with an empty message.
    AppendLog(server, {IsoDateTimeText(Now()),
                       static_cast<int>(getpid()),
                       session->SessionId(),
                       "connect",
                       login->Name,
                       found->Name,
                       params.ApplicationName,
                       {}});
    return session;
}

} // namespace tarnwick::sql::sim

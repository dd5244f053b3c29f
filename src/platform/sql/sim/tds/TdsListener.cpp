/*
 * Accepts TDS clients on a loopback socket and runs each one in its own session thread. The
 * constructor binds before it starts the accept thread, so Port is already known and a bind
 * failure surfaces from the constructor. The accept thread polls, accepts and reaps finished
 * sessions, sharing connections_ under mutex_ with Stop. Stop ends the accept thread first, so no
 * connection is added while the rest are cut and joined.
 */
#include "platform/sql/sim/tds/TdsListener.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/SimLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::sql::sim::tds {

namespace {

constexpr int PollMs = 100;
constexpr int Backlog = 128;

} // namespace

TTdsListener::TTdsListener(std::string dataSource, std::filesystem::path root, int port)
    : server_{std::move(dataSource), std::move(root)}, port_(port)
{
    Listen();
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TTdsListener::~TTdsListener() { Stop(); }

std::string TTdsListener::Address() const { return Format("127.0.0.1,%d", {port_}); }

void TTdsListener::Listen()
{
    if (port_ < 0 || port_ > 65535)
        throw EOSError(Format("Cannot listen on 127.0.0.1:%d: there is no such port", {port_}));
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw EOSError(Format("Cannot open a socket: %s", {std::strerror(errno)}));
    const int on = 1;
    // SO_REUSEADDR lets a new listener bind a port still held by connections in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, Backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is copied before close, which may overwrite it.
        const std::string reason = std::strerror(errno);
        close(fd);
        throw EOSError(Format("Cannot listen on 127.0.0.1:%d: %s", {port_, reason}));
    }
    // getsockname reports the port actually bound, which is how a requested port of 0 becomes the
    // free port that Port and Address return.
    port_ = ntohs(address.sin_port);
    listenFd_ = fd;
}

void TTdsListener::AcceptLoop()
{
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // The 100 ms poll timeout bounds how long it takes this loop to notice stopping_.
        if (poll(&waiting, 1, PollMs) > 0) {
            try {
                Accept();
            } catch (const std::exception&) {
                // A connection the listener cannot take on (no thread for it, a log it cannot
                // write) is closed; the listener and the other connections go on.
            }
        }
        ReapFinished();
    }
    close(listenFd_);
    listenFd_ = -1;
}

void TTdsListener::Accept()
{
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    auto socket = std::make_unique<TTdsSocket>(fd);
    // A stopped server refuses the connection (logged as the simulator logs every refused
    // connect, without a login: none was sent); its open sessions answer with a network error.
    if (ReadSettings(server_.Folder()).State == TServerState::Stopped) {
        AppendLog(server_.Folder(), {IsoDateTimeText(Now()),
                                     static_cast<int>(getpid()),
                                     0,
                                     "connect",
                                     {},
                                     {},
                                     {},
                                     ServerNotFoundText()});
        return;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // The lock covers adding the entry and starting its thread, so the other members never see a
    // connection without its socket. std::list never moves its elements, so the thread can keep a
    // reference to its entry until the entry is reaped.
    const std::lock_guard lock(mutex_);
    TConnection& connection = connections_.emplace_back();
    connection.Socket = std::move(socket);
    const auto start = [this, &connection] {
        try {
            TTdsSession session(*connection.Socket, server_, stopping_, connects_);
            session.Run();
        } catch (const std::exception&) {
            // One client's failure never takes the listener down; its connection just ends.
        }
        connection.Socket->Shutdown();
        // Finished is set last, after the shutdown, so ReapFinished may join a thread that is
        // still returning; that join waits only briefly.
        connection.Finished = true;
    };
    try {
        connection.Thread = std::thread(start);
    } catch (...) {
        // If no thread can be started, the entry is removed again and the error passes to
        // AcceptLoop, which drops it.
        connections_.pop_back();
        throw;
    }
}

void TTdsListener::CutConnections()
{
    const std::lock_guard lock(mutex_);
    for (auto& connection : connections_) connection.Socket->Shutdown();
}

void TTdsListener::ReapFinished()
{
    const std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->Finished) {
            ++it;
            continue;
        }
        it->Thread.join();
        it = connections_.erase(it);
    }
}

void TTdsListener::Stop()
{
    // exchange lets only the first call do the work, so the destructor's Stop after an explicit
    // one returns at once.
    if (stopping_.exchange(true)) return;
    if (acceptThread_.joinable()) acceptThread_.join();
    // Cancelling pending logins and shutting down the sockets wakes sessions blocked on the server
    // or the network, so their threads can end.
    connects_->Cancel();
    CutConnections();
    std::list<TConnection> remaining;
    {
        const std::lock_guard lock(mutex_);
        // The entries are moved out under the lock and joined without holding it.
        remaining.splice(remaining.end(), connections_);
    }
    for (auto& connection : remaining)
        if (connection.Thread.joinable()) connection.Thread.join();
}

} // namespace tarnwick::sql::sim::tds

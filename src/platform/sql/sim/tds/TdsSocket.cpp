/*
 * Wraps one connected socket descriptor: Receive waits with poll for up to a timeout and then
 * appends what a non-blocking read returns to the caller's buffer, and Send writes until every
 * byte is out or the peer is gone. The destructor closes the descriptor, and Shutdown ends both
 * directions without closing it.
 */
#include "platform/sql/sim/tds/TdsSocket.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::sql::sim::tds {

namespace {

constexpr std::size_t ReceiveChunk = 65536;

} // namespace

TTdsSocket::~TTdsSocket() { close(fd_); }

TReceive TTdsSocket::Receive(std::vector<std::uint8_t>& into, int timeoutMs)
{
    pollfd waiting{fd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, timeoutMs);
    // A poll interrupted by a signal counts as a timeout, so the caller simply polls again.
    if (ready < 0) return errno == EINTR ? TReceive::Timeout : TReceive::Closed;
    if (ready == 0) return TReceive::Timeout;
    const std::size_t size = into.size();
    // The buffer is grown by a whole chunk for the read and cut back to the bytes actually
    // received.
    into.resize(size + ReceiveChunk);
    const ssize_t received = recv(fd_, into.data() + size, ReceiveChunk, MSG_DONTWAIT);
    // Zero bytes after a ready poll means the peer closed; a read that would block or was
    // interrupted is only a timeout.
    if (received <= 0) {
        into.resize(size);
        if (received < 0 && (errno == EAGAIN || errno == EINTR)) return TReceive::Timeout;
        return TReceive::Closed;
    }
    into.resize(size + static_cast<std::size_t>(received));
    return TReceive::Data;
}

bool TTdsSocket::Send(TBytesView bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a gone peer show as a failed send instead of raising SIGPIPE; partial
        // sends go on from where they stopped.
        const ssize_t result = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        sent += static_cast<std::size_t>(result);
    }
    return true;
}

void TTdsSocket::Shutdown() { shutdown(fd_, SHUT_RDWR); }

} // namespace tarnwick::sql::sim::tds

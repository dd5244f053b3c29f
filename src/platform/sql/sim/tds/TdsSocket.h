#pragma once

#include "platform/sql/sim/tds/TdsWire.h"

#include <vector>

// One connected TCP socket of the listener, owned from the moment it is accepted.
namespace tarnwick::sql::sim::tds {

enum class TReceive { Data, Timeout, Closed };

class TTdsSocket {
public:
    explicit TTdsSocket(int fd) : fd_(fd) {}
    ~TTdsSocket();
    TTdsSocket(const TTdsSocket&) = delete;
    TTdsSocket& operator=(const TTdsSocket&) = delete;

    // Appends what has arrived, waiting at most timeoutMs (0: only what is there).
    TReceive Receive(std::vector<std::uint8_t>& into, int timeoutMs);
    // False when the peer is gone.
    bool Send(TBytesView bytes);
    // Ends both directions, so a thread waiting on the socket wakes up.
    void Shutdown();

private:
    int fd_;
};

} // namespace tarnwick::sql::sim::tds

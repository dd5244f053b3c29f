#pragma once

#include "platform/sql/sim/tds/TdsSession.h"

#include <atomic>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The simulated server's second door: it answers SQL Server's wire protocol (TDS 7.2 to 7.4)
// on a loopback port, one thread per client. While the server is stopped new connections
// are closed at once; every other control works through the sessions.
namespace tarnwick::sql::sim::tds {

class TTdsListener {
public:
    // Serves the server of the data source under the root (empty: the simulator root) on
    // 127.0.0.1 and the port (0: a free one). Raises EOSError when it cannot listen.
    explicit TTdsListener(std::string dataSource, std::filesystem::path root = {}, int port = 0);
    ~TTdsListener();
    TTdsListener(const TTdsListener&) = delete;
    TTdsListener& operator=(const TTdsListener&) = delete;

    int Port() const { return port_; }
    // The data source a client names to reach this listener: "127.0.0.1,port".
    std::string Address() const;
    // Cuts every connection and stops listening; waits for the sessions to end.
    void Stop();

private:
    struct TConnection {
        std::unique_ptr<TTdsSocket> Socket;
        std::thread Thread;
        std::atomic<bool> Finished = false;
    };

    void Listen();
    void AcceptLoop();
    void Accept();
    void CutConnections();
    void ReapFinished();

    TServedServer server_;
    int port_ = 0;
    int listenFd_ = -1;
    std::atomic<bool> stopping_ = false;
    // Cancelled by Stop: the logins still waiting for the server give up.
    std::shared_ptr<TConnectCancel> connects_ = std::make_shared<TConnectCancel>();
    std::mutex mutex_;
    std::list<TConnection> connections_;
    std::thread acceptThread_;
};

} // namespace tarnwick::sql::sim::tds

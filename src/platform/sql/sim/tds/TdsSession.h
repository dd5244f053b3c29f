#pragma once

#include "platform/sql/ConnectCancel.h"
#include "platform/sql/sim/SimSession.h"
#include "platform/sql/sim/tds/TdsPacket.h"
#include "platform/sql/sim/tds/TdsRequests.h"
#include "platform/sql/sim/tds/TdsSocket.h"
#include "platform/sql/sim/tds/TdsTokens.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

// One client connection of the listener, from its prelogin to its end. After the login it is
// a simulator session like any other (the same logins, texts, statement log and locks);
// this class only translates between the wire and that session.
namespace tarnwick::sql::sim::tds {

struct TServedServer {
    std::string DataSource;
    std::filesystem::path Root; // empty: the simulator root at each connect
    std::filesystem::path Folder() const;
};

class TTdsSession {
public:
    // stopping: the listener is stopping; connects: cancelled when it does, so a login that
    // waits for a slow server ends too.
    TTdsSession(TTdsSocket& socket, TServedServer server, const std::atomic<bool>& stopping,
                std::shared_ptr<const TConnectCancel> connects);
    ~TTdsSession();
    TTdsSession(const TTdsSession&) = delete;
    TTdsSession& operator=(const TTdsSession&) = delete;

    // Serves the client until it leaves, breaks the protocol or the listener stops.
    void Run();

private:
    struct TPrepared {
        std::string Statement;
        std::string Declarations;
    };

    std::optional<TMessage> NextMessage();
    bool Answer(TTdsWriter& tokens);
    bool AwaitAnsweringServer();
    bool Login(const TMessage& message);
    void Serve(const TMessage& message);
    void RunBatch(const std::string& sql);
    void RunRpc(const std::vector<TRpcCall>& calls);
    void RunCall(TTdsWriter& out, const TRpcCall& call, bool last);
    void RunTransactionRequest(const TTransactionManagerCall& call);
    // A driver's catalog look-up (sp_pkeys) is not logged as a client's batch.
    TBatchOutcome Execute(const std::string& sql, const std::vector<TParameter>& params, bool logged = true);
    bool AttentionOrHangUp();
    void WriteOutcome(TTdsWriter& out, const TBatchOutcome& outcome, TDoneKind setDone);
    void WriteDatabaseChange(TTdsWriter& out, const std::string& before);
    void WriteError(TTdsWriter& out, const std::string& text);
    std::uint16_t TransactionFlag() const;
    std::string ServerName() const;

    TTdsSocket& socket_;
    TServedServer server_;
    const std::atomic<bool>& stopping_;
    std::shared_ptr<const TConnectCancel> connects_;
    std::vector<std::uint8_t> input_;
    TMessageAssembler assembler_;
    std::unique_ptr<TSimSession> session_;
    std::map<int, TPrepared> prepared_;
    int nextHandle_ = 1;
    std::size_t packetSize_ = 4096;
    std::uint32_t tdsVersion_ = 0;
    bool browseInformation_ = false;
    bool cancelled_ = false;
    bool hungUp_ = false;
    bool inTransaction_ = false;
    std::uint64_t transactionId_ = 0;
};

} // namespace tarnwick::sql::sim::tds

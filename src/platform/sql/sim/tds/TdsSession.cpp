/*
 * Serves one client connection: an optional prelogin, a Login7 that opens a simulator session,
 * then a loop that reads each request message and answers it with one framed TDS response.
 * Incoming bytes gather in input_, shared by NextMessage, which consumes whole packets and
 * assembles messages, by AwaitAnsweringServer, which only fills it, and by AttentionOrHangUp,
 * which only scans it for attention packets while a statement runs. Answer frames each response at
 * the agreed packet size and marks the client gone on a failed send, which ends the loop. Prepared
 * statement handles, the open transaction and the browse-information switch live on the session
 * between requests.
 */
#include "platform/sql/sim/tds/TdsSession.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/TsqlLexer.h"
#include "platform/sql/sim/tds/TdsLogin7.h"
#include "platform/sql/sim/tds/TdsNamedParameters.h"
#include "platform/sql/sim/tds/TdsPrelogin.h"
#include "platform/sql/sim/tds/TdsResultSet.h"
#include "platform/sql/sim/tds/TdsServerErrors.h"

#include <algorithm>

namespace tarnwick::sql::sim::tds {

namespace {

// Upper bound on one assembled message, handed to the message assembler.
constexpr std::size_t MaxMessageSize = 64u << 20;
// Poll interval of each blocking wait, so stopping_ and a silent server's state are rechecked
// about this often.
constexpr int PollMs = 100;
// Cap on unconsumed input while no request can be read, so a client cannot make the buffer grow
// without end.
constexpr std::size_t MaxPendingInput = 1u << 20;
// Lowest version a login may ask for; Tds74 is the highest the session agrees to.
constexpr std::uint32_t Tds72 = 0x72090002;
constexpr std::uint32_t Tds74 = 0x74000004;
// A login waits this long for a silent or slow server before it gives up on its own.
constexpr int LoginWaitSeconds = 60;
// RETURNVALUE token, used to hand a prepared statement's handle back to the client.
constexpr std::uint8_t TokenReturnValue = 0xAC;

// A batch that is only SET NO_BROWSETABLE ON|OFF: whether result sets name their base
// tables and key columns.
std::optional<bool> BrowseTableOnly(const std::string& sql)
{
    std::vector<TToken> tokens;
    try {
        // Text the lexer cannot read is simply not this statement; RunBatch then runs it as an
        // ordinary batch.
        tokens = Tokenize(sql);
    } catch (const EOleException&) {
        return std::nullopt;
    }
    // A single trailing semicolon is allowed, so "SET NO_BROWSETABLE ON;" yields true, while "SET
    // NO_BROWSETABLE ON SELECT 1" has more than three tokens and yields nothing.
    if (!tokens.empty() && tokens.back().Kind == TTokenKind::Symbol && tokens.back().Value == ";")
        tokens.pop_back();
    if (tokens.size() != 3 || !IsWord(tokens[0], "SET") || !IsWord(tokens[1], "NO_BROWSETABLE"))
        return std::nullopt;
    if (!IsWord(tokens[2], "ON") && !IsWord(tokens[2], "OFF")) return std::nullopt;
    return IsWord(tokens[2], "ON");
}

const TParameter* NamedOrAt(const std::vector<TRpcParameter>& parameters, std::string_view name,
                            std::size_t index)
{
    // A parameter found by name wins anywhere in the list; only failing that is the position used,
    // and only when the parameter there has no name.
    for (const auto& parameter : parameters)
        if (SameText(parameter.Name, name)) return &parameter.Value;
    if (index < parameters.size() && parameters[index].Name.empty()) return &parameters[index].Value;
    return nullptr;
}

std::string TextArgument(const std::vector<TRpcParameter>& parameters, std::string_view name,
                         std::size_t index)
{
    const TParameter* value = NamedOrAt(parameters, name, index);
    // A missing or non-text argument reads as empty text.
    if (!value) return {};
    if (const auto* text = std::get_if<std::string>(&value->Value)) return *text;
    return {};
}

int HandleArgument(const std::vector<TRpcParameter>& parameters, std::size_t index)
{
    const TParameter* value = NamedOrAt(parameters, "@handle", index);
    // A missing or non-integer handle reads as 0, which Prepare never hands out, as handles count
    // up from 1.
    if (!value) return 0;
    if (const auto* number = std::get_if<long long>(&value->Value)) return static_cast<int>(*number);
    return 0;
}

void WriteHandle(TTdsWriter& out, int handle)
{
    out.U8(TokenReturnValue);
    out.U16(0); // ordinal
    out.BVarChar("@handle");
    out.U8(0x01); // output parameter
    out.U32(0);   // user type
    out.U16(0x0001);
    out.U8(0x26); // int
    out.U8(4);
    out.U8(4);
    out.U32(static_cast<std::uint32_t>(handle));
}

} // namespace

std::filesystem::path TServedServer::Folder() const
{
    // With no root of its own, the simulator root is looked up again at each call, so a changed
    // root applies to later checks.
    return FindServerFolder(Root.empty() ? SimRoot() : Root, DataSource);
}

TTdsSession::TTdsSession(TTdsSocket& socket, TServedServer server, const std::atomic<bool>& stopping,
                         std::shared_ptr<const TConnectCancel> connects)
    : socket_(socket), server_(std::move(server)), stopping_(stopping), connects_(std::move(connects)),
      assembler_(MaxMessageSize)
{
}

TTdsSession::~TTdsSession() = default;

void TTdsSession::Run()
{
    try {
        std::optional<TMessage> message = NextMessage();
        if (!message) return;
        if (message->Type == static_cast<std::uint8_t>(TPacketType::Prelogin)) {
            // A client that insists on encryption is dropped without an answer.
            if (ParsePrelogin(message->Payload).Encryption == TEncryption::Required) return;
            // The prelogin response waits until the server is no longer silent; a closed socket or
            // a stopping listener ends the session instead.
            if (!AwaitAnsweringServer()) return;
            TTdsWriter response;
            response.Append(PreloginResponse());
            if (!socket_.Send(FramePackets(TPacketType::TabularResult, response.Bytes(), packetSize_)))
                return;
            message = NextMessage();
            if (!message) return;
        }
        // After the optional prelogin, the next message must be a login that succeeds; the loop
        // ends when a send fails, the client closes or the listener stops.
        if (message->Type != static_cast<std::uint8_t>(TPacketType::Login7) || !Login(*message)) return;
        while (!hungUp_ && (message = NextMessage())) Serve(*message);
    } catch (const ETdsProtocolError&) {
        // A client that breaks the protocol loses its connection; the session rolls back.
    }
}

std::optional<TMessage> TTdsSession::NextMessage()
{
    for (;;) {
        // Whole packets already buffered are used before the socket is read again, so several
        // packets arriving in one read are all served.
        const TPacketResult read = ReadPacket(input_);
        if (read.State == TPacketRead::Malformed) throw ETdsProtocolError(read.Problem);
        if (read.State == TPacketRead::Packet) {
            std::optional<TMessage> message = assembler_.Add(read.Packet);
            // Consumed bytes are dropped from the front; a partial packet stays for the next read.
            input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(read.Packet.Size));
            // A packet that completes no message, or completes an ignored one, is passed over.
            if (message && !message->Ignored) return message;
            continue;
        }
        // Stopping is only checked once no complete packet is left in input_.
        if (stopping_) return std::nullopt;
        if (socket_.Receive(input_, PollMs) == TReceive::Closed) return std::nullopt;
    }
}

bool TTdsSession::Answer(TTdsWriter& tokens)
{
    // Once a send has failed, hungUp_ stays set and every later answer is dropped without trying
    // the socket.
    if (hungUp_ || !socket_.Send(FramePackets(TPacketType::TabularResult, tokens.Bytes(), packetSize_))) {
        hungUp_ = true;
        return false;
    }
    return true;
}

// A silent server takes the connection and answers nothing until it speaks again.
bool TTdsSession::AwaitAnsweringServer()
{
    // Settings are reread each poll, so the server starting to answer again lets the wait end;
    // bytes that arrive meanwhile wait in input_ for NextMessage.
    while (ReadSettings(server_.Folder()).State == TServerState::Silent) {
        if (stopping_ || socket_.Receive(input_, PollMs) == TReceive::Closed) return false;
        // Only a login may come meanwhile; more is not held without end.
        if (input_.size() > MaxPendingInput) return false;
    }
    return true;
}

bool TTdsSession::Login(const TMessage& message)
{
    const TLogin7 login = ParseLogin7(message.Payload);
    // A packet size of 0 keeps the current 4096; any other request is clamped into the allowed
    // range, and set before the version check so even the refusal is framed at this size.
    packetSize_ = std::clamp<std::size_t>(login.PacketSize == 0 ? packetSize_ : login.PacketSize,
                                          MinPacketSize, MaxPacketSize);
    TTdsWriter out;
    if (login.TdsVersion < Tds72) {
        WriteError(out, "The simulator speaks TDS 7.2 and later; ask for TDS version 7.3 or 7.4.");
        WriteDone(out, TDoneKind::Done, DoneError);
        Answer(out);
        return false;
    }
    // The session speaks the lower of the client's version and Tds74.
    tdsVersion_ = std::min(login.TdsVersion, Tds74);
    if (!AwaitAnsweringServer()) return false;
    TConnectParams params;
    params.Server = server_.DataSource;
    params.Database = login.Database;
    params.UserId = login.UserName;
    params.Password = login.Password;
    params.ApplicationName = login.AppName;
    // The login may wait this long for a slow server, and connects_ cancels it when the listener
    // stops.
    params.ConnectionTimeout = LoginWaitSeconds;
    params.Cancel = connects_;
    try {
        if (login.IntegratedSecurity)
            throw EOleException("Login failed. The login is from an untrusted domain "
                                "and cannot be used with Windows authentication.");
        session_ = TSimDriver(server_.Root).ConnectSim(params);
    } catch (const Exception& error) {
        WriteError(out, error.Message());
        WriteDone(out, TDoneKind::Done, DoneError);
        Answer(out);
        return false;
    }
    // Installed only after the connect succeeded, so statements waiting on a row lock can notice
    // an attention or a closed client.
    session_->SetCancelCheck([this] { return AttentionOrHangUp(); });
    const std::string database = session_->Database();
    // The first database change reports "master" as the database left.
    WriteEnvChangeText(out, EnvDatabase, database, "master");
    WriteMessage(out,
                 {5701, 2, 0, Format("Changed database context to '%s'.", {database}), ServerName(), {}, 1});
    WriteEnvChangeBytes(out, EnvCollation, ServerCollation(), {});
    WriteEnvChangeText(out, EnvLanguage, "us_english", {});
    WriteMessage(out, {5703, 1, 0, "Changed language setting to us_english.", ServerName(), {}, 1});
    WriteLoginAck(out, tdsVersion_);
    // The agreed packet size goes back as both the new and the old value.
    const std::string size = IntToStr(static_cast<long long>(packetSize_));
    WriteEnvChangeText(out, EnvPacketSize, size, size);
    WriteDone(out, TDoneKind::Done, 0);
    return Answer(out);
}

void TTdsSession::Serve(const TMessage& message)
{
    switch (static_cast<TPacketType>(message.Type)) {
    case TPacketType::SqlBatch:
        return RunBatch(ParseSqlBatch(message.Payload));
    case TPacketType::Rpc: {
        std::vector<TRpcCall> calls;
        try {
            // A call list that cannot be parsed is answered with a procedure-level error; the
            // connection stays open.
            calls = ParseRpc(message.Payload);
        } catch (const Exception& error) {
            TTdsWriter out;
            WriteError(out, error.Message());
            WriteDone(out, TDoneKind::DoneProc, DoneError | TransactionFlag());
            Answer(out);
            return;
        }
        return RunRpc(calls);
    }
    case TPacketType::TransactionManager:
        return RunTransactionRequest(ParseTransactionManager(message.Payload));
    case TPacketType::Attention: {
        // A cancel that arrived after its batch had finished.
        TTdsWriter out;
        // An attention that arrives while no request runs still gets its acknowledgement.
        WriteDone(out, TDoneKind::Done, DoneAttention);
        Answer(out);
        return;
    }
    case TPacketType::Prelogin:
    case TPacketType::Login7:
        // The protocol error thrown here ends Run and with it the connection.
        throw ETdsProtocolError("A second login on one connection");
    default: {
        TTdsWriter out;
        WriteError(out, Format("The simulator does not support requests of TDS packet type %d.",
                               {static_cast<int>(message.Type)}));
        WriteDone(out, TDoneKind::Done, DoneError);
        Answer(out);
        return;
    }
    }
}

TBatchOutcome TTdsSession::Execute(const std::string& sql, const std::vector<TParameter>& params, bool logged)
{
    // Cleared per statement, so an attention counted for an earlier statement cannot cancel this
    // one.
    cancelled_ = false;
    // The client keeps the command timeout and cancels when it passes, so the server waits.
    return session_->ExecuteAll(sql, params, 0, logged);
}

// The cancel check of a statement waiting on a row lock: true when the client sent an
// attention or went away. The packets stay buffered for the session loop.
bool TTdsSession::AttentionOrHangUp()
{
    // A zero timeout takes only what has already arrived, so the running statement is not held up.
    if (socket_.Receive(input_, 0) == TReceive::Closed) hungUp_ = true;
    // A client may send only an attention while its request runs; one that keeps sending
    // breaks the protocol and is cut off rather than buffered without end.
    if (input_.size() > MaxPendingInput) hungUp_ = true;
    std::size_t at = 0;
    for (;;) {
        // Packets are only scanned from offset at, not consumed; NextMessage reads them all later,
        // including the attention.
        const TPacketResult read = ReadPacket(TBytesView(input_).subspan(at));
        if (read.State != TPacketRead::Packet) break;
        if (read.Packet.Type == static_cast<std::uint8_t>(TPacketType::Attention)) cancelled_ = true;
        at += read.Packet.Size;
    }
    // cancelled_ stays true after an attention until the next Execute, so RunBatch and RunCall
    // know to leave out the error text.
    return cancelled_ || hungUp_ || stopping_;
}

void TTdsSession::RunBatch(const std::string& sql)
{
    TTdsWriter out;
    // The browse switch is handled here without running anything in the simulator session.
    if (const auto browse = BrowseTableOnly(sql)) {
        // Only what travels on the wire changes: the listener answers it itself.
        browseInformation_ = *browse;
        WriteDone(out, TDoneKind::Done, TransactionFlag());
        Answer(out);
        return;
    }
    // Kept to report a USE in the batch as a database change, after success or failure alike.
    const std::string before = session_->Database();
    try {
        const TBatchOutcome outcome = Execute(sql, {});
        WriteOutcome(out, outcome, TDoneKind::Done);
        WriteDatabaseChange(out, before);
        // A negative row count means the batch changed no rows, so no count flag is set.
        const bool counted = outcome.RowsAffected >= 0;
        WriteDone(out, TDoneKind::Done,
                  static_cast<std::uint16_t>((counted ? DoneCount : 0) | TransactionFlag()),
                  counted ? static_cast<std::uint64_t>(outcome.RowsAffected) : 0);
    } catch (const Exception& error) {
        WriteDatabaseChange(out, before);
        // A cancelled batch ends with an error done but no error message.
        if (!cancelled_) WriteError(out, error.Message());
        WriteDone(out, TDoneKind::Done, DoneError | TransactionFlag());
    }
    Answer(out);
}

void TTdsSession::RunRpc(const std::vector<TRpcCall>& calls)
{
    TTdsWriter out;
    // All calls' tokens go into one response; every call but the last ends its done with the more
    // flag.
    for (std::size_t i = 0; i < calls.size(); ++i) RunCall(out, calls[i], i + 1 == calls.size());
    Answer(out);
}

void TTdsSession::RunCall(TTdsWriter& out, const TRpcCall& call, bool last)
{
    const std::uint16_t more = last ? 0 : DoneMore;
    const std::string before = session_->Database();
    try {
        const auto& parameters = call.Parameters;
        int handle = 0;
        TBatchOutcome outcome;
        switch (call.Procedure) {
        case TSystemProcedure::ExecuteSql: {
            // The values start after @stmt and @params; std::min keeps the start inside the list
            // when fewer than two arguments came.
            const std::vector<TRpcParameter> values(
                parameters.begin() + std::min<std::ptrdiff_t>(2, parameters.size()), parameters.end());
            const TBoundStatement bound = BindNamedParameters(TextArgument(parameters, "@stmt", 0),
                                                              TextArgument(parameters, "@params", 1), values);
            outcome = Execute(bound.Sql, bound.Params);
            break;
        }
        case TSystemProcedure::Prepare:
        case TSystemProcedure::PrepExec: {
            // A handle is allocated and stored before anything runs, here taking @stmt from
            // position 2 and @params from position 1.
            handle = nextHandle_++;
            prepared_[handle] = {TextArgument(parameters, "@stmt", 2),
                                 TextArgument(parameters, "@params", 1)};
            // Prepare only stores the statement; the outcome stays empty, so nothing but the
            // handle and status goes back.
            if (call.Procedure == TSystemProcedure::Prepare) break;
            // PrepExec's values start after handle, @params and @stmt, three arguments in all.
            const std::vector<TRpcParameter> values(
                parameters.begin() + std::min<std::ptrdiff_t>(3, parameters.size()), parameters.end());
            const TBoundStatement bound =
                BindNamedParameters(prepared_[handle].Statement, prepared_[handle].Declarations, values);
            outcome = Execute(bound.Sql, bound.Params);
            break;
        }
        case TSystemProcedure::Execute: {
            // The handle is taken by name or from position 0, and its values start right after it.
            const auto found = prepared_.find(HandleArgument(parameters, 0));
            if (found == prepared_.end())
                throw EOleException(Format("Could not find prepared statement with handle %d.",
                                           {HandleArgument(parameters, 0)}));
            const std::vector<TRpcParameter> values(
                parameters.begin() + std::min<std::ptrdiff_t>(1, parameters.size()), parameters.end());
            const TBoundStatement bound =
                BindNamedParameters(found->second.Statement, found->second.Declarations, values);
            outcome = Execute(bound.Sql, bound.Params);
            break;
        }
        case TSystemProcedure::Unprepare:
            // Erasing a handle that is not there changes nothing and reports no error.
            prepared_.erase(HandleArgument(parameters, 0));
            break;
        case TSystemProcedure::None:
            if (call.ProcedureName.empty())
                throw EOleException(Format("The simulator does not support system procedure number %d.",
                                           {static_cast<int>(call.ProcedureId)}));
            // Any other named procedure runs as a text call; sp_pkeys alone is kept out of the
            // statement log.
            outcome = Execute(ProcedureCallText(call), {}, !SameText(call.ProcedureName, "sp_pkeys"));
            break;
        }
        WriteOutcome(out, outcome, TDoneKind::DoneInProc);
        // As inside any procedure, the statement that changed rows reports its count.
        if (outcome.RowsAffected >= 0)
            WriteDone(out, TDoneKind::DoneInProc,
                      static_cast<std::uint16_t>(DoneMore | DoneCount | TransactionFlag()),
                      static_cast<std::uint64_t>(outcome.RowsAffected));
        WriteDatabaseChange(out, before);
        // Only Prepare and PrepExec set handle, so only they return it.
        if (handle != 0) WriteHandle(out, handle);
        // Each call that gets this far reports return status 0.
        WriteReturnStatus(out, 0);
        WriteDone(out, TDoneKind::DoneProc, static_cast<std::uint16_t>(more | TransactionFlag()));
    } catch (const Exception& error) {
        // A database change made before the failure is still reported, and a cancelled call leaves
        // out the error text just as a batch does.
        WriteDatabaseChange(out, before);
        if (!cancelled_) WriteError(out, error.Message());
        WriteDone(out, TDoneKind::DoneProc, static_cast<std::uint16_t>(more | DoneError | TransactionFlag()));
    }
}

void TTdsSession::RunTransactionRequest(const TTransactionManagerCall& call)
{
    TTdsWriter out;
    const auto descriptor = [this] {
        TTdsWriter id;
        // The descriptor is the current transaction number as eight bytes.
        id.U64(transactionId_);
        return id.Take();
    };
    const auto begin = [&] {
        session_->BeginTransaction();
        // The flag is set only after the simulator session began the transaction, and the number
        // is raised before the descriptor is written, so each begin reports a new number.
        inTransaction_ = true;
        ++transactionId_;
        WriteEnvChangeBytes(out, EnvBeginTransaction, descriptor(), {});
    };
    try {
        switch (call.Request) {
        case TTransactionRequest::Begin:
            begin();
            break;
        case TTransactionRequest::Commit:
        case TTransactionRequest::Rollback: {
            const bool commit = call.Request == TTransactionRequest::Commit;
            // Committing or rolling back with no open transaction writes no change but still
            // succeeds.
            if (inTransaction_) {
                inTransaction_ = false;
                // The flag is cleared first, so after a failing commit or rollback the session no
                // longer counts the transaction as open.
                commit ? session_->Commit() : session_->Rollback();
                // The ended transaction's number goes out as the old value.
                WriteEnvChangeBytes(out, commit ? EnvCommitTransaction : EnvRollbackTransaction, {},
                                    descriptor());
            }
            // A request may begin the next transaction at once, which then reports a new number.
            if (call.BeginNext) begin();
            break;
        }
        default:
            throw EOleException("The simulator does not support distributed transactions.");
        }
        WriteDone(out, TDoneKind::Done, TransactionFlag());
    } catch (const Exception& error) {
        WriteError(out, error.Message());
        WriteDone(out, TDoneKind::Done, DoneError | TransactionFlag());
    }
    Answer(out);
}

void TTdsSession::WriteOutcome(TTdsWriter& out, const TBatchOutcome& outcome, TDoneKind setDone)
{
    // Messages are written as class 1 information with number 0, ahead of any result set.
    for (const auto& text : outcome.Messages) WriteMessage(out, {0, 1, 0, text, ServerName(), {}, 1});
    for (const auto& rows : outcome.Sets) {
        WriteResultSet(out, rows, browseInformation_);
        // Each set's done carries its row count and the more flag, as the closing done of the
        // request follows.
        WriteDone(out, setDone, static_cast<std::uint16_t>(DoneMore | DoneCount | TransactionFlag()),
                  rows.Rows.size());
    }
}

void TTdsSession::WriteDatabaseChange(TTdsWriter& out, const std::string& before)
{
    const std::string& now = session_->Database();
    // Names are compared exactly, so a change in letter case alone is also reported.
    if (now == before) return;
    WriteEnvChangeText(out, EnvDatabase, now, before);
    WriteMessage(out, {5701, 1, 0, Format("Changed database context to '%s'.", {now}), ServerName(), {}, 1});
}

void TTdsSession::WriteError(TTdsWriter& out, const std::string& text)
{
    WriteMessage(out, ServerErrorFor(text, ServerName()));
}

std::uint16_t TTdsSession::TransactionFlag() const { return inTransaction_ ? DoneInTransaction : 0; }

// The data source in upper case names the server in every message and error.
std::string TTdsSession::ServerName() const { return UpperCase(server_.DataSource); }

} // namespace tarnwick::sql::sim::tds

// The TDS listener's reading of what a client sends: packets gathered into messages, each
// message read as its type says (prelogin, login, SQL batch, remote procedure calls,
// transaction requests), and each call's statement, declarations and values bound as the
// session binds them. A message that breaks the protocol raises ETdsProtocolError, which
// ends the client's connection; an error of the system's own is answered to the client;
// nothing may read past the bytes received.
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/sim/tds/TdsLogin7.h"
#include "platform/sql/sim/tds/TdsNamedParameters.h"
#include "platform/sql/sim/tds/TdsPacket.h"
#include "platform/sql/sim/tds/TdsPrelogin.h"
#include "platform/sql/sim/tds/TdsRequests.h"

using namespace tarnwick;
using namespace tarnwick::sql::sim::tds;

namespace {

// The session's own limit, small enough here that the limit itself is reached.
constexpr std::size_t MaxMessageSize = 1 << 16;

std::string TextAt(const TRpcCall& call, std::size_t index)
{
    if (index >= call.Parameters.size()) return {};
    const auto* text = std::get_if<std::string>(&call.Parameters[index].Value.Value);
    return text ? *text : std::string();
}

// What the session makes of a call before the simulator runs it: a system procedure's
// statement bound to the values after its declarations, a procedure named by the client as
// the batch that calls it.
void BindCall(const TRpcCall& call)
{
    if (call.Procedure != TSystemProcedure::None) {
        const auto first = call.Parameters.begin() + std::min<std::ptrdiff_t>(2, call.Parameters.size());
        BindNamedParameters(TextAt(call, 0), TextAt(call, 1), {first, call.Parameters.end()});
    } else if (!call.ProcedureName.empty()) {
        ProcedureCallText(call);
    }
}

void ReadMessage(const TMessage& message)
{
    switch (static_cast<TPacketType>(message.Type)) {
    case TPacketType::Prelogin:
        ParsePrelogin(message.Payload);
        break;
    case TPacketType::Login7:
        ParseLogin7(message.Payload);
        break;
    case TPacketType::SqlBatch:
        ParseSqlBatch(message.Payload);
        break;
    case TPacketType::Rpc:
        try {
            for (const auto& call : ParseRpc(message.Payload)) BindCall(call);
        } catch (const Exception&) {
            // A parameter of a type the simulator does not take, a statement it cannot bind:
            // answered with an error.
        }
        break;
    case TPacketType::TransactionManager:
        ParseTransactionManager(message.Payload);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBytesView input(data, size);
    TMessageAssembler assembler(MaxMessageSize);
    try {
        for (;;) {
            const TPacketResult read = ReadPacket(input);
            if (read.State != TPacketRead::Packet) break;
            fuzz::Require(read.Packet.Size >= PacketHeaderSize && read.Packet.Size <= input.size(),
                          "a packet lies in the bytes read");
            if (const auto message = assembler.Add(read.Packet); message && !message->Ignored)
                ReadMessage(*message);
            input = input.subspan(read.Packet.Size);
        }
    } catch (const ETdsProtocolError&) {
    }
    return 0;
}

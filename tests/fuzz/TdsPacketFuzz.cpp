// The TDS listener's reading of what a client sends: packets gathered into messages, each
// message read as its type says (prelogin, login, SQL batch, remote procedure calls,
// transaction requests). A message that breaks the protocol raises ETdsProtocolError, which
// ends the client's connection; nothing may read past the bytes received.
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/sim/tds/TdsLogin7.h"
#include "platform/sql/sim/tds/TdsPacket.h"
#include "platform/sql/sim/tds/TdsPrelogin.h"
#include "platform/sql/sim/tds/TdsRequests.h"

using namespace tarnwick;
using namespace tarnwick::sql::sim::tds;

namespace {

// The session's own limit, small enough here that the limit itself is reached.
constexpr std::size_t MaxMessageSize = 1 << 16;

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
            ParseRpc(message.Payload);
        } catch (const EOleException&) {
            // A parameter of a type the simulator does not take: answered with an error.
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

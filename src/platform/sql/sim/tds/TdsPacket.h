#pragma once

#include "platform/sql/sim/tds/TdsWire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// TDS packets: an eight-byte header (type, status, big-endian length including the header,
// session id, packet number, window) before each piece of a message. Reading is a pure
// function over bytes, so it can be tested and fuzzed without a socket.
namespace tarnwick::sql::sim::tds {

enum class TPacketType : std::uint8_t {
    SqlBatch = 1,
    Rpc = 3,
    TabularResult = 4,
    Attention = 6,
    BulkLoad = 7,
    TransactionManager = 14,
    Login7 = 16,
    Sspi = 17,
    Prelogin = 18,
};

constexpr std::size_t PacketHeaderSize = 8;
constexpr std::uint8_t StatusEndOfMessage = 0x01;
constexpr std::uint8_t StatusIgnore = 0x02;
// The largest packet a client may ask for.
constexpr std::size_t MaxPacketSize = 32767;
constexpr std::size_t MinPacketSize = 512;

struct TPacket {
    std::uint8_t Type = 0;
    std::uint8_t Status = 0;
    TBytesView Payload;
    // Bytes the packet took, header included.
    std::size_t Size = 0;
};

enum class TPacketRead { NeedMore, Packet, Malformed };

struct TPacketResult {
    TPacketRead State = TPacketRead::NeedMore;
    TPacket Packet;      // when State is Packet; its payload points into the bytes read
    std::string Problem; // when State is Malformed
};

// The first packet at the start of the bytes.
TPacketResult ReadPacket(TBytesView bytes);

// One request of a client: the payloads of its packets up to the one marked end of message.
struct TMessage {
    std::uint8_t Type = 0;
    std::vector<std::uint8_t> Payload;
    // The client asked the server to drop this message (status "ignore").
    bool Ignored = false;
};

// Gathers packets into messages; a message larger than the limit, or one whose packets
// change type midway, is a protocol error.
class TMessageAssembler {
public:
    explicit TMessageAssembler(std::size_t maxMessageSize) : maxMessageSize_(maxMessageSize) {}
    // The finished message when the packet ends one.
    std::optional<TMessage> Add(const TPacket& packet);
    bool InMessage() const { return started_; }

private:
    std::size_t maxMessageSize_;
    bool started_ = false;
    TMessage current_;
};

// A server message cut into packets of the negotiated size, the last one marked end of
// message.
std::vector<std::uint8_t> FramePackets(TPacketType type, TBytesView payload, std::size_t packetSize);

} // namespace tarnwick::sql::sim::tds

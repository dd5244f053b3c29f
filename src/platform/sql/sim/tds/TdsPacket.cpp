/*
 * Splits a byte stream into TDS packets, joins packets into client messages, and cuts server
 * messages back into packets. The caller feeds each packet from ReadPacket to a TMessageAssembler.
 * The assembler keeps the message being built between calls and hands it out when a packet marked
 * end of message arrives.
 */
#include "platform/sql/sim/tds/TdsPacket.h"

#include <algorithm>

namespace tarnwick::sql::sim::tds {

TPacketResult ReadPacket(TBytesView bytes)
{
    TPacketResult result;
    // Too few bytes for a header, or for the length the header gives, leaves State at NeedMore so
    // the caller can wait. Bytes 0x02, 0x00 at offsets 2 and 3 give a length of 512.
    if (bytes.size() < PacketHeaderSize) return result;
    const std::size_t length = (static_cast<std::size_t>(bytes[2]) << 8) | bytes[3];
    if (length < PacketHeaderSize || length > MaxPacketSize) {
        result.State = TPacketRead::Malformed;
        result.Problem = "A packet gives an impossible length";
        return result;
    }
    if (bytes.size() < length) return result;
    result.State = TPacketRead::Packet;
    result.Packet.Type = bytes[0];
    result.Packet.Status = bytes[1];
    result.Packet.Payload = bytes.subspan(PacketHeaderSize, length - PacketHeaderSize);
    result.Packet.Size = length;
    return result;
}

std::optional<TMessage> TMessageAssembler::Add(const TPacket& packet)
{
    if (!started_) {
        current_ = TMessage{packet.Type, {}, false};
        started_ = true;
    } else if (packet.Type != current_.Type) {
        throw ETdsProtocolError("A message changes its packet type midway");
    }
    if (current_.Payload.size() + packet.Payload.size() > maxMessageSize_)
        throw ETdsProtocolError("A message is larger than the server accepts");
    current_.Payload.insert(current_.Payload.end(), packet.Payload.begin(), packet.Payload.end());
    // One packet marked ignore marks the whole message.
    if ((packet.Status & StatusIgnore) != 0) current_.Ignored = true;
    if ((packet.Status & StatusEndOfMessage) == 0) return std::nullopt;
    // Clearing started_ lets the next packet begin a fresh message, which overwrites the
    // moved-from current_.
    started_ = false;
    return std::move(current_);
}

std::vector<std::uint8_t> FramePackets(TPacketType type, TBytesView payload, std::size_t packetSize)
{
    // The size is clamped first. A packet size of 4096 leaves 4088 payload bytes per packet, so
    // 10000 bytes go out as 4088, 4088 and 1824.
    const std::size_t room = std::clamp(packetSize, MinPacketSize, MaxPacketSize) - PacketHeaderSize;
    std::vector<std::uint8_t> out;
    std::size_t offset = 0;
    std::uint8_t number = 1;
    // A do-while loop, so an empty payload still yields one header-only packet marked end of
    // message.
    do {
        const std::size_t part = std::min(room, payload.size() - offset);
        const bool last = offset + part == payload.size();
        const std::size_t length = part + PacketHeaderSize;
        out.push_back(static_cast<std::uint8_t>(type));
        out.push_back(last ? StatusEndOfMessage : 0);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(0); // session id
        out.push_back(0);
        // The number is one byte, so it wraps to 0 after 255.
        out.push_back(number++);
        out.push_back(0); // window
        out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(offset),
                   payload.begin() + static_cast<std::ptrdiff_t>(offset + part));
        offset += part;
    } while (offset < payload.size());
    return out;
}

} // namespace tarnwick::sql::sim::tds

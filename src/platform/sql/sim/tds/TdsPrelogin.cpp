/*
 * Reads the client's prelogin options and builds the server's answer. Both use a list of five-byte
 * headers (option, big-endian offset, big-endian length) ended by a terminator byte, with the data
 * after the list and offsets counted from the payload's start.
 */
#include "platform/sql/sim/tds/TdsPrelogin.h"

#include <array>

namespace tarnwick::sql::sim::tds {

namespace {

constexpr std::uint8_t OptionVersion = 0;
constexpr std::uint8_t OptionEncryption = 1;
constexpr std::uint8_t OptionInstance = 2;
constexpr std::uint8_t OptionThreadId = 3;
constexpr std::uint8_t OptionMars = 4;
constexpr std::uint8_t OptionTerminator = 0xFF;
constexpr std::size_t OptionHeaderSize = 5;

} // namespace

TPrelogin ParsePrelogin(TBytesView payload)
{
    TPrelogin prelogin;
    TTdsReader reader(payload);
    for (;;) {
        const std::uint8_t option = reader.U8();
        if (option == OptionTerminator) break;
        const std::size_t offset = reader.U16BigEndian();
        const std::size_t length = reader.U16BigEndian();
        // The range check is against the whole payload, so data running past the end is refused
        // before any byte is read.
        if (offset > payload.size() || length > payload.size() - offset)
            throw ETdsProtocolError("A prelogin option lies outside the message");
        // Empty options are skipped, as is every option other than encryption.
        if (length == 0) continue;
        if (option == OptionEncryption) {
            const std::uint8_t value = payload[offset];
            if (value > static_cast<std::uint8_t>(TEncryption::Required))
                throw ETdsProtocolError("Unknown encryption option");
            prelogin.Encryption = static_cast<TEncryption>(value);
        }
    }
    return prelogin;
}

std::vector<std::uint8_t> PreloginResponse()
{
    // SQL Server 2008 (10.0.1600), the version that speaks TDS 7.3.
    const std::array<std::uint8_t, 6> version = {10, 0, 0x06, 0x40, 0, 0};
    const std::array<std::pair<std::uint8_t, std::vector<std::uint8_t>>, 5> options = {{
        {OptionVersion, {version.begin(), version.end()}},
        {OptionEncryption, {static_cast<std::uint8_t>(TEncryption::NotSupported)}},
        {OptionInstance, {0}},
        {OptionThreadId, {}},
        {OptionMars, {0}},
    }};
    TTdsWriter writer;
    // Data begins after five headers and the terminator, at 5 * 5 + 1 = 26. So version takes 26 to
    // 31, encryption 32 and instance 33, while the empty thread id and MARS both start at 34.
    std::size_t offset = options.size() * OptionHeaderSize + 1;
    for (const auto& [option, data] : options) {
        writer.U8(option);
        writer.U16BigEndian(static_cast<std::uint16_t>(offset));
        writer.U16BigEndian(static_cast<std::uint16_t>(data.size()));
        offset += data.size();
    }
    writer.U8(OptionTerminator);
    for (const auto& option : options) writer.Append(option.second);
    return writer.Take();
}

} // namespace tarnwick::sql::sim::tds

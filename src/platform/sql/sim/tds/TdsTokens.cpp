#include "platform/sql/sim/tds/TdsTokens.h"

#include "platform/core/CodePage.h"

#include <algorithm>

namespace tarnwick::sql::sim::tds {

namespace {

constexpr std::uint8_t TokenLoginAck = 0xAD;
constexpr std::uint8_t TokenEnvChange = 0xE3;
constexpr std::uint8_t TokenError = 0xAA;
constexpr std::uint8_t TokenInfo = 0xAB;
constexpr std::uint8_t TokenReturnStatus = 0x79;
constexpr std::uint8_t InterfaceTransactSql = 1;
constexpr std::size_t MaxTokenLength = 0xFFFF;
// Number, state, class, the three lengths and the line of an error or information token.
constexpr std::size_t MessageFixedSize = 4 + 1 + 1 + 2 + 1 + 1 + 4;

// A token whose body is led by its length: the length is filled in when the body is done.
class TLengthPrefixed {
public:
    TLengthPrefixed(TTdsWriter& out, std::uint8_t token) : out_(out)
    {
        out_.U8(token);
        at_ = out_.Size();
        out_.U16(0);
    }
    ~TLengthPrefixed() { out_.PatchU16(at_, static_cast<std::uint16_t>(out_.Size() - at_ - 2)); }
    TLengthPrefixed(const TLengthPrefixed&) = delete;
    TLengthPrefixed& operator=(const TLengthPrefixed&) = delete;

private:
    TTdsWriter& out_;
    std::size_t at_ = 0;
};

} // namespace

const std::vector<std::uint8_t>& ServerCollation()
{
    static const std::vector<std::uint8_t> collation = {0x09, 0x04, 0xD0, 0x00, 0x34};
    return collation;
}

void WriteLoginAck(TTdsWriter& out, std::uint32_t tdsVersion)
{
    const TLengthPrefixed token(out, TokenLoginAck);
    out.U8(InterfaceTransactSql);
    // The agreed version goes back most significant byte first.
    out.U16BigEndian(static_cast<std::uint16_t>(tdsVersion >> 16));
    out.U16BigEndian(static_cast<std::uint16_t>(tdsVersion));
    out.BVarChar("Microsoft SQL Server");
    for (const std::uint8_t part : {10, 0, 0x06, 0x40}) out.U8(part);
}

void WriteEnvChangeText(TTdsWriter& out, std::uint8_t type, std::string_view newValue,
                        std::string_view oldValue)
{
    const TLengthPrefixed token(out, TokenEnvChange);
    out.U8(type);
    out.BVarChar(newValue);
    out.BVarChar(oldValue);
}

void WriteEnvChangeBytes(TTdsWriter& out, std::uint8_t type, TBytesView newValue, TBytesView oldValue)
{
    const TLengthPrefixed token(out, TokenEnvChange);
    out.U8(type);
    out.U8(static_cast<std::uint8_t>(newValue.size()));
    out.Append(newValue);
    out.U8(static_cast<std::uint8_t>(oldValue.size()));
    out.Append(oldValue);
}

void WriteMessage(TTdsWriter& out, const TServerMessage& message)
{
    const TLengthPrefixed token(out, message.Class > 10 ? TokenError : TokenInfo);
    out.U32(static_cast<std::uint32_t>(message.Number));
    out.U8(message.State);
    out.U8(message.Class);
    // A text that quotes what the client sent may be longer than the token's two-byte length
    // holds: it is cut so the token still reads whole.
    const std::size_t names = std::min<std::size_t>(Ucs2Length(message.Server), 255) +
                              std::min<std::size_t>(Ucs2Length(message.Procedure), 255);
    const std::size_t room = (MaxTokenLength - MessageFixedSize) / 2 - names;
    const std::u16string text = Utf16FromAnsi(message.Text);
    out.UsVarChar(AnsiFromUtf16(std::u16string_view(text).substr(0, room)));
    out.BVarChar(message.Server);
    out.BVarChar(message.Procedure);
    out.U32(static_cast<std::uint32_t>(message.Line));
}

void WriteDone(TTdsWriter& out, TDoneKind kind, std::uint16_t status, std::uint64_t rowCount)
{
    out.U8(static_cast<std::uint8_t>(kind));
    out.U16(status);
    out.U16(0); // current command
    out.U64(rowCount);
}

void WriteReturnStatus(TTdsWriter& out, std::int32_t status)
{
    out.U8(TokenReturnStatus);
    out.U32(static_cast<std::uint32_t>(status));
}

} // namespace tarnwick::sql::sim::tds

/*
 * Parses a LOGIN7 record. Its fixed header is read field by field, and the header's offset and
 * length pairs point at UTF-16 strings in the variable part. Only the host, user, password,
 * application and database are kept.
 */
#include "platform/sql/sim/tds/TdsLogin7.h"

namespace tarnwick::sql::sim::tds {

namespace {

constexpr std::size_t FixedSize = 94;
constexpr std::uint8_t IntegratedSecurityFlag = 0x80; // OptionFlags2

// A variable part of the record, located by its offset and length in characters.
std::string Field(TTdsReader& header, TBytesView payload, bool password = false)
{
    const std::size_t offset = header.U16();
    const std::size_t characters = header.U16();
    // The offset counts bytes from the record start, and the length counts two-byte characters.
    // Both are checked before slicing: offset 100 with length 5 needs bytes 100 to 109.
    if (offset > payload.size() || characters * 2 > payload.size() - offset)
        throw ETdsProtocolError("A login field lies outside the record");
    const TBytesView bytes = payload.subspan(offset, characters * 2);
    if (password) return DecodePassword(bytes);
    TTdsReader reader(bytes);
    return reader.Ucs2(characters);
}

std::uint8_t Swap(std::uint8_t byte) { return static_cast<std::uint8_t>((byte << 4) | (byte >> 4)); }

} // namespace

std::string DecodePassword(TBytesView obfuscated)
{
    std::vector<std::uint8_t> plain(obfuscated.size());
    // Undoes the wire form in reverse order, XOR with 0xA5 first and then the nibble swap. An odd
    // trailing byte is dropped by the division.
    for (std::size_t i = 0; i < obfuscated.size(); ++i) plain[i] = Swap(obfuscated[i] ^ 0xA5);
    TTdsReader reader(plain);
    return reader.Ucs2(plain.size() / 2);
}

TLogin7 ParseLogin7(TBytesView payload)
{
    if (payload.size() < FixedSize) throw ETdsProtocolError("The login record is too short");
    TTdsReader reader(payload);
    const std::size_t length = reader.U32();
    if (length > payload.size()) throw ETdsProtocolError("The login record is longer than its message");
    TLogin7 login;
    login.TdsVersion = reader.U32();
    login.PacketSize = reader.U32();
    reader.Skip(4 + 4 + 4 + 1); // client program version, process id, connection id, option flags 1
    login.IntegratedSecurity = (reader.U8() & IntegratedSecurityFlag) != 0;
    reader.Skip(2 + 4 + 4); // type flags, option flags 3, time zone, locale
    // Fields are sliced from the first length bytes only, so a field reaching past the declared
    // length fails even if the message holds more.
    const TBytesView record = payload.first(length);
    login.HostName = Field(reader, record);
    login.UserName = Field(reader, record);
    login.Password = Field(reader, record, true);
    login.AppName = Field(reader, record);
    Field(reader, record); // server name
    reader.Skip(4);        // extension
    Field(reader, record); // client library name
    Field(reader, record); // language
    login.Database = Field(reader, record);
    return login;
}

} // namespace tarnwick::sql::sim::tds

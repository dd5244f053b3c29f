/*
 * Implements the little-endian TDS reader over a borrowed byte span and the writer that grows its
 * own buffer. Every read goes through Bytes, which checks the count against what remains and
 * raises ETdsProtocolError, and the wider reads are built from narrower ones. Text crosses as
 * UCS-2 and is converted to and from the program's code page.
 */
#include "platform/sql/sim/tds/TdsWire.h"

#include "platform/core/CodePage.h"

namespace tarnwick::sql::sim::tds {

void TTdsReader::Seek(std::size_t position)
{
    // Seeking to exactly the end is allowed and leaves AtEnd true.
    if (position > bytes_.size()) throw ETdsProtocolError("An offset points past the end of the message");
    position_ = position;
}

TBytesView TTdsReader::Bytes(std::size_t count)
{
    // Comparing with Remaining rather than adding count to the position avoids overflow on huge
    // counts.
    if (count > Remaining()) throw ETdsProtocolError("The message ends before its last value");
    const TBytesView part = bytes_.subspan(position_, count);
    position_ += count;
    return part;
}

std::uint8_t TTdsReader::U8() { return Bytes(1)[0]; }

std::uint16_t TTdsReader::U16()
{
    const TBytesView b = Bytes(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint16_t TTdsReader::U16BigEndian()
{
    const TBytesView b = Bytes(2);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t TTdsReader::U32()
{
    const std::uint32_t low = U16();
    // The low half is read in its own statement first, so the two reads happen in wire order.
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

std::uint64_t TTdsReader::U64()
{
    const std::uint64_t low = U32();
    return low | (static_cast<std::uint64_t>(U32()) << 32);
}

std::string TTdsReader::Ucs2(std::size_t characters)
{
    // Each character takes two bytes, low byte first.
    const TBytesView b = Bytes(characters * 2);
    std::u16string text(characters, u'\0');
    for (std::size_t i = 0; i < characters; ++i)
        text[i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    return AnsiFromUtf16(text);
}

void TTdsWriter::U16(std::uint16_t value)
{
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void TTdsWriter::U16BigEndian(std::uint16_t value)
{
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void TTdsWriter::U32(std::uint32_t value)
{
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
}

void TTdsWriter::U64(std::uint64_t value)
{
    U32(static_cast<std::uint32_t>(value));
    U32(static_cast<std::uint32_t>(value >> 32));
}

void TTdsWriter::Ucs2(std::string_view ansi)
{
    for (const char16_t unit : Utf16FromAnsi(ansi)) U16(unit);
}

void TTdsWriter::BVarChar(std::string_view ansi)
{
    const std::u16string text = Utf16FromAnsi(ansi);
    // The one-byte prefix counts UTF-16 units, so text of 300 units is cut to its first 255.
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    U8(static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < length; ++i) U16(text[i]);
}

void TTdsWriter::UsVarChar(std::string_view ansi)
{
    const std::u16string text = Utf16FromAnsi(ansi);
    const std::size_t length = std::min<std::size_t>(text.size(), 65535);
    U16(static_cast<std::uint16_t>(length));
    for (std::size_t i = 0; i < length; ++i) U16(text[i]);
}

void TTdsWriter::PatchU16(std::size_t at, std::uint16_t value)
{
    // at() raises std::out_of_range when either position lies outside what was written.
    bytes_.at(at) = static_cast<std::uint8_t>(value);
    bytes_.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::size_t Ucs2Length(std::string_view ansi) { return Utf16FromAnsi(ansi).size(); }

} // namespace tarnwick::sql::sim::tds

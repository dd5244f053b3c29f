#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Little-endian reading and writing of the values a TDS message is made of. The reader checks
// every length against what is there, so a short or lying message raises instead of reading
// past its end.
namespace tarnwick::sql::sim::tds {

using TBytesView = std::span<const std::uint8_t>;

// A message that does not follow the protocol; the session ends the connection.
class ETdsProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTdsReader {
public:
    explicit TTdsReader(TBytesView bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    void Seek(std::size_t position);

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint16_t U16BigEndian();
    std::uint32_t U32();
    std::uint64_t U64();
    TBytesView Bytes(std::size_t count);
    void Skip(std::size_t count) { Bytes(count); }
    // UCS-2 text of the given number of characters, as Windows-1252.
    std::string Ucs2(std::size_t characters);
    // Text led by its length in characters: one byte (B_VARCHAR), two bytes (US_VARCHAR).
    std::string BVarChar() { return Ucs2(U8()); }
    std::string UsVarChar() { return Ucs2(U16()); }

private:
    TBytesView bytes_;
    std::size_t position_ = 0;
};

class TTdsWriter {
public:
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }
    std::size_t Size() const { return bytes_.size(); }

    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value);
    void U16BigEndian(std::uint16_t value);
    void U32(std::uint32_t value);
    void U64(std::uint64_t value);
    void Append(TBytesView bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // Windows-1252 text as UCS-2, without a length.
    void Ucs2(std::string_view ansi);
    void BVarChar(std::string_view ansi);
    void UsVarChar(std::string_view ansi);
    // Overwrites two bytes written earlier (a length known only at the end).
    void PatchU16(std::size_t at, std::uint16_t value);

private:
    std::vector<std::uint8_t> bytes_;
};

// The number of UCS-2 characters the text becomes.
std::size_t Ucs2Length(std::string_view ansi);

} // namespace tarnwick::sql::sim::tds

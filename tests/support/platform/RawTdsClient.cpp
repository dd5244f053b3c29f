/*
 * Speaks TDS to a server on a loopback port byte by byte, so tests can send hand-built packets and
 * inspect the answers. Each packet is an 8-byte header with a big-endian length, followed by a
 * payload. LogIn sends a prelogin packet and then a record from Login7Record, whose offsets and
 * lengths are little-endian. If the socket fails to connect, fd_ stays at -1, and every later call
 * fails or returns empty.
 */
#include "support/platform/RawTdsClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::test {

namespace {

// Writes the value little-endian and cut to 16 bits, so 300 gives 0x2C, 0x01.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> Obfuscated(std::string_view password)
{
    std::vector<std::uint8_t> bytes = Ucs2(password);
    // Each byte has its nibbles swapped and is then XORed with 0xA5. For example, 'a' (0x61)
    // becomes 0x16 and then 0xB3, and each zero high byte becomes 0xA5.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(((byte << 4) | (byte >> 4)) ^ 0xA5);
    return bytes;
}

} // namespace

RawTdsClient::RawTdsClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // On failure fd_ becomes -1, which Send, ReadAnswer and ClosedByServer all check.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawTdsClient::~RawTdsClient()
{
    if (fd_ >= 0) close(fd_);
}

bool RawTdsClient::Send(const std::vector<std::uint8_t>& bytes)
{
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE, and a partial send
    // counts as a failure.
    return fd_ >= 0 &&
           send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::vector<std::uint8_t> RawTdsClient::ReadAnswer(std::chrono::milliseconds timeout)
{
    std::vector<std::uint8_t> answer;
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::size_t packet = 0; // where the packet being read starts
    while (fd_ >= 0 && std::chrono::steady_clock::now() < end) {
        // The answer ends with a packet whose status marks the end of the message.
        while (answer.size() >= packet + 8) {
            // The length sits big-endian in bytes 2 and 3 and includes the header, so 0x00 0x2A
            // gives 42.
            const std::size_t length =
                (static_cast<std::size_t>(answer[packet + 2]) << 8) | answer[packet + 3];
            // A length under 8 would never advance, and a packet not yet complete waits for more
            // bytes.
            if (length < 8 || answer.size() < packet + length) break;
            // Returns everything received so far, including the earlier packets of the message.
            if ((answer[packet + 1] & 0x01) != 0) return answer;
            packet += length;
        }
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0) continue;
        std::uint8_t buffer[65536];
        const ssize_t received = recv(fd_, buffer, sizeof(buffer), 0);
        // The server closing the connection, or an error, ends the wait with whatever has arrived.
        if (received <= 0) break;
        answer.insert(answer.end(), buffer, buffer + received);
    }
    return answer;
}

bool RawTdsClient::ClosedByServer(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (fd_ >= 0 && std::chrono::steady_clock::now() < end) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0) continue;
        std::uint8_t buffer[4096];
        // Incoming data is discarded; only end of stream or an error counts as closed.
        if (recv(fd_, buffer, sizeof(buffer), 0) <= 0) return true;
    }
    return false;
}

bool RawTdsClient::LogIn(std::string_view user, std::string_view password, std::string_view database)
{
    // Version 11.0 and encryption not supported, then the terminator.
    const std::vector<std::uint8_t> prelogin = {0, 0, 11, 0, 6, 1, 0, 17, 0, 1, 0xFF, 11, 0, 0, 0, 0, 0, 2};
    // Packet type 18 carries the prelogin and type 16 the login record; the prelogin answer is
    // only required to be non-empty.
    if (!Send(TdsPacket(18, 1, prelogin)) || ReadAnswer().empty()) return false;
    if (!Send(TdsPacket(16, 1, Login7Record(user, password, database)))) return false;
    const std::vector<std::uint8_t> answer = ReadAnswer();
    // Success needs any 0xAD byte anywhere in the answer plus the server text in UCS-2; no token
    // is parsed.
    return std::find(answer.begin(), answer.end(), 0xAD) != answer.end() &&
           HoldsText(answer, "Microsoft SQL Server");
}

std::vector<std::uint8_t> TdsPacket(std::uint8_t type, std::uint8_t status,
                                    const std::vector<std::uint8_t>& payload)
{
    const std::size_t length = payload.size() + 8;
    std::vector<std::uint8_t> bytes = {
        type, status, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0, 0, 1, 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::vector<std::uint8_t> Ucs2(std::string_view ascii)
{
    std::vector<std::uint8_t> bytes;
    // Each character is followed by a zero byte, so "ab" gives 61 00 62 00; only ASCII text maps
    // to the right code units.
    for (const char c : ascii) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    return bytes;
}

std::vector<std::uint8_t> Login7Record(std::string_view user, std::string_view password,
                                       std::string_view database)
{
    // The fixed part is 94 zero bytes. Each field appends its bytes and writes two values into its
    // slot: its offset from the record start and its length in characters.
    std::vector<std::uint8_t> record(94, 0);
    const auto field = [&record](std::size_t slot, const std::vector<std::uint8_t>& bytes) {
        Put16(record, slot, record.size());
        Put16(record, slot + 2, bytes.size() / 2);
        record.insert(record.end(), bytes.begin(), bytes.end());
    };
    record[4] = 0x04; // TDS 7.4
    record[7] = 0x74;
    Put16(record, 8, 4096);
    field(36, Ucs2("TESTHOST"));
    field(40, Ucs2(user));
    field(44, Obfuscated(password));
    field(48, Ucs2("Raw Client"));
    field(52, Ucs2("127.0.0.1"));
    field(60, Ucs2("raw"));
    field(64, {});
    field(68, Ucs2(database));
    // The total length is written last, once every field is appended, and its upper two bytes stay
    // zero.
    Put16(record, 0, record.size());
    return record;
}

std::vector<std::uint8_t> SqlBatchPayload(std::string_view sql)
{
    // ALL_HEADERS with one transaction descriptor header: no transaction, one request.
    std::vector<std::uint8_t> payload = {22, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // The text follows the headers with no terminator.
    const std::vector<std::uint8_t> text = Ucs2(sql);
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

bool HoldsText(const std::vector<std::uint8_t>& bytes, std::string_view ascii)
{
    const std::vector<std::uint8_t> wanted = Ucs2(ascii);
    return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
}

} // namespace tarnwick::test

#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::test {

// A TDS client that sends exactly the bytes it is given, for the listener's tests of bad
// input: packets, a prelogin and a login record are built here, answers read raw.
class RawTdsClient {
public:
    explicit RawTdsClient(int port);
    ~RawTdsClient();
    RawTdsClient(const RawTdsClient&) = delete;
    RawTdsClient& operator=(const RawTdsClient&) = delete;

    bool Send(const std::vector<std::uint8_t>& bytes);
    // Everything that arrives until the answer's last packet (or the timeout, or the end).
    std::vector<std::uint8_t> ReadAnswer(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True when the server closes the connection within the timeout.
    bool ClosedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Prelogin and login as the user; true when the server acknowledged the login.
    bool LogIn(std::string_view user, std::string_view password, std::string_view database);

private:
    int fd_ = -1;
};

std::vector<std::uint8_t> TdsPacket(std::uint8_t type, std::uint8_t status,
                                    const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> Ucs2(std::string_view ascii);
// A LOGIN7 record asking for TDS 7.4 and packets of 4096 bytes.
std::vector<std::uint8_t> Login7Record(std::string_view user, std::string_view password,
                                       std::string_view database);
// A SQL batch's payload: the ALL_HEADERS block, then the text.
std::vector<std::uint8_t> SqlBatchPayload(std::string_view sql);
// Whether the bytes hold the text as UCS-2 (how the server's messages travel).
bool HoldsText(const std::vector<std::uint8_t>& bytes, std::string_view ascii);

} // namespace tarnwick::test

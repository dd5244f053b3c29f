#pragma once

#include "platform/sql/sim/tds/TdsWire.h"

#include <cstdint>
#include <string>
#include <vector>

// Writers of the tokens a server's answer is made of (TDS 7.2 and later layouts).
namespace tarnwick::sql::sim::tds {

enum class TDoneKind : std::uint8_t { Done = 0xFD, DoneProc = 0xFE, DoneInProc = 0xFF };

constexpr std::uint16_t DoneMore = 0x0001;
constexpr std::uint16_t DoneError = 0x0002;
constexpr std::uint16_t DoneInTransaction = 0x0004;
constexpr std::uint16_t DoneCount = 0x0010;
constexpr std::uint16_t DoneAttention = 0x0020;

// What SQL Server sends for an error or an informational message.
struct TServerMessage {
    std::int32_t Number = 0;
    std::uint8_t State = 1;
    std::uint8_t Class = 16; // 11 and above are errors, 10 and below information
    std::string Text;
    std::string Server;
    std::string Procedure;
    std::int32_t Line = 1;
};

// SQL_Latin1_General_CP1_CI_AS: locale 1033, sort order 52, code page 1252.
const std::vector<std::uint8_t>& ServerCollation();

void WriteLoginAck(TTdsWriter& out, std::uint32_t tdsVersion);
void WriteEnvChangeText(TTdsWriter& out, std::uint8_t type, std::string_view newValue,
                        std::string_view oldValue);
void WriteEnvChangeBytes(TTdsWriter& out, std::uint8_t type, TBytesView newValue, TBytesView oldValue);
void WriteMessage(TTdsWriter& out, const TServerMessage& message);
void WriteDone(TTdsWriter& out, TDoneKind kind, std::uint16_t status, std::uint64_t rowCount = 0);
void WriteReturnStatus(TTdsWriter& out, std::int32_t status);

constexpr std::uint8_t EnvDatabase = 1;
constexpr std::uint8_t EnvLanguage = 2;
constexpr std::uint8_t EnvPacketSize = 4;
constexpr std::uint8_t EnvCollation = 7;
constexpr std::uint8_t EnvBeginTransaction = 8;
constexpr std::uint8_t EnvCommitTransaction = 9;
constexpr std::uint8_t EnvRollbackTransaction = 10;

} // namespace tarnwick::sql::sim::tds

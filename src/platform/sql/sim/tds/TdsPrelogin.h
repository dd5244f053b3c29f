#pragma once

#include "platform/sql/sim/tds/TdsWire.h"

#include <cstdint>
#include <vector>

// The first exchange of a connection: the client lists its options (version, encryption,
// instance, thread, MARS) and the server answers with its own. The simulator never
// encrypts.
namespace tarnwick::sql::sim::tds {

enum class TEncryption : std::uint8_t { Off = 0, On = 1, NotSupported = 2, Required = 3 };

struct TPrelogin {
    TEncryption Encryption = TEncryption::Off;
};

TPrelogin ParsePrelogin(TBytesView payload);

// The server's answer: SQL Server 2008's version, no encryption, no MARS.
std::vector<std::uint8_t> PreloginResponse();

} // namespace tarnwick::sql::sim::tds

#pragma once

#include "platform/sql/sim/tds/TdsWire.h"

#include <cstdint>
#include <string>

// The LOGIN7 record a client sends after the prelogin: its TDS version, packet size, the
// login with its obfuscated password, the application, the database it asks for.
namespace tarnwick::sql::sim::tds {

struct TLogin7 {
    std::uint32_t TdsVersion = 0;
    std::uint32_t PacketSize = 0;
    std::string HostName;
    std::string UserName;
    std::string Password;
    std::string AppName;
    std::string Database;
    // The client asked for Windows authentication (which the simulator does not offer).
    bool IntegratedSecurity = false;
};

TLogin7 ParseLogin7(TBytesView payload);

// Passwords travel with each byte's halves swapped, then XORed with 0xA5.
std::string DecodePassword(TBytesView obfuscated);

} // namespace tarnwick::sql::sim::tds

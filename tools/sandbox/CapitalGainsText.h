#pragma once

#include <string>

// The capital-gains documents of the simulated suite (KQ07 DataType 169), and the byte
// sequences failed character conversions leave in them.
namespace tarnwick::sandbox {

inline const std::string EuroInUtf8 = "\xE2\x82\xAC";
// A euro sign, and before it a character, lost in a failed conversion.
inline const std::string LostEuro = "?\x1A?";
inline const std::string LostBeforePound = "?\x1A\xC2\xA3";
inline const std::string LostO = "?\x1D";

// A document of one client and period holding the disposals given (Disposal texts).
std::string CapitalGains(const std::string& client, int period, const std::string& disposals);
std::string Disposal(const std::string& id, const std::string& description, const std::string& type,
                     const std::string& proceeds);

} // namespace tarnwick::sandbox

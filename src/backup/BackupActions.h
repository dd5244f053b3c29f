#pragma once

#include <array>
#include <string_view>

namespace tarnwick {

// A kind of backup the suite's backup program knows: the MasterSettings prefix under which
// it records the outcome, the switch that asks for it and its display text.
struct TBackupDetails {
    std::string_view SettingsKey;
    std::string_view CommandSwitch;
    std::string_view Description;
};

// The action numbers the utility uses.
inline constexpr int baPostInstall = 5;
inline constexpr int baScheduled = 7;
inline constexpr int baLatest = 8;

// Indexed by action number. The last row is the backup program's record of its last
// successful backup of any kind, not a kind that can be asked for.
inline constexpr std::array<TBackupDetails, 9> BackupActions = {{
    {"ZBkUpActionRestore:", "", ""},
    {"ZBkUpActionInteropReqBkUp:", "/INTEROP", "Interop-Requested backup"},
    {"ZBkUpActionPreMSDEBkUp:", "/PRE_MSDE", "Pre-MSDE backup"},
    {"ZBkUpActionPostMSDEBkUp:", "/POST_MSDE", "Post-MSDE backup"},
    {"ZBkUpActionPreInstBkUp:", "/PRE_INSTALL", "Pre-Install backup"},
    {"ZBkUpActionPostInstBkUp:", "/POST_INSTALL", "Post-Install backup"},
    {"ZBkUpActionManualBkUp:", "", "User backup"},
    {"ZBkUpActionScheduledBkUp:", "/BACKUP", "User-Scheduled backup"},
    {"ZBkUpActionLatestBkUp:", "", "Last successful backup"},
}};

} // namespace tarnwick

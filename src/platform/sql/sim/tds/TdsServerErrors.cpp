/*
 * Maps a simulator error text to the number, severity class and state SQL Server would send for
 * it, by matching the text's start against a fixed table. Two entries may share a start and are
 * told apart by a further piece of text the message must also contain. Text with no match becomes
 * a user-defined error, number 50000, class 16, state 1.
 */
#include "platform/sql/sim/tds/TdsServerErrors.h"

#include "platform/core/Strings.h"

#include <array>

namespace tarnwick::sql::sim::tds {

namespace {

// One known error: the text's start, the optional extra text that tells it from another with the
// same start, and what goes on the wire.
struct TKnownError {
    const char* Start;
    // What the text also holds, where texts of two errors start alike; empty: nothing more.
    const char* Holds;
    std::int32_t Number;
    std::uint8_t Class;
    std::uint8_t State;
};

// By the start of the text (and what it also holds); anything else is a user-defined error of
// severity 16.
constexpr std::array<TKnownError, 19> KnownErrors = {{
    {"Login failed for user", "", 18456, 14, 1},
    {"Cannot open database", "", 4060, 11, 1},
    {"SQL Server service has been paused", "", 17142, 14, 1},
    {"Invalid object name", "", 208, 16, 1},
    {"Invalid column name", "", 207, 16, 1},
    {"Incorrect syntax near", "", 102, 15, 1},
    {"Unclosed quotation mark", "", 105, 15, 1},
    {"Violation of PRIMARY KEY constraint", "", 2627, 14, 1},
    {"Cannot insert the value NULL", "", 515, 16, 2},
    {"Database '", " does not exist", 911, 16, 1},
    {"Database '", " already exists", 1801, 16, 3},
    {"Could not find stored procedure", "", 2812, 16, 62},
    {"The EXECUTE permission was denied", "", 229, 14, 5},
    {"Failed to update database", "", 3906, 16, 1},
    {"User does not have permission", "", 5011, 14, 9},
    {"CREATE DATABASE permission denied", "", 262, 14, 1},
    {"The COMMIT TRANSACTION request", "", 3902, 16, 1},
    {"The ROLLBACK TRANSACTION request", "", 3903, 16, 1},
    {"The incoming request has too many parameters", "", 8003, 16, 1},
}};

} // namespace

TServerMessage ServerErrorFor(const std::string& text, const std::string& serverName)
{
    TServerMessage message;
    // Defaults for any text not in the table: user-defined error 50000, severity 16, state 1.
    message.Number = 50000;
    message.Class = 16;
    message.State = 1;
    for (const auto& known : KnownErrors) {
        // The first entry whose start and extra text both match wins, so "Database 'x' does not
        // exist" gets 911 and "Database 'x' already exists" gets 1801.
        if (!StartsText(known.Start, text) || !ContainsText(text, known.Holds)) continue;
        message.Number = known.Number;
        message.Class = known.Class;
        message.State = known.State;
        break;
    }
    // The text and server name pass through unchanged whatever number was chosen.
    message.Text = text;
    message.Server = serverName;
    return message;
}

} // namespace tarnwick::sql::sim::tds

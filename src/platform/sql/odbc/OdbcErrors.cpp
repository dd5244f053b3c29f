/*
 * Turns ODBC diagnostic records into the message an error raises. OdbcErrorMessage picks the first
 * record that is not informational and maps timeouts by stage. It strips origin prefixes with
 * CleanOdbcMessage. It then uses IsConnectionFailure either to replace the text for a refused
 * connection or to lead it, through LostConnectionMessage, for one lost on an open session.
 */
#include "platform/sql/odbc/OdbcErrors.h"

#include "platform/core/Strings.h"

#include <array>

namespace tarnwick::sql::odbc {

namespace {

// A leading "[...]" is an origin prefix when it is short and reads as a component name; a
// server message that starts with a bracketed object name ("[dbo].[T] ...") is left alone.
bool IsOriginPrefix(std::string_view text, std::size_t close)
{
    // A bracketed text longer than this is taken as part of the message.
    constexpr std::size_t MaxPrefix = 64;
    // close is the index of "]" in text, so this is the text between the brackets. "[]" yields an
    // empty name, which is not a prefix.
    const std::string_view name = text.substr(1, close - 1);
    const bool partOfName = close + 1 < text.size() && text[close + 1] == '.';
    return !partOfName && !name.empty() && name.size() <= MaxPrefix &&
           name.find_first_of(".'\"[") == std::string_view::npos;
}

constexpr std::array<std::string_view, 4> LinkFailureTexts = {
    "Communication link failure", "Read from the server failed", "Write to the server failed",
    "DBPROCESS is dead"};

} // namespace

std::string CleanOdbcMessage(std::string_view text)
{
    std::string_view rest = text;
    // Prefixes are removed one at a time: "[unixODBC][FreeTDS][SQL Server]Login failed" loses all
    // three and leaves "Login failed". An unclosed "[" stops the loop.
    while (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos || !IsOriginPrefix(rest, close)) break;
        rest.remove_prefix(close + 1);
    }
    return Trim(rest);
}

bool IsConnectionFailure(std::string_view sqlState, std::string_view text)
{
    for (const auto state : {"08001", "08003", "08007", "08S01"})
        if (sqlState == state) return true;
    for (const auto family : LinkFailureTexts) {
        if (ContainsText(text, family)) return true;
    }
    return false;
}

std::string OdbcErrorMessage(const std::vector<TOdbcDiagnostic>& records, TOdbcStage stage)
{
    if (records.empty()) return "Unspecified error";
    // When every record is of class 01, the first record is used.
    const TOdbcDiagnostic* first = &records.front();
    for (const auto& record : records) {
        if (!record.SqlState.starts_with("01")) {
            first = &record;
            break;
        }
    }
    // Timeouts are tested on the state before the text is cleaned, so their wording is fixed
    // whatever the driver said.
    if (first->SqlState == "HYT00" || first->SqlState == "HYT01")
        return stage == TOdbcStage::Connect ? "Login timeout expired" : "Query timeout expired";
    std::string message = CleanOdbcMessage(first->Text);
    if (message.empty()) message = "Unspecified error";
    // Failure is tested on the cleaned message, so a text family that appears only after the
    // prefixes still matches.
    if (stage == TOdbcStage::Connect && IsConnectionFailure(first->SqlState, message))
        return "SQL Server does not exist or access denied.";
    return IsConnectionFailure(first->SqlState, message) ? LostConnectionMessage(message) : message;
}

std::string LostConnectionMessage(const std::string& message)
{
    // A message already starting with "Connection failure" or mentioning "General network error"
    // passes unchanged, so the lead is never added twice.
    const bool recognised = message.starts_with("Connection failure") ||
                            message.find("General network error") != std::string::npos;
    return recognised ? message : "Connection failure: " + message;
}

} // namespace tarnwick::sql::odbc

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::sql::odbc {

// One diagnostic record as the driver manager reports it.
struct TOdbcDiagnostic {
    std::string SqlState;
    std::string Text;
};

// The text without the bracketed origin prefixes ("[unixODBC][FreeTDS][SQL Server]") that
// ODBC puts before a message, so it reads as the server's own words.
std::string CleanOdbcMessage(std::string_view text);

// A lost or refused connection: SQLSTATE 08001, 08003, 08007 or 08S01, or a message of the
// communication-link-failure family whatever its state. 08004 is not one: FreeTDS gives it
// to a server's refusal of a database, which is an answer, not a lost connection.
bool IsConnectionFailure(std::string_view sqlState, std::string_view text);

// The message of an error on a connection that has gone, led by "Connection failure: " unless
// it already reads as one the handler of lost connections recognises.
std::string LostConnectionMessage(const std::string& message);

// What the failing call was doing: opening the connection, or working on an open one.
enum class TOdbcStage { Connect, Execute };

// The message an error raises: the first record that is not informational (class 01),
// cleaned, in the words the server's own provider uses where the driver has its own: a
// server that cannot be reached while connecting is "SQL Server does not exist or access
// denied.", a timeout is "Login timeout expired" or "Query timeout expired". A connection
// lost on an open session is led by "Connection failure: " so the handler of lost
// connections recognises it.
std::string OdbcErrorMessage(const std::vector<TOdbcDiagnostic>& records,
                             TOdbcStage stage = TOdbcStage::Execute);

} // namespace tarnwick::sql::odbc

/*
 * Reads the ODBC diagnostic records of a handle and turns an error result into an EOleException.
 * CheckOdbc tests the return code. RaiseOdbcError reads every record through ReadDiagnostics and
 * hands them, with the stage, to OdbcErrorMessage, which chooses the wording.
 */
#include "platform/sql/odbc/OdbcDiagnostics.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"

#include <sqlext.h>

#include <string>

namespace tarnwick::sql::odbc {

std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<TOdbcDiagnostic> records;
    // Records are numbered from 1. The loop stops at the first number SQLGetDiagRecW does not
    // return successfully, which past the last record is SQL_NO_DATA.
    for (SQLSMALLINT number = 1;; ++number) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER nativeError = 0;
        std::u16string text(SQL_MAX_MESSAGE_LENGTH, u'\0');
        SQLSMALLINT length = 0;
        auto read = [&] {
            return SQLGetDiagRecW(handleType, handle, number, state, &nativeError,
                                  reinterpret_cast<SQLWCHAR*>(text.data()),
                                  static_cast<SQLSMALLINT>(text.size()), &length);
        };
        SQLRETURN result = read();
        // A truncated message reports its full length in characters, so the buffer is regrown to
        // that length plus the terminator and the same record is read again.
        if (result == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.assign(static_cast<std::size_t>(length) + 1, u'\0');
            result = read();
        }
        if (!SQL_SUCCEEDED(result)) break;
        // The length is clamped to the buffer so that a length still too long after the retry
        // cannot reach past the text.
        text.resize(std::min<std::size_t>(static_cast<std::size_t>(length), text.size()));
        records.push_back({AnsiFromUtf16(reinterpret_cast<const char16_t*>(state)), AnsiFromUtf16(text)});
    }
    return records;
}

void RaiseOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, TOdbcStage stage)
{
    throw EOleException(OdbcErrorMessage(ReadDiagnostics(handleType, handle), stage));
}

void CheckOdbc(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle, TOdbcStage stage)
{
    // Any other result, including SQL_SUCCESS_WITH_INFO and SQL_NO_DATA, returns without reading
    // diagnostics.
    if (result == SQL_INVALID_HANDLE) throw EOleException("Invalid ODBC handle");
    if (result == SQL_ERROR) RaiseOdbcError(handleType, handle, stage);
}

} // namespace tarnwick::sql::odbc

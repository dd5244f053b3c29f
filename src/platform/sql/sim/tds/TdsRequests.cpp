/*
 * Parses the payloads of SQL batch, RPC and transaction manager messages, each after skipping the
 * ALL_HEADERS block. ParseRpc reads calls with ReadCall until the payload ends. ReadCall reads
 * parameters through ReadParameterValue until it meets a separator or the end.
 */
#include "platform/sql/sim/tds/TdsRequests.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/tds/TdsTypes.h"

#include <utility>

namespace tarnwick::sql::sim::tds {

namespace {

constexpr std::uint16_t ProcedureIdMarker = 0xFFFF;
constexpr std::uint8_t ParameterByReference = 0x01;
// Between calls from TDS 7.2 on; the 0x80 of older versions is also the length of a
// 128-character parameter name.
constexpr std::uint8_t BatchSeparator = 0xFF;
constexpr std::uint8_t BeginNextFlag = 0x01;
// SQL Server's own limit on parameters, and one on calls: a few bytes on the wire must not
// become a great many values in memory.
constexpr std::size_t MaxParameters = 2100;
constexpr std::size_t MaxCalls = 1000;

const std::pair<const char*, TSystemProcedure> NamedSystemProcedures[] = {
    {"sp_executesql", TSystemProcedure::ExecuteSql}, {"sp_prepare", TSystemProcedure::Prepare},
    {"sp_execute", TSystemProcedure::Execute},       {"sp_prepexec", TSystemProcedure::PrepExec},
    {"sp_unprepare", TSystemProcedure::Unprepare},
};

void SkipAllHeaders(TTdsReader& in)
{
    // The total counts its own four bytes, so a total of 22 skips 18 more. A total below 4, or one
    // past the remaining bytes, is refused.
    const std::uint32_t total = in.U32();
    if (total < 4 || total - 4 > in.Remaining())
        throw ETdsProtocolError("The request's headers give an impossible length");
    in.Skip(total - 4);
}

TRpcCall ReadCall(TTdsReader& in)
{
    TRpcCall call;
    const std::uint16_t nameLength = in.U16();
    if (nameLength == ProcedureIdMarker) {
        call.ProcedureId = in.U16();
        // Only these numbers map to a TSystemProcedure; any other leaves Procedure at None, with
        // the number kept in ProcedureId.
        switch (call.ProcedureId) {
        case 10:
        case 11:
        case 12:
        case 13:
        case 15:
            call.Procedure = static_cast<TSystemProcedure>(call.ProcedureId);
            break;
        default:
            break;
        }
    } else {
        call.ProcedureName = in.Ucs2(nameLength);
        // FreeTDS calls sp_execute by name, the others by number.
        for (const auto& [name, procedure] : NamedSystemProcedures)
            if (SameText(call.ProcedureName, name)) call.Procedure = procedure;
    }
    in.Skip(2); // option flags
    while (!in.AtEnd()) {
        // Peeks by reading one byte and seeking back. A separator is left for ParseRpc to skip.
        const std::uint8_t next = in.Bytes(1)[0];
        if (next == BatchSeparator) {
            in.Seek(in.Position() - 1);
            break;
        }
        in.Seek(in.Position() - 1);
        // Checked before reading, so it is the 2101st parameter that is refused.
        if (call.Parameters.size() == MaxParameters)
            throw EOleException(
                "The incoming request has too many parameters. The server supports a maximum "
                "of 2100 parameters. Reduce the number of parameters and resend the request.");
        TRpcParameter parameter;
        parameter.Name = in.BVarChar();
        // Bit 0 of the status byte marks a by-reference parameter, which is read as an output.
        parameter.Output = (in.U8() & ParameterByReference) != 0;
        parameter.Value = ReadParameterValue(in);
        call.Parameters.push_back(std::move(parameter));
    }
    return call;
}

} // namespace

std::string ParseSqlBatch(TBytesView payload)
{
    TTdsReader in(payload);
    SkipAllHeaders(in);
    if (in.Remaining() % 2 != 0) throw ETdsProtocolError("A batch's text has an odd number of bytes");
    return in.Ucs2(in.Remaining() / 2);
}

std::vector<TRpcCall> ParseRpc(TBytesView payload)
{
    TTdsReader in(payload);
    SkipAllHeaders(in);
    std::vector<TRpcCall> calls;
    // At least one call is always read. One separator byte is skipped before each later call, and
    // a separator at the very end closes the request without another call.
    calls.push_back(ReadCall(in));
    while (!in.AtEnd()) {
        in.Skip(1); // the separator between calls
        if (in.AtEnd()) break;
        if (calls.size() == MaxCalls)
            throw EOleException("The simulator takes at most 1000 calls in one request.");
        calls.push_back(ReadCall(in));
    }
    return calls;
}

TTransactionManagerCall ParseTransactionManager(TBytesView payload)
{
    TTdsReader in(payload);
    SkipAllHeaders(in);
    TTransactionManagerCall call;
    const std::uint16_t request = in.U16();
    switch (request) {
    case 5: // isolation level and name follow
        call.Request = TTransactionRequest::Begin;
        break;
    case 7:
    case 8: {
        call.Request = static_cast<TTransactionRequest>(request);
        // The length byte counts UCS-2 characters, hence the doubling. The optional flags byte
        // that follows asks, in bit 0, for a new transaction.
        in.Skip(static_cast<std::size_t>(in.U8()) * 2); // transaction name
        if (!in.AtEnd()) call.BeginNext = (in.U8() & BeginNextFlag) != 0;
        break;
    }
    // Other request numbers are cast as they stand, including ones the enum does not name.
    default:
        call.Request = static_cast<TTransactionRequest>(request);
        break;
    }
    return call;
}

} // namespace tarnwick::sql::sim::tds

#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/tds/TdsWire.h"

#include <cstdint>
#include <string>
#include <vector>

// How values travel: the wire type a result column is sent as, its TYPE_INFO, and values
// written in and read from that form.
namespace tarnwick::sql::sim::tds {

enum class TWireKind : std::uint8_t {
    IntN = 0x26,
    BitN = 0x68,
    FloatN = 0x6D,
    MoneyN = 0x6E,
    DateTimeN = 0x6F,
    VarChar = 0xA7, // BIGVARCHR
    NVarChar = 0xE7,
    VarBinary = 0xA5, // BIGVARBIN
    Text = 0x23,
    NText = 0x63,
    Image = 0x22,
};

struct TWireType {
    TWireKind Kind = TWireKind::NVarChar;
    // Bytes: of the value for fixed kinds, the maximum for variable ones; 0xFFFF marks (max).
    std::uint32_t Length = 0;
    bool IsMax() const;
    bool IsLong() const; // text, ntext, image: sent with a text pointer
};

constexpr std::uint16_t MaxMarker = 0xFFFF;

// The wire type of a result column: its declared type when the server knows it (widened to
// hold every value), else one that holds what the rows carry.
TWireType WireTypeOf(const TColumnInfo& column, const std::vector<std::vector<TValue>>& rows,
                     std::size_t index);

// TYPE_INFO; the long kinds name their table in a column description (never for parameters).
void WriteTypeInfo(TTdsWriter& out, const TWireType& type, const std::vector<std::string>& tableParts);
void WriteValue(TTdsWriter& out, const TWireType& type, const TValue& value);

// A parameter of a remote procedure call: its TYPE_INFO and value as the boundary's types.
// A well-formed type the simulator does not take raises EOleException (an answer for the
// client); anything malformed raises ETdsProtocolError.
TParameter ReadParameterValue(TTdsReader& in);

// SQL Server's datetime: days since 1900-01-01 and three-hundredths of a second.
struct TSqlServerDateTime {
    std::int32_t Days = 0;
    std::uint32_t Ticks = 0;
};
TSqlServerDateTime ToSqlServerDateTime(TDateTime value);
TDateTime FromSqlServerDateTime(TSqlServerDateTime value);

} // namespace tarnwick::sql::sim::tds

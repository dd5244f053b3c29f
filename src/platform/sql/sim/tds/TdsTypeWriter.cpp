/*
 * Picks the wire type each result column is sent as, then writes that type's TYPE_INFO and each
 * value in it. WireTypeOf goes by the column's declared server type when its base name is known,
 * else by its TDataType, and widens variable kinds to the longest value in the rows. WriteTypeInfo
 * and WriteValue must be given the same TWireType, since the value layout (text pointer, PLP
 * chunks, 16-bit or 8-bit length) follows the kind and length chosen there. It also converts
 * between TDateTime and SQL Server's day and tick pair.
 */
#include "platform/sql/sim/tds/TdsTypes.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/tds/TdsTokens.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnwick::sql::sim::tds {

namespace {

// 300 ticks a second over 86,400 seconds gives 25,920,000 ticks a day.
constexpr std::uint32_t TicksPerDay = 300u * 86400u;
// TDateTime counts from 1899-12-30, SQL Server from 1900-01-01.
constexpr int DayShift = 2;
// Sent as the four-byte maximum length in the TYPE_INFO of TEXT and IMAGE columns; NTEXT uses the
// next value.
constexpr std::uint32_t LongTextLength = 0x7FFFFFFF;
constexpr std::uint32_t LongNTextLength = 0x7FFFFFFE;
// A variable kind wider than this many bytes goes out as (max) instead.
constexpr std::size_t MaxVarBytes = 8000;
// An all-ones PLP length marks a null (max) value.
constexpr std::uint64_t PlpNull = std::numeric_limits<std::uint64_t>::max();

struct TDeclared {
    std::string Base; // upper case, without its size
    std::uint32_t Size = 0;
    bool Max = false;
};

// " nvarchar(50) " gives Base "NVARCHAR" and Size 50, and "varchar(max)" gives Max with Size 0.
// Without a parenthesis the whole text is the base. A size that is missing, not a number, or not
// above zero leaves Size at 0.
TDeclared ParseDeclared(const std::string& declared)
{
    TDeclared result;
    const std::string text = UpperCase(Trim(declared));
    const auto open = text.find('(');
    result.Base = Trim(text.substr(0, open));
    if (open != std::string::npos) {
        // The size ends at the first comma or closing parenthesis, so "decimal(10,2)" yields 10.
        // When neither follows, it is the rest of the text.
        const std::string size = Trim(text.substr(open + 1, text.find_first_of(",)", open) - open - 1));
        long long number = 0;
        result.Max = size == "MAX";
        if (TryStrToInt64(size, number) && number > 0) result.Size = static_cast<std::uint32_t>(number);
    }
    return result;
}

// Gives the largest byte length in column index over all rows, with nulls counting 0 and no rows
// giving 0. When wide, text counts two bytes per UCS-2 unit and other non-bytes values count twice
// their string form. Every row must hold at least index + 1 values.
std::size_t LongestValue(const std::vector<std::vector<TValue>>& rows, std::size_t index, bool wide)
{
    std::size_t longest = 0;
    for (const auto& row : rows) {
        const TValue& value = row[index];
        if (const auto* text = std::get_if<std::string>(&value))
            longest = std::max(longest, wide ? Ucs2Length(*text) * 2 : text->size());
        else if (const auto* bytes = std::get_if<TBytes>(&value))
            longest = std::max(longest, bytes->size());
        else if (!IsNull(value))
            longest = std::max(longest, (wide ? 2 : 1) * ValueToString(value).size());
    }
    return longest;
}

// Gives true when every non-null value fits in 32 bits, and also for no rows or only nulls, so
// such a column stays 4 bytes.
bool FitsInt32(const std::vector<std::vector<TValue>>& rows, std::size_t index)
{
    for (const auto& row : rows) {
        if (IsNull(row[index])) continue;
        const long long value = ValueToInt64(row[index]);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    return true;
}

// A variable-length kind sized for its declared size and its longest value.
TWireType Variable(TWireKind kind, std::size_t declaredBytes, bool max, std::size_t longest)
{
    // A column declared 50 bytes whose longest value is 120 gets 120. With no declared size and no
    // values it gets 1, so a width is never 0.
    const std::size_t bytes = std::max<std::size_t>({declaredBytes, longest, 1});
    if (max || bytes > MaxVarBytes) return {kind, MaxMarker};
    return {kind, static_cast<std::uint32_t>(bytes)};
}

// This is the fallback when the declared name is unknown. Text-like and other types become
// NVARCHAR sized from the rows, while LargeText is always nvarchar(max).
TWireType FromDataType(TDataType type, const std::vector<std::vector<TValue>>& rows, std::size_t index)
{
    switch (type) {
    case TDataType::Boolean:
        return {TWireKind::BitN, 1};
    case TDataType::Integer:
        return {TWireKind::IntN, FitsInt32(rows, index) ? 4u : 8u};
    case TDataType::Float:
        return {TWireKind::FloatN, 8};
    case TDataType::DateTime:
        return {TWireKind::DateTimeN, 8};
    case TDataType::Bytes:
        return Variable(TWireKind::VarBinary, 0, false, LongestValue(rows, index, false));
    case TDataType::LargeText:
        return {TWireKind::NVarChar, MaxMarker};
    default:
        return Variable(TWireKind::NVarChar, 0, false, LongestValue(rows, index, true));
    }
}

// Writes the total length as a U64, one chunk with its U32 length and bytes, then a zero-length
// chunk that ends the value. An empty value is its length 0 followed by the terminator alone.
void WritePlp(TTdsWriter& out, TBytesView bytes)
{
    out.U64(bytes.size());
    if (!bytes.empty()) {
        out.U32(static_cast<std::uint32_t>(bytes.size()));
        out.Append(bytes);
    }
    out.U32(0);
}

// Reuses the writer's conversion to get UCS-2 bytes with no length in front.
std::vector<std::uint8_t> Ucs2Bytes(const std::string& ansi)
{
    TTdsWriter writer;
    writer.Ucs2(ansi);
    return writer.Take();
}

// The bytes of a character or binary value in the wire form of the kind.
std::vector<std::uint8_t> ValueBytes(TWireKind kind, const TValue& value)
{
    // The national kinds carry UCS-2 of the string form and the binary kinds raw bytes. VarChar
    // and Text fall through to the string's own single-byte characters.
    if (kind == TWireKind::NVarChar || kind == TWireKind::NText) return Ucs2Bytes(ValueToString(value));
    if (kind == TWireKind::VarBinary || kind == TWireKind::Image) return ValueToBytes(value);
    const std::string text = ValueToString(value);
    return {text.begin(), text.end()};
}

// Writes a length byte, then the value cut to that many little-endian bytes; length 4 and value -1
// give 04 FF FF FF FF. A length other than 1, 2, 4 or 8 writes the length byte alone.
void WriteNumber(TTdsWriter& out, std::uint32_t length, long long value)
{
    out.U8(static_cast<std::uint8_t>(length));
    if (length == 1) out.U8(static_cast<std::uint8_t>(value));
    if (length == 2) out.U16(static_cast<std::uint16_t>(value));
    if (length == 4) out.U32(static_cast<std::uint32_t>(value));
    if (length == 8) out.U64(static_cast<std::uint64_t>(value));
}

} // namespace

// A Length of 0xFFFF means (max) only for the three variable kinds.
bool TWireType::IsMax() const
{
    return Length == MaxMarker &&
           (Kind == TWireKind::VarChar || Kind == TWireKind::NVarChar || Kind == TWireKind::VarBinary);
}

bool TWireType::IsLong() const
{
    return Kind == TWireKind::Text || Kind == TWireKind::NText || Kind == TWireKind::Image;
}

// An nvarchar(20) column whose longest value is 30 characters gets max(40, 60, 1), which is 60
// bytes. CHAR, NCHAR and BINARY are sent as their variable forms.
TWireType WireTypeOf(const TColumnInfo& column, const std::vector<std::vector<TValue>>& rows,
                     std::size_t index)
{
    const TDeclared declared = ParseDeclared(column.ServerType);
    const std::string& base = declared.Base;
    if (base == "BIT") return {TWireKind::BitN, 1};
    if (base == "TINYINT") return {TWireKind::IntN, 1};
    if (base == "SMALLINT") return {TWireKind::IntN, 2};
    // INT becomes 8 bytes when any value lies outside the 32-bit range.
    if (base == "INT" || base == "INTEGER") return {TWireKind::IntN, FitsInt32(rows, index) ? 4u : 8u};
    if (base == "BIGINT") return {TWireKind::IntN, 8};
    // DECIMAL and NUMERIC travel as 8-byte floats.
    if (base == "FLOAT" || base == "REAL" || base == "DOUBLE" || base == "DECIMAL" || base == "NUMERIC")
        return {TWireKind::FloatN, 8};
    if (base == "MONEY" || base == "SMALLMONEY") return {TWireKind::MoneyN, 8};
    if (base == "DATETIME" || base == "SMALLDATETIME" || base == "DATE") return {TWireKind::DateTimeN, 8};
    if (base == "TEXT") return {TWireKind::Text, LongTextLength};
    if (base == "NTEXT") return {TWireKind::NText, LongNTextLength};
    if (base == "IMAGE") return {TWireKind::Image, LongTextLength};
    if (base == "CHAR" || base == "VARCHAR")
        return Variable(TWireKind::VarChar, declared.Size, declared.Max, LongestValue(rows, index, false));
    if (base == "NCHAR" || base == "NVARCHAR")
        return Variable(TWireKind::NVarChar, declared.Size * 2, declared.Max,
                        LongestValue(rows, index, true));
    if (base == "BINARY" || base == "VARBINARY")
        return Variable(TWireKind::VarBinary, declared.Size, declared.Max, LongestValue(rows, index, false));
    return FromDataType(column.Type, rows, index);
}

// Writes the kind byte, then the length in the kind's own width. Variable kinds take 16 bits, with
// 0xFFFF passing through for (max), and character kinds add the collation. Long kinds take 32
// bits, a collation except for IMAGE, and the table name as a one-byte part count followed by each
// part.
void WriteTypeInfo(TTdsWriter& out, const TWireType& type, const std::vector<std::string>& tableParts)
{
    out.U8(static_cast<std::uint8_t>(type.Kind));
    switch (type.Kind) {
    case TWireKind::VarChar:
    case TWireKind::NVarChar:
        out.U16(static_cast<std::uint16_t>(type.Length));
        out.Append(ServerCollation());
        return;
    case TWireKind::VarBinary:
        out.U16(static_cast<std::uint16_t>(type.Length));
        return;
    case TWireKind::Text:
    case TWireKind::NText:
    case TWireKind::Image:
        out.U32(type.Length);
        if (type.Kind != TWireKind::Image) out.Append(ServerCollation());
        out.U8(static_cast<std::uint8_t>(tableParts.size()));
        for (const auto& part : tableParts) out.UsVarChar(part);
        return;
    default:
        out.U8(static_cast<std::uint8_t>(type.Length));
        return;
    }
}

// Each class of type has its own null form. A long kind writes a single zero byte, a (max) kind
// the PLP null, a variable kind the length 0xFFFF, and a fixed kind the length byte 0. Long and
// (max) must be tested before the variable switch, because (max) columns share those kinds.
void WriteValue(TTdsWriter& out, const TWireType& type, const TValue& value)
{
    const bool null = IsNull(value);
    if (type.IsLong()) {
        if (null) {
            out.U8(0);
            return;
        }
        // Text pointer and timestamp: the client keeps them only to update in place.
        out.U8(16);
        // The pointer is a fixed fill, followed by a zero timestamp and then the value with a U32
        // length.
        for (int i = 0; i < 16; ++i) out.U8(0xAA);
        out.U64(0);
        const std::vector<std::uint8_t> bytes = ValueBytes(type.Kind, value);
        out.U32(static_cast<std::uint32_t>(bytes.size()));
        out.Append(bytes);
        return;
    }
    if (type.IsMax()) {
        if (null)
            out.U64(PlpNull);
        else
            WritePlp(out, ValueBytes(type.Kind, value));
        return;
    }
    switch (type.Kind) {
    case TWireKind::VarChar:
    case TWireKind::NVarChar:
    case TWireKind::VarBinary: {
        if (null) {
            out.U16(MaxMarker);
            return;
        }
        const std::vector<std::uint8_t> bytes = ValueBytes(type.Kind, value);
        out.U16(static_cast<std::uint16_t>(bytes.size()));
        out.Append(bytes);
        return;
    }
    default:
        break;
    }
    if (null) {
        out.U8(0);
        return;
    }
    switch (type.Kind) {
    case TWireKind::IntN:
        WriteNumber(out, type.Length, ValueToInt64(value));
        return;
    case TWireKind::BitN:
        // A bit goes out as length 1 followed by 0 or 1.
        WriteNumber(out, 1, ValueToBoolean(value) ? 1 : 0);
        return;
    case TWireKind::FloatN: {
        const double number = ValueToFloat(value);
        std::uint64_t bits = 0;
        static_assert(sizeof(bits) == sizeof(number));
        // The double's IEEE bit pattern is sent as a little-endian U64.
        std::memcpy(&bits, &number, sizeof(bits));
        out.U8(8);
        out.U64(bits);
        return;
    }
    case TWireKind::MoneyN: {
        // The amount is scaled to ten-thousandths and its high 32 bits are sent before its low. An
        // amount of 1.5 gives 15000, written as 0 then 15000, and -0.0001 gives -1, written as
        // FFFFFFFF twice.
        const auto units = static_cast<long long>(std::llround(ValueToFloat(value) * 10000.0));
        out.U8(8);
        out.U32(static_cast<std::uint32_t>(static_cast<unsigned long long>(units) >> 32));
        out.U32(static_cast<std::uint32_t>(units));
        return;
    }
    case TWireKind::DateTimeN: {
        const TSqlServerDateTime moment = ToSqlServerDateTime(ValueToDateTime(value));
        out.U8(8);
        out.U32(static_cast<std::uint32_t>(moment.Days));
        out.U32(moment.Ticks);
        return;
    }
    default:
        return;
    }
}

// The value 1.5 (noon, 1899-12-31) gives whole 1 and ticks 12,960,000, hence days -1. The value
// -1.25 gives whole -1, fraction 0.25 (6,480,000 ticks) and days -3.
TSqlServerDateTime ToSqlServerDateTime(TDateTime value)
{
    // Before 1899-12-30 the fraction still counts forward from midnight, as TDateTime has it.
    double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    auto ticks = static_cast<std::uint32_t>(std::llround(fraction * TicksPerDay));
    // A fraction that rounds up to a full day, such as 0.99999999999, becomes tick 0 of the next
    // day away from zero.
    if (ticks >= TicksPerDay) {
        ticks = 0;
        whole += value < 0 ? -1 : 1;
    }
    return {static_cast<std::int32_t>(whole) - DayShift, ticks};
}

TDateTime FromSqlServerDateTime(TSqlServerDateTime value)
{
    const double whole = static_cast<double>(value.Days) + DayShift;
    const double fraction = static_cast<double>(value.Ticks) / TicksPerDay;
    return whole < 0 ? whole - fraction : whole + fraction;
}

} // namespace tarnwick::sql::sim::tds

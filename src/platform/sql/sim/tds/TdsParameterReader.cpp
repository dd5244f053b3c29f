/*
 * Decodes one RPC parameter value from a TDS stream into a TParameter. ReadTypeInfo reads the type
 * byte and whatever type description follows it. ReadParameterValue then picks a reader: TimeValue
 * for date and time types, DecimalValue for decimals, and ReadVariable for binary and text. Any
 * other type gets a length check and Fixed, which turns little-endian bytes into an integer,
 * float, money or datetime. A known but unsimulated type raises EOleException, which the client is
 * told of; an unknown type or a bad length raises ETdsProtocolError.
 */
#include "platform/sql/sim/tds/TdsTypes.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace tarnwick::sql::sim::tds {

namespace {

// The wire types a client may send a parameter as.
enum TParamWire : std::uint8_t {
    Null = 0x1F,
    Int1 = 0x30,
    Bit = 0x32,
    Int2 = 0x34,
    Int4 = 0x38,
    DateTime4 = 0x3A,
    Float4 = 0x3B,
    Money = 0x3C,
    DateTime = 0x3D,
    Float8 = 0x3E,
    Money4 = 0x7A,
    Int8 = 0x7F,
    Guid = 0x24,
    IntN = 0x26,
    DateN = 0x28,
    TimeN = 0x29,
    DateTime2N = 0x2A,
    DateTimeOffsetN = 0x2B,
    BitN = 0x68,
    DecimalN = 0x6A,
    NumericN = 0x6C,
    FloatN = 0x6D,
    MoneyN = 0x6E,
    DateTimeN = 0x6F,
    Image = 0x22,
    Text = 0x23,
    NText = 0x63,
    BigVarBinary = 0xA5,
    BigVarChar = 0xA7,
    BigBinary = 0xAD,
    BigChar = 0xAF,
    NVarChar = 0xE7,
    NChar = 0xEF,
    Variant = 0x62,
    Xml = 0xF1,
    Udt = 0xF0,
    Table = 0xF3,
};

constexpr std::uint64_t PlpNull = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t PlpTerminator = 0;
// Days from 0001-01-01 to 1899-12-30, where TDateTime counts from.
constexpr int DateDelta = 693593;

// What ReadTypeInfo learned. Length is the declared size, Scale the digits after the point for
// time and decimal types, and Max whether a variable type was declared with the MAX marker, whose
// values arrive in chunks.
struct TTypeInfo {
    std::uint8_t Type = 0;
    std::uint32_t Length = 0;
    std::uint8_t Scale = 0;
    bool Max = false;
};

// Bytes of a time part by scale: 0 to 2 take 3, 3 and 4 take 4, and 5 to 7 take 5.
std::size_t TimeBytes(std::uint8_t scale) { return scale <= 2 ? 3 : scale <= 4 ? 4 : 5; }

std::uint64_t LittleEndian(TBytesView bytes)
{
    std::uint64_t value = 0;
    // The last byte is the most significant, so {0x39, 0x30} gives 0x3039, which is 12345. At most
    // eight bytes fit.
    for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

TTypeInfo ReadTypeInfo(TTdsReader& in)
{
    TTypeInfo info;
    info.Type = in.U8();
    // Each case consumes exactly the type info its type carries, so the value reader that follows
    // starts at the right byte.
    switch (info.Type) {
    case Null:
    case Int1:
    case Bit:
    case Int2:
    case Int4:
    case DateTime4:
    case Float4:
    case Money:
    case DateTime:
    case Float8:
    case Money4:
    case Int8:
    // DateN carries no type info; its length comes with the value.
    case DateN:
        return info;
    case Guid:
    case IntN:
    case BitN:
    case FloatN:
    case MoneyN:
    case DateTimeN:
        info.Length = in.U8();
        return info;
    case TimeN:
    case DateTime2N:
    case DateTimeOffsetN:
        info.Scale = in.U8();
        if (info.Scale > 7) throw ETdsProtocolError("A time parameter gives an impossible scale");
        return info;
    case DecimalN:
    case NumericN:
        info.Length = in.U8();
        in.Skip(1); // precision
        info.Scale = in.U8();
        return info;
    case BigVarBinary:
    case BigBinary:
        info.Length = in.U16();
        info.Max = info.Length == MaxMarker;
        return info;
    case BigVarChar:
    case BigChar:
    case NVarChar:
    case NChar:
        info.Length = in.U16();
        info.Max = info.Length == MaxMarker;
        in.Skip(5); // collation
        return info;
    case Text:
    case NText:
        info.Length = in.U32();
        in.Skip(5);
        return info;
    case Image:
        info.Length = in.U32();
        return info;
    case Variant:
    case Xml:
    case Udt:
    case Table:
        // Well formed, only not simulated: the client hears so, and the connection goes on.
        throw EOleException(Format("The simulator does not support parameters of TDS type %d.",
                                   {static_cast<int>(info.Type)}));
    default:
        throw ETdsProtocolError("A parameter has a type the server does not know");
    }
}

// The bytes of a variable-length value; nothing for NULL.
std::optional<std::vector<std::uint8_t>> ReadVariable(TTdsReader& in, const TTypeInfo& info)
{
    // A MAX value comes in chunks. An eight-byte total, used here only to spot NULL, is followed
    // by chunks that each carry a four-byte length, ending with a zero-length chunk.
    if (info.Max) {
        const std::uint64_t total = in.U64();
        if (total == PlpNull) return std::nullopt;
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t chunk = in.U32(); chunk != PlpTerminator; chunk = in.U32()) {
            const TBytesView part = in.Bytes(chunk);
            bytes.insert(bytes.end(), part.begin(), part.end());
        }
        return bytes;
    }
    if (info.Type == Text || info.Type == NText || info.Type == Image) {
        const std::uint32_t length = in.U32();
        if (length == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        const TBytesView part = in.Bytes(length);
        return std::vector<std::uint8_t>(part.begin(), part.end());
    }
    const std::uint16_t length = in.U16();
    // Outside MAX types, the same marker used as a length means NULL.
    if (length == MaxMarker) return std::nullopt;
    const TBytesView part = in.Bytes(length);
    return std::vector<std::uint8_t>(part.begin(), part.end());
}

std::string Ucs2Text(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() % 2 != 0) throw ETdsProtocolError("A Unicode value has an odd number of bytes");
    TTdsReader reader(bytes);
    return reader.Ucs2(bytes.size() / 2);
}

// Reinterprets the bits as an IEEE float or double; a size of 4 uses only the low 32 bits.
double FloatOf(std::uint64_t bits, std::size_t size)
{
    if (size == 4) {
        float value = 0;
        const auto narrow = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &narrow, sizeof(value));
        return value;
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Widens a value of size bytes to 64 bits by flipping and then subtracting the sign bit. For size
// 2, 0xFFFE becomes 0x7FFE, and minus 0x8000 that is -2.
long long SignExtend(std::uint64_t value, std::size_t size)
{
    if (size >= 8) return static_cast<long long>(value);
    const std::uint64_t sign = 1ull << (size * 8 - 1);
    return static_cast<long long>((value ^ sign) - sign);
}

double MoneyOf(TBytesView bytes)
{
    // Money counts ten-thousandths. A four-byte value is one signed number. An eight-byte value
    // sends its high four bytes first, each half little-endian, so high 0 and low 15000 give 1.5.
    if (bytes.size() == 4) return static_cast<double>(SignExtend(LittleEndian(bytes), 4)) / 10000.0;
    const std::uint64_t high = LittleEndian(bytes.first(4));
    const std::uint64_t low = LittleEndian(bytes.subspan(4, 4));
    return static_cast<double>(static_cast<long long>((high << 32) | low)) / 10000.0;
}

TDateTime DateTimeOf(TBytesView bytes)
{
    // The four-byte form holds an unsigned day count and a minute count. Minutes become the full
    // form's second field at 300 units per second, so 90 minutes become 1620000.
    if (bytes.size() == 4) {
        const auto days = static_cast<std::int32_t>(LittleEndian(bytes.first(2)));
        const auto minutes = static_cast<std::uint32_t>(LittleEndian(bytes.subspan(2, 2)));
        return FromSqlServerDateTime({days, minutes * 60u * 300u});
    }
    return FromSqlServerDateTime({static_cast<std::int32_t>(SignExtend(LittleEndian(bytes.first(4)), 4)),
                                  static_cast<std::uint32_t>(LittleEndian(bytes.subspan(4, 4)))});
}

// Units are 10^-scale seconds. At scale 7, 36000000000 units are 3600 seconds, which is 3600/86400
// ≈ 0.0417 of a day.
double TimeFraction(TBytesView bytes, std::uint8_t scale)
{
    double units = static_cast<double>(LittleEndian(bytes));
    for (int i = 0; i < scale; ++i) units /= 10;
    return units / 86400.0;
}

// Sizes of the types that send no length byte; Money, DateTime, Float8 and Int8 fall to 8.
std::size_t FixedSize(std::uint8_t type)
{
    switch (type) {
    case Int1:
    case Bit:
        return 1;
    case Int2:
        return 2;
    case Int4:
    case DateTime4:
    case Float4:
    case Money4:
        return 4;
    default:
        return 8;
    }
}

// The parameter type given to a NULL of a nullable type; IntN falls to Integer.
TParamType ParamTypeOf(std::uint8_t type)
{
    switch (type) {
    case Bit:
    case BitN:
        return TParamType::Boolean;
    case Float4:
    case Float8:
    case FloatN:
    case Money:
    case Money4:
    case MoneyN:
        return TParamType::Float;
    case DateTime:
    case DateTime4:
    case DateTimeN:
        return TParamType::DateTime;
    case Guid:
        return TParamType::Text;
    default:
        return TParamType::Integer;
    }
}

// Nullable types name their size with each value, and fixed types must match FixedSize.
bool LengthFits(std::uint8_t type, std::size_t length)
{
    switch (type) {
    case IntN:
        return length == 1 || length == 2 || length == 4 || length == 8;
    case BitN:
        return length == 1;
    case FloatN:
    case MoneyN:
    case DateTimeN:
        return length == 4 || length == 8;
    case Guid:
        return length == 16;
    default:
        return length == FixedSize(type);
    }
}

TParameter Fixed(const TTypeInfo& info, TBytesView bytes)
{
    const std::uint64_t raw = LittleEndian(bytes);
    switch (info.Type) {
    case Bit:
    case BitN:
        return {TParamType::Boolean, raw != 0};
    case Float4:
    case Float8:
    case FloatN:
        return {TParamType::Float, FloatOf(raw, bytes.size())};
    case Money:
    case Money4:
    case MoneyN:
        return {TParamType::Float, MoneyOf(bytes)};
    case DateTime:
    case DateTime4:
    case DateTimeN:
        return {TParamType::DateTime, TSqlDateTime{DateTimeOf(bytes)}};
    case Guid:
        // A well-formed GUID value is refused here; a NULL one has already returned as a NULL of
        // Text type.
        throw EOleException("The simulator does not support uniqueidentifier parameters.");
    default:
        return {TParamType::Integer, SignExtend(raw, bytes.size())};
    }
}

TParameter TimeValue(const TTypeInfo& info, TTdsReader& in)
{
    // A zero length byte means NULL. DateTime2N and DateTimeOffsetN send the time part first, then
    // three bytes of days; TimeN has only the time and DateN only the days.
    const std::size_t length = in.U8();
    if (length == 0) return {TParamType::DateTime, std::monostate{}};
    const TBytesView bytes = in.Bytes(length);
    double moment = 0;
    std::size_t used = 0;
    if (info.Type != DateN) {
        const std::size_t timeSize = TimeBytes(info.Scale);
        if (bytes.size() < timeSize) throw ETdsProtocolError("A time parameter is too short");
        moment = TimeFraction(bytes.first(timeSize), info.Scale);
        used = timeSize;
    }
    if (info.Type != TimeN) {
        if (bytes.size() < used + 3) throw ETdsProtocolError("A date parameter is too short");
        // Subtracting DateDelta rebases the day count to TDateTime's origin, and the time-of-day
        // fraction is added on top.
        moment += static_cast<double>(LittleEndian(bytes.subspan(used, 3))) - DateDelta;
    }
    return {TParamType::DateTime, TSqlDateTime{moment}};
}

TParameter DecimalValue(const TTypeInfo& info, TTdsReader& in)
{
    // A zero length means NULL. Otherwise byte 0 is the sign, with 0 meaning negative, and the
    // remaining bytes are a little-endian magnitude.
    const std::size_t length = in.U8();
    if (length == 0) return {TParamType::Float, std::monostate{}};
    const TBytesView bytes = in.Bytes(length);
    double value = 0;
    // For example, bytes {1, 0x39, 0x30, 0, 0} at scale 2 give 12345, then 123.45, positive.
    for (std::size_t i = bytes.size(); i-- > 1;) value = value * 256 + bytes[i];
    for (int i = 0; i < info.Scale; ++i) value /= 10;
    if (bytes[0] == 0) value = -value;
    // A whole value inside the long long range comes back as an integer; anything else stays a
    // double and may lose digits.
    if (info.Scale == 0 && std::fabs(value) < 9.2e18) return {TParamType::Integer, std::llround(value)};
    return {TParamType::Float, value};
}

} // namespace

TParameter ReadParameterValue(TTdsReader& in)
{
    const TTypeInfo info = ReadTypeInfo(in);
    switch (info.Type) {
    case Null:
        // The NULL type sends no value bytes.
        return {TParamType::Text, std::monostate{}};
    case DateN:
    case TimeN:
    case DateTime2N:
    case DateTimeOffsetN:
        return TimeValue(info, in);
    case DecimalN:
    case NumericN:
        return DecimalValue(info, in);
    case BigVarBinary:
    case BigBinary:
    case Image: {
        const auto bytes = ReadVariable(in, info);
        if (!bytes) return {TParamType::Bytes, std::monostate{}};
        return {TParamType::Bytes, TBytes(bytes->begin(), bytes->end())};
    }
    case BigVarChar:
    case BigChar:
    case Text:
    case NVarChar:
    case NChar:
    case NText: {
        // MAX, text and ntext values are LargeText. Wide types are decoded from UCS-2, and narrow
        // ones are kept byte for byte.
        const TParamType type =
            info.Max || info.Type == Text || info.Type == NText ? TParamType::LargeText : TParamType::Text;
        const auto bytes = ReadVariable(in, info);
        if (!bytes) return {type, std::monostate{}};
        const bool wide = info.Type == NVarChar || info.Type == NChar || info.Type == NText;
        return {type, wide ? Ucs2Text(*bytes) : std::string(bytes->begin(), bytes->end())};
    }
    default:
        break;
    }
    // Only these types send a length byte before the value. Others read FixedSize bytes.
    const bool nullable = info.Type == IntN || info.Type == BitN || info.Type == FloatN ||
                          info.Type == MoneyN || info.Type == DateTimeN || info.Type == Guid;
    const std::size_t length = nullable ? in.U8() : FixedSize(info.Type);
    if (nullable && length == 0) return {ParamTypeOf(info.Type), std::monostate{}};
    if (!LengthFits(info.Type, length))
        throw ETdsProtocolError("A parameter value has the wrong length for its type");
    return Fixed(info, in.Bytes(length));
}

} // namespace tarnwick::sql::sim::tds

// Date-time texts: reading a date and time, reading the database's ISO form, and formatting
// any serial with any pattern. The input is the text, a NUL, the pattern, a NUL and the
// serial's eight bytes.
#include "FuzzSupport.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/ValueConversion.h"

#include <algorithm>
#include <cstring>

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::Parts(fuzz::AsText(data, size), 3);
    TDateTime value = 0;
    if (TryStrToDateTime(parts[0], value))
        fuzz::Require(StrToDateTime(DateTimeToStr(value)) == value,
                      "a date read is written and read again alike");
    if (sql::TryIsoDateTime(parts[0], value)) {
        TDateTime again = 0;
        fuzz::Require(sql::TryIsoDateTime(sql::IsoDateTimeText(value), again) && again == value,
                      "an ISO date read is written and read again alike");
    }
    double serial = 0;
    if (!parts[2].empty()) std::memcpy(&serial, parts[2].data(), std::min(parts[2].size(), sizeof serial));
    try {
        FormatDateTime(parts[1].substr(0, 64), serial);
        const TDateParts decoded = DecodeDateTime(serial);
        fuzz::Require(decoded.Year >= 1 && decoded.Year <= 9999, "a decoded year lies in the calendar");
    } catch (const EConvertError&) {
    }
    return 0;
}

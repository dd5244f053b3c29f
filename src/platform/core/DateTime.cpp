/*
 * Stores dates as a double serial of days since 1899-12-30, with the time of day as the fraction.
 * Encoding and decoding go through a count of days since 1970, using civil-calendar arithmetic.
 * Formatting, DateTimeToStr and TryStrToDateTime read the shared format settings on every call, so
 * patterns, separators and the day-month-year order follow whatever those settings hold at that
 * moment. Now reads a replaceable clock kept in a service slot.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ServiceSlot.h"
#include "platform/core/Strings.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

namespace tarnwick {

namespace {

constexpr long long DaysFrom1970To1899_12_30 = -25569; // 1899-12-30 is 25569 days before 1970
constexpr double MsPerDay = 86400000.0;
// The serials of 0001-01-01 and 9999-12-31, the days a date can have.
constexpr long long FirstDay = -693593;
// DecodeDateTime rejects any serial whose whole day falls outside these bounds.
constexpr long long LastDay = 2958465;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counts years from March, so a leap day falls at the end of its year. Tracing 2000-03-01: era
    // 5, yoe 0, doy 0, giving 5*146097 - 719468 = 11017 days since 1970.
    y -= m <= 2;
    // Rounds the division down for negative years, so every year lands in the right 400-year era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day)
{
    // 719468 moves the origin to 0000-03-01, the start of an era. The steps then invert
    // DaysFromCivil: 11017 gives back 2000-03-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the previous March-based year, so they move forward one
    // year here.
    year = static_cast<int>(y + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12. EncodeDate tests the month before it asks for the day count, so the index
    // stays in range.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

constexpr const char* ShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* LongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
constexpr const char* ShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* LongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int n) { return Format("%.2d", {n}); }

// Used by the 'c' pattern to leave the time out at exactly midnight.
bool HasTime(TDateTime value)
{
    const TDateParts p = DecodeDateTime(value);
    return p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0;
}

void AppendFormatted(std::string& out, std::string_view pattern, TDateTime value)
{
    const TDateParts p = DecodeDateTime(value);
    const long long serial = static_cast<long long>(std::floor(value));
    // Serial 0 (1899-12-30) gives ((-1 % 7) + 7) % 7 = 6, which is "Sat" in the day tables. Serial
    // 1 gives 0, which is "Sun".
    const int weekday = static_cast<int>(((serial - 1) % 7 + 7) % 7); // 1899-12-30 was a Saturday
    // Set by h and cleared only by m or n. Separators and other letters in between leave it set,
    // so in "hh:mm" the mm is minutes.
    bool afterHour = false;
    std::size_t i = 0;
    // Counts repeats of the same letter in any case, so "YYyy" is a run of 4.
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == c) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char raw = pattern[i];
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        // Quoted text is copied without its quotes. A quote with no closing match copies the rest
        // of the pattern.
        if (raw == '\'' || raw == '"') {
            const std::size_t close = pattern.find(raw, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        // Each separator counts on its own, so "//" writes the date separator twice.
        const std::size_t n = (c == '/' || c == ':') ? 1 : run(c);
        switch (c) {
        case 'y':
            // A run of one or two gives the last two digits of the year. A run of three or more
            // gives four digits.
            out += n <= 2 ? TwoDigits(p.Year % 100) : Format("%.4d", {p.Year});
            break;
        case 'm':
            // After an hour, a run of m or mm is minutes. mmm and mmmm are still month names.
            if (afterHour && n <= 2)
                out += n == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
            else if (n == 1)
                out += std::to_string(p.Month);
            else if (n == 2)
                out += TwoDigits(p.Month);
            else
                out += n == 3 ? ShortMonths[p.Month - 1] : LongMonths[p.Month - 1];
            afterHour = false;
            break;
        case 'd':
            if (n == 1)
                out += std::to_string(p.Day);
            else if (n == 2)
                out += TwoDigits(p.Day);
            else
                out += n == 3 ? ShortDays[weekday] : LongDays[weekday];
            break;
        case 'h':
            // Hours are always 0 to 23; there is no 12-hour form.
            out += n == 1 ? std::to_string(p.Hour) : TwoDigits(p.Hour);
            afterHour = true;
            break;
        case 'n':
            out += n == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
            afterHour = false;
            break;
        case 's':
            out += n == 1 ? std::to_string(p.Second) : TwoDigits(p.Second);
            break;
        case 'z':
            // Any run of two or more gives three digits of milliseconds.
            out += n == 1 ? std::to_string(p.Millisecond) : Format("%.3d", {p.Millisecond});
            break;
        case 'c':
            // A run such as "cc" still writes the date and time only once, because the whole run
            // is consumed.
            AppendFormatted(out, FormatSettings().ShortDateFormat, value);
            if (HasTime(value)) {
                out += ' ';
                AppendFormatted(out, FormatSettings().LongTimeFormat, value);
            }
            break;
        case '/':
            out += FormatSettings().DateSeparator;
            break;
        case ':':
            out += FormatSettings().TimeSeparator;
            break;
        default:
            // Any other character, or a run of it, is copied as it is.
            out.append(pattern.substr(i, n == 0 ? 1 : n));
            break;
        }
        i += n == 0 ? 1 : n;
    }
}

// Reads digits at pos; false when there are none.
bool ReadNumber(std::string_view s, std::size_t& pos, int& value)
{
    const std::size_t start = pos;
    value = 0;
    // Reads at most nine digits, so the value fits in an int. A tenth digit stays in the text and
    // makes the caller's next check fail.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 9)
        value = value * 10 + (s[pos++] - '0');
    return pos > start;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                               DaysFrom1970To1899_12_30);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    // 12:00 gives 43200000 / 86400000 = 0.5.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / MsPerDay;
}

TDateTime EncodeDateTime(const TDateParts& parts)
{
    // Before 1899-12-30 the serial is negative and its fraction counts away from zero, as
    // DecodeDateTime reads it.
    const TDateTime date = EncodeDate(parts.Year, parts.Month, parts.Day);
    const TDateTime time = EncodeTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond);
    // 1899-12-29 at 12:00 gives -1 - 0.5 = -1.5. DecodeDateTime truncates this to day -1 and reads
    // 0.5 as the time.
    return date < 0 ? date - time : date + time;
}

TDateParts DecodeDateTime(TDateTime value)
{
    // Checked before any conversion to a whole number: NaN, infinities and huge serials
    // have none.
    auto invalid = [value] { return EConvertError(Format("'%g' is not a valid date and time", {value})); };
    // The interval is open and written as a positive test, so NaN fails every comparison and is
    // rejected.
    if (!(value > static_cast<double>(FirstDay - 1) && value < static_cast<double>(LastDay + 1)))
        throw invalid();
    TDateParts p;
    long long days = static_cast<long long>(std::trunc(value));
    // Milliseconds are rounded. A fraction within half a millisecond of a whole day carries into
    // the day, moving it away from zero.
    auto ms = static_cast<long long>(std::llround(std::fabs(value - static_cast<double>(days)) * MsPerDay));
    if (ms >= static_cast<long long>(MsPerDay)) {
        ms -= static_cast<long long>(MsPerDay);
        days += value < 0 ? -1 : 1;
    }
    // That carry can push 9999-12-31 23:59:59.9996 past LastDay, so the bounds are checked again.
    if (days < FirstDay || days > LastDay) throw invalid();
    // Adding -25569 turns the serial into days since 1970.
    CivilFromDays(days + DaysFrom1970To1899_12_30, p.Year, p.Month, p.Day);
    p.Millisecond = static_cast<int>(ms % 1000);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    // No modulo is needed, because ms is below one day here.
    p.Hour = static_cast<int>(ms / 3600000);
    return p;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value)
{
    std::string out;
    AppendFormatted(out, pattern, value);
    return out;
}

// "c" gives the short date, plus the long time unless the time is exactly midnight.
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }
std::string DateToStr(TDateTime value) { return FormatDateTime(FormatSettings().ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings().LongTimeFormat, value); }

bool TryStrToDateTime(std::string_view text, TDateTime& value)
{
    // Blanks around the text are ignored.
    const std::string t = Trim(text);
    const std::string_view s = t;
    const auto& settings = FormatSettings();
    // Day, month and year in the order the short date format names them.
    std::string order;
    for (char c : LowerCase(settings.ShortDateFormat))
        if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos) order += c;
    // The order comes from the first d, m and y in the short date format: "yyyy-mm-dd" gives
    // "ymd". A format that lacks any of them falls back to "dmy".
    if (order.size() != 3) order = "dmy";
    int parts[3] = {};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            // Each separator must be exactly the settings' date separator, with no blanks around
            // it.
            if (pos >= s.size() || s[pos] != settings.DateSeparator) return false;
            ++pos;
        }
        if (!ReadNumber(s, pos, parts[k])) return false;
    }
    TDateParts p;
    for (int k = 0; k < 3; ++k) {
        if (order[static_cast<std::size_t>(k)] == 'd') p.Day = parts[k];
        if (order[static_cast<std::size_t>(k)] == 'm') p.Month = parts[k];
        // Any year below 100 means 20xx: "24" gives 2024, and "0050" reads as 50 and gives 2050.
        if (order[static_cast<std::size_t>(k)] == 'y') p.Year = parts[k] < 100 ? parts[k] + 2000 : parts[k];
    }
    // A time is optional. If anything follows the date, it must be blanks and then hours and
    // minutes with optional seconds. Milliseconds stay 0.
    if (pos < s.size()) {
        if (s[pos] != ' ') return false;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (!ReadNumber(s, pos, p.Hour) || pos >= s.size() || s[pos] != settings.TimeSeparator) return false;
        ++pos;
        if (!ReadNumber(s, pos, p.Minute)) return false;
        if (pos < s.size() && s[pos] == settings.TimeSeparator) {
            ++pos;
            if (!ReadNumber(s, pos, p.Second)) return false;
        }
        if (pos != s.size()) return false;
    }
    // EncodeDateTime checks the ranges, so 31/02/2024 or an hour of 24 returns false instead of
    // throwing.
    try {
        value = EncodeDateTime(p);
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

TDateTime StrToDateTime(std::string_view text)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
    return value;
}

TDateTime TSystemClock::Now() const
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Seconds and milliseconds both come from the same reading of the clock, so they agree.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // Built from local time, not UTC.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

namespace {
TServiceSlot<IClock>& Slot()
{
    // A function-local static, so the slot is built on first use from any caller.
    static TServiceSlot<IClock> slot(MakeService<IClock, TSystemClock>);
    return slot;
}
} // namespace

IClock& Clock() { return Slot().Get(); }

std::shared_ptr<IClock> SetClock(std::shared_ptr<IClock> clock) { return Slot().Set(std::move(clock)); }

TDateTime Now() { return Clock().Now(); }
// Drops the time of day, which is the fraction part for serials from 1899-12-30 on.
TDateTime Date() { return std::floor(Now()); }

} // namespace tarnwick

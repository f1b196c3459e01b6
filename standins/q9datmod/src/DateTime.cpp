/*
 * Converts between calendar date and time, the millisecond count Time, the engine's 6-byte stamp
 * and ISO-like text. SYSTEMTIME and text input both end in MakeTime, which checks the ranges and
 * builds the count; output runs the other way through TimeToSystemTime. Both directions rest on
 * the two day-count functions and on kEpochDays, which shifts days counted from 1970 to 1984.
 * Conversions that can fail return false and leave the caller's Time unchanged.
 */
#include "DateTime.h"

#include <cstdio>
#include <cstring>

namespace q9 {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day falls at the year's end. 1984-01-01 becomes day 306 of year 1983 and gives 5113.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day number before dividing by 365; the 146096 term keeps the
    // last day of a 400-year era in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

const long long kEpochDays = DaysFromCivil(1984, 1, 1);

unsigned DaysInMonth(long long y, unsigned m)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

bool MakeTime(long long y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s, unsigned ms,
              Time& t)
{
    // The month is checked before DaysInMonth uses it as an array index, so the order of these
    // tests matters.
    if (y < 1984 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 ||
        s > 59 || ms > 999)
        return false;
    const long long days = DaysFromCivil(y, mo, d) - kEpochDays;
    // The stamp keeps days in 16 bits, which makes 2163-06-06 the last date.
    if (days > 65535)
        return false;
    t = static_cast<Time>(days) * kMsPerDay + ((h * 60 + mi) * 60 + s) * 1000ull + ms;
    return true;
}

} // namespace

bool SystemTimeToTime(const SYSTEMTIME& st, Time& t)
{
    return MakeTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, t);
}

SYSTEMTIME TimeToSystemTime(Time t)
{
    const long long days = static_cast<long long>(t / kMsPerDay);
    std::uint32_t ms = static_cast<std::uint32_t>(t % kMsPerDay);
    long long y;
    unsigned m, d;
    CivilFromDays(kEpochDays + days, y, m, d);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(days % 7);  // 1984-01-01 was a Sunday
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    ms /= 1000;
    st.wSecond = static_cast<WORD>(ms % 60);
    ms /= 60;
    st.wMinute = static_cast<WORD>(ms % 60);
    st.wHour = static_cast<WORD>(ms / 60);
    return st;
}

void TimeToRecord(Time t, IEC_DateAndTime& record)
{
    const std::uint32_t ms = static_cast<std::uint32_t>(t % kMsPerDay);
    const std::uint16_t days = static_cast<std::uint16_t>(t / kMsPerDay);
    std::memcpy(record.engine1, &ms, 4);
    std::memcpy(record.engine1 + 4, &days, 2);
}

bool RecordToTime(const IEC_DateAndTime& record, Time& t)
{
    std::uint32_t ms;
    std::uint16_t days;
    std::memcpy(&ms, record.engine1, 4);
    std::memcpy(&days, record.engine1 + 4, 2);
    // A count of a full day or more would run into the next date, giving one moment two different
    // stamps.
    if (ms >= kMsPerDay)
        return false;
    t = static_cast<Time>(days) * kMsPerDay + ms;
    return true;
}

std::string TimeText(Time t)
{
    const SYSTEMTIME st = TimeToSystemTime(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

bool ParseTimeText(const std::string& text, Time& t)
{
    // "YYYY-MM-DDTHH:MM:SS" with ".mmm" optional; every other character a digit.
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd.ddd";
    // The two accepted lengths also keep i inside pattern; a shorter text simply stops before the
    // dot.
    if (text.size() != 19 && text.size() != 23)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return false;
    }
    auto number = [&](std::size_t at, std::size_t width) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + width; ++i)
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        return value;
    };
    // The pattern admits 2024-02-30; MakeTime rejects it.
    return MakeTime(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2),
                    text.size() == 23 ? number(20, 3) : 0, t);
}

} // namespace q9

// Engine time: milliseconds since 1984-01-01 00:00:00.000, the origin of the
// engine's 6-byte time stamp (u32 milliseconds of the day, u16 days since that date).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "EngineRecords.h"

namespace q9 {

using Time = std::uint64_t;

const std::uint32_t kMsPerDay = 86400000;
const Time kTimeMax = 65536ull * kMsPerDay - 1;

bool SystemTimeToTime(const SYSTEMTIME& st, Time& t);   // false for an invalid or out-of-range time
SYSTEMTIME TimeToSystemTime(Time t);
void TimeToRecord(Time t, IEC_DateAndTime& record);
bool RecordToTime(const IEC_DateAndTime& record, Time& t);  // false for milliseconds >= one day

// "YYYY-MM-DDTHH:MM:SS.mmm".
std::string TimeText(Time t);
bool ParseTimeText(const std::string& text, Time& t);

} // namespace q9

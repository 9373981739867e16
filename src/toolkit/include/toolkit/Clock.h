#pragma once
// The local time of day, to the millisecond and without a date, read through one replaceable
// source so tests can set the clock.

#include <functional>

namespace tk {

// A date-time value: days, whose fraction is the time of day.
using TDateTime = double;

inline constexpr int MSecsPerDay = 86'400'000;

// Milliseconds since local midnight, 0 to 86,399,999.
int TimeOfDayMs();
// The time of day as a date-time value with a whole-day part of zero.
TDateTime Time();

// The milliseconds of the day of a date-time value: d x 86,400,000 rounded to the nearest whole
// number, ties to even, then its magnitude modulo one day, 0 to 86,399,999.
int MilliSecondOfTheDay(TDateTime d);

// Replaces the clock; an empty function restores the system's.
void SetClockSource(std::function<int()> source);

} // namespace tk

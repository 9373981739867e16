#pragma once
// Which period a timer's interval gives the system timer, on every back end alike.
//
// The toolkit the program follows starts no system timer for an interval of 0: the timer is
// enabled and never ticks. An interval here is a signed number, so anything below 1 is taken the
// same way, never as a refusal: "Not enough timers available" is only for a system that refuses
// a timer. Windows raises any period below 10 ms to 10 ms (USER_TIMER_MINIMUM); Qt would tick as
// fast as asked, so the rule raises it on both.

#include <optional>

namespace tk {

inline constexpr int ShortestTimerPeriodMs = 10;

// The period in milliseconds, or none: no system timer runs.
constexpr std::optional<int> SystemTimerPeriod(int intervalMs) {
    if (intervalMs <= 0)
        return std::nullopt;
    return intervalMs < ShortestTimerPeriodMs ? ShortestTimerPeriodMs : intervalMs;
}

} // namespace tk

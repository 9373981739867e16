#include "toolkit/Clock.h"

#include "Backend.h"

#include <cmath>

namespace tk {

namespace {

std::function<int()>& Source() {
    static std::function<int()> source;
    return source;
}

} // namespace

int TimeOfDayMs() {
    if (Source())
        return Source()();
    return backend::SystemTimeOfDayMs();
}

TDateTime Time() {
    return static_cast<double>(TimeOfDayMs()) / MSecsPerDay;
}

int MilliSecondOfTheDay(TDateTime d) {
    const double n = std::nearbyint(d * MSecsPerDay);
    if (!std::isfinite(n))
        return 0;
    // fmod is exact, and its result is below one day, so the conversion is in range.
    return static_cast<int>(std::fmod(std::fabs(n), static_cast<double>(MSecsPerDay)));
}

void SetClockSource(std::function<int()> source) {
    Source() = std::move(source);
}

} // namespace tk

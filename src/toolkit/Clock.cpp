/*
 * Gives the time of day from one replaceable source, or from the system clock while none is set.
 */
#include "Clock.h"

#include <QTime>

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
    return QTime::currentTime().msecsSinceStartOfDay();
}

TDateTime Time() {
    return static_cast<double>(TimeOfDayMs()) / MSecsPerDay;
}

// An empty function brings the system clock back.
void SetClockSource(std::function<int()> source) {
    Source() = std::move(source);
}

} // namespace tk

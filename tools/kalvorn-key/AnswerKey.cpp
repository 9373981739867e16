#include "AnswerKey.h"

#include "FallModel.h"
#include "Marks.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace AnswerKey {

namespace {

// The error box adds a full stop to a message that ends in a letter, as all the model's do.
std::string FaultReport(std::int32_t start, std::optional<std::int32_t> tickMs,
                        const std::string& modelMessage) {
    std::string report = "Start " + std::to_string(start);
    if (tickMs) {
        report += ", tick at " + std::to_string(*tickMs) + " ms after Start";
    }
    return report + ": " + modelMessage + ".";
}

// Searches for the first millisecond at which holds(ms) is true, for a predicate that, once true,
// stays true for every later millisecond.

// The first millisecond in [from, to], knowing that holds(to).
template <typename Predicate>
std::int32_t Bisect(std::int32_t from, std::int32_t to, const Predicate& holds) {
    while (from < to) {
        const std::int32_t middle = from + (to - from) / 2;
        if (holds(middle)) {
            to = middle;
        } else {
            from = middle + 1;
        }
    }
    return to;
}

// The first millisecond in [from, to]; nullopt when there is none. Steps of 1, 2, 4, ... ms away
// from a guess find two milliseconds that enclose the answer, and bisecting between them pins it
// down. Only the number of steps depends on the guess.
template <typename Predicate>
std::optional<std::int32_t> FirstMillisecond(std::int32_t from, std::int32_t to, std::int64_t guess,
                                             const Predicate& holds) {
    if (from > to) {
        return std::nullopt;
    }
    const auto at = static_cast<std::int32_t>(std::clamp<std::int64_t>(guess, from, to));
    std::int64_t step = 1;
    if (holds(at)) {
        std::int32_t later = at;
        while (later > from) {
            const auto earlier =
                static_cast<std::int32_t>(std::max<std::int64_t>(from, later - step));
            if (!holds(earlier)) {
                return Bisect(earlier + 1, later, holds);
            }
            later = earlier;
            step *= 2;
        }
        return from;
    }
    std::int32_t earlier = at;
    while (earlier < to) {
        const auto later = static_cast<std::int32_t>(std::min<std::int64_t>(to, earlier + step));
        if (holds(later)) {
            return Bisect(earlier + 1, later, holds);
        }
        earlier = later;
        step *= 2;
    }
    return std::nullopt;
}

// The logged diameter in millimetres, read from the log line as a student reads it.
double LoggedDiameter(const std::string& logged) {
    constexpr std::string_view unit = " mm";
    const std::string_view number = std::string_view(logged).substr(0, logged.size() - unit.size());
    return NumberText::ReadDecimal(number).value;
}

} // namespace

Fault::Fault(std::int32_t faultingStart, std::optional<std::int32_t> faultingTickMs,
             const std::string& message)
    : std::runtime_error(FaultReport(faultingStart, faultingTickMs, message)), start(faultingStart),
      tickMs(faultingTickMs), modelMessage(message) {}

Session::Session(const Settings& settings) : settings_(settings) {}

Row Session::Next() {
    Row row;
    row.start = ++starts_;

    // Start, as the Start button runs it after enabling the timer.
    const FallModel::StartSettings start{settings_.diameter, settings_.tube, settings_.ballDensity,
                                         settings_.liquidDensity, settings_.option};
    try {
        row.logged = FallModel::Start(start, run_, ".");
    } catch (const FallModel::EMathError& fault) {
        throw Fault(row.start, std::nullopt, fault.what());
    }
    row.radius = run_.Radius;
    row.viscosity = run_.Viscosity;
    row.tableViscosity = run_.TableViscosity;
    // The motion's own step; it did not fault in the first placement above.
    row.terminalVelocity = FallModel::TerminalVelocity(run_.Radius, run_.BodyDensity,
                                                       run_.LiquidDensity, run_.Viscosity);

    // The ticks: the ball's place for an elapsed time, as UpdateBall computes it, on a copy of
    // the run state so that the next Start goes on from this one's.
    struct Place {
        FallModel::Placement placement;
        double top = 0; // BallTop, not rounded
    };
    const auto place = [this](std::int32_t ms) {
        FallModel::RunState tick = run_;
        Place at;
        at.placement = FallModel::Move(ms, tick);
        at.top = tick.BallTop;
        return at;
    };
    const auto faults = [&place](std::int32_t ms) {
        try {
            place(ms);
            return false;
        } catch (const FallModel::EMathError&) {
            return true;
        }
    };

    // Only values far beyond physical sizes make the motion fault, and then from some time on,
    // as its magnitudes grow with time. The searches stay before that time. Without a fault, the
    // place at the end of the day gives the ball's speed in pixels per millisecond, from which
    // each search guesses its answer.
    std::optional<std::int32_t> faultMs;
    std::int32_t horizon = LastElapsedMs;
    double pixelsPerMs = 0;
    try {
        pixelsPerMs = (place(LastElapsedMs).top - FallModel::StartTop) / LastElapsedMs;
    } catch (const FallModel::EMathError&) {
        faultMs = Bisect(0, LastElapsedMs, faults);
        horizon = *faultMs - 1;
    }
    const auto guess = [pixelsPerMs](double top) -> std::int64_t {
        const double ms = (top - FallModel::StartTop) / pixelsPerMs;
        return std::isfinite(ms) && ms >= 0 && ms < LastElapsedMs ? static_cast<std::int64_t>(ms)
                                                                  : LastElapsedMs;
    };

    row.endMs = FirstMillisecond(0, horizon, guess(FallModel::StopThreshold),
                                 [&place](std::int32_t ms) { return place(ms).placement.Stop; });
    if (!row.endMs && faultMs) {
        // The run is still going when a tick faults: the program reports it there.
        try {
            place(*faultMs);
        } catch (const FallModel::EMathError& fault) {
            throw Fault(row.start, faultMs, fault.what());
        }
    }

    // A mark the ball would reach only after the run has ended is never reached on screen. The
    // rounded top edge reaches a row where the unrounded one comes within half a pixel of it.
    const std::int32_t last = row.endMs.value_or(horizon);
    const auto firstAt = [&](int markRow, std::int32_t from) {
        return FirstMillisecond(
            from, last, guess(markRow - 0.5),
            [&place, markRow](std::int32_t ms) { return place(ms).placement.Top >= markRow; });
    };
    row.upperMs = firstAt(Marks::UpperRow, 0);
    row.lowerMs = firstAt(Marks::LowerRow(settings_.distance), row.upperMs.value_or(0));
    if (row.upperMs && row.lowerMs) {
        row.intervalMs = *row.lowerMs - *row.upperMs;
        row.studentViscosity =
            StudentViscosity(LoggedDiameter(row.logged), settings_, *row.intervalMs);
    }
    row.reynolds =
        ReynoldsNumber(run_.LiquidDensity, row.terminalVelocity, run_.Radius, run_.TableViscosity);
    return row;
}

std::vector<Row> Rows(const Settings& settings, std::int32_t starts) {
    Session session(settings);
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(std::max(starts, 0)));
    for (std::int32_t i = 0; i < starts; ++i) {
        rows.push_back(session.Next());
    }
    return rows;
}

double StudentViscosity(double loggedDiameterMm, const Settings& settings,
                        std::int32_t intervalMs) {
    const double r = loggedDiameterMm / 2000;          // m
    const double tubeRadius = settings.tube / 200.0;   // m
    const double distance = settings.distance / 100.0; // m
    const double seconds = intervalMs / 1000.0;
    const double g = static_cast<double>(FallModel::Gravity);
    const double densityDifference =
        static_cast<double>(settings.ballDensity) - settings.liquidDensity;
    return 2 * r * r * densityDifference * g * seconds / (9 * distance) /
           (1 + 2.4 * r / tubeRadius);
}

double ReynoldsNumber(double liquidDensity, double terminalVelocity, double radius,
                      double liquidViscosity) {
    return liquidDensity * std::fabs(terminalVelocity) * std::fabs(2 * radius) / liquidViscosity;
}

} // namespace AnswerKey

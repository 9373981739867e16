#pragma once
// The instructor's answer key: for the settings of an exercise, what each Start since the
// program's start shows, found with the program's own fall model.
//
// Data flow. Settings in; a Session holds what the program carries from one Start to the next
// (the generator's seed and the latest table viscosity) and replays each Start with the model's
// operations in the order the Start button runs them. For the ball of that Start it then searches
// the elapsed times a tick can have (0 to 86,399,999 ms, the program takes them modulo one day)
// for the first millisecond at which the ball, placed as the program places it, reaches each mark
// and passes the stop threshold. The searches bisect, since the ball's place never goes back up as
// time goes on; the key's tests check that by scanning every millisecond. A Start that faults, at
// Start or at a tick before its run ends, throws a Fault with the message the program shows.

#include "FallModel.h"
#include "NumberText.h"
#include "SettingsTable.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace AnswerKey {

// The last elapsed time a tick can have: the program takes it modulo one day.
inline constexpr std::int32_t LastElapsedMs = 86'399'999;

// The settings dialog's fields; the defaults are its initial values.
struct Settings {
    // mm, as NumberText::ReadDecimal reads the field's text
    double diameter = NumberText::ReadDecimal(SettingsTable::DiameterText).value;
    std::int32_t distance = SettingsTable::Distance.Initial;           // cm between the marks
    std::int32_t tube = SettingsTable::Tube.Initial;                   // cm, inner diameter
    std::int32_t ballDensity = SettingsTable::BallDensity.Initial;     // kg/m3
    std::int32_t liquidDensity = SettingsTable::LiquidDensity.Initial; // kg/m3
    std::int32_t option = SettingsTable::Option.Initial;               // viscosity option
};

// What one Start shows. Times are whole milliseconds since Start; nullopt where it never happens.
struct Row {
    std::int32_t start = 0;              // 1 for the first Start since the program's start
    std::string logged;                  // the diameter log line with "." as separator, "2.77 mm"
    double radius = 0;                   // m, Radius as stored
    double viscosity = 0;                // Pa s, Viscosity after the wall correction, as stored
    double terminalVelocity = 0;         // m/s, as the motion computes it
    double tableViscosity = 0;           // Pa s, the liquid's own viscosity (no wall correction)
    std::optional<std::int32_t> upperMs; // the rounded top edge reaches the upper mark's row
    std::optional<std::int32_t> lowerMs; // ... the lower mark's row, no later than endMs
    std::optional<std::int32_t> endMs;   // the unrounded top edge is beyond the stop threshold
    std::optional<std::int32_t> intervalMs; // lowerMs - upperMs
    std::optional<double> studentViscosity; // Pa s, from the log line, distance and interval
    double reynolds = 0;                    // at the terminal velocity
};

// A fault of the model: at Start (no tickMs) or at the tick tickMs ms after Start, which comes
// before the run would end. what() is the whole one-line report.
class Fault : public std::runtime_error {
public:
    Fault(std::int32_t faultingStart, std::optional<std::int32_t> faultingTickMs,
          const std::string& message);

    std::int32_t start;
    std::optional<std::int32_t> tickMs;
    std::string modelMessage; // the model's message, as the program's error box shows it
};

// The program from its start, with the same settings at every Start.
class Session {
public:
    explicit Session(const Settings& settings);

    // The next Start's row. Throws Fault where the program would report a fault of the model.
    Row Next();

private:
    Settings settings_;
    std::int32_t starts_ = 0;
    FallModel::RunState run_; // as the program's, all zero at its start
};

// The rows of Starts 1 to starts.
std::vector<Row> Rows(const Settings& settings, std::int32_t starts);

// What a student gets with Stokes' law and the wall correction from the logged diameter d (mm),
// the settings' distance, tube and densities, and the interval (ms):
// eta = 2 r^2 (rho_ball - rho_liquid) g t / (9 l) / (1 + 2.4 r / R), r = d / 2, R the tube's
// radius, g the model's 9.80665 m/s2, in double precision.
double StudentViscosity(double loggedDiameterMm, const Settings& settings, std::int32_t intervalMs);

// rho_liquid |vt| |2r| / eta_liquid: the Reynolds number of the ball at its terminal velocity, with
// the liquid's own viscosity.
double ReynoldsNumber(double liquidDensity, double terminalVelocity, double radius,
                      double liquidViscosity);

} // namespace AnswerKey

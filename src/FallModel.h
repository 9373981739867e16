#pragma once
// The physics of the falling-ball exercise: the random spread of the ball's diameter, the liquid's
// viscosity with the tube-wall correction, and the ball's velocity and place for a time since
// Start.
//
// Data flow. The run state (Radius, BodyDensity, LiquidDensity, Viscosity, Velocity, BallLeft,
// BallTop), the generator's seed and the latest uncorrected table viscosity belong to the caller.
// Each operation takes the caller's variables by reference and stores into each one at the very
// step that produces it. A step that faults throws one of the EMathError types below and stores
// nothing; what earlier steps stored stays, and nothing after it happens. A Start runs, in order:
// DrawRadius, SetDensities, OptionViscosity, CorrectForWall, then Move for 1 ms and
// DiameterLogText; every tick runs Move again with the values the latest Start left.
//
// Arithmetic: every formula runs left to right in long double (64-bit significand) and is rounded
// to double only where a value is stored. Faults are found by testing divisors and results, not
// from the floating-point flags, so they do not depend on how the compiler schedules instructions.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace FallModel {

// The three arithmetic faults. The messages carry no full stop: the error box adds it.
class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};

class EOverflow : public EMathError {
public:
    EOverflow();
};

// Single precision on purpose: the model uses the float's exact value, 9.806650161743164.
inline constexpr float Gravity = 9.80665f;
inline constexpr double LeftEdge = 170;      // BallLeft, pixels
inline constexpr double StartTop = 40;       // BallTop at t = 0, pixels
inline constexpr double StopThreshold = 540; // BallTop beyond this ends the fall, pixels

// Advances the caller's seed (32-bit linear congruential generator) and yields R in [0, 1), exact.
long double RandomDraw(std::uint32_t& seed);

// R x 0.4 + 0.8: the factor in [0.8, 1.2) by which a draw spreads the nominal diameter.
long double RandomFactor(long double r);

// Radius <- (R x 0.4 + 0.8) x d / 2000 for the nominal diameter d in millimetres.
// An infinite d (a diameter text beyond the double range) faults with EOverflow, a NaN with
// EInvalidOp, both before the draw: the seed and Radius stay as they were.
void DrawRadius(double nominalDiameter, std::uint32_t& seed, double& Radius);

// Both densities in kg/m3 convert exactly.
void SetDensities(std::int32_t body, std::int32_t liquid, double& BodyDensity,
                  double& LiquidDensity);

// Options 1 to 6 name a liquid: TableViscosity <- its table value. Any other option keeps the
// TableViscosity of the latest option that had one (0 before any). Either way
// Viscosity <- TableViscosity, so that the wall correction that follows applies once per Start.
void OptionViscosity(std::int32_t option, double& TableViscosity, double& Viscosity);

// D <- the tube's diameter in centimetres / 100, in metres.
double TubeDiameter(std::int32_t centimetres);

// 4.8 x r / D + 1, Ladenburg's factor; kept in extended precision.
long double WallFactor(double radius, double tubeDiameter);

// Viscosity <- WallFactor(Radius, D) x Viscosity.
void CorrectForWall(double Radius, double tubeDiameter, double& Viscosity);

// The motion's steps, each stored as a double.
double Seconds(std::int32_t milliseconds);
double TerminalVelocity(double radius, double bodyDensity, double liquidDensity, double viscosity);
double Exponent(double viscosity, double seconds, double radius, double bodyDensity); // k = t / tau

// A coordinate in pixels rounded to the nearest whole number, ties to even. A magnitude of 2^63
// or more (or NaN) faults with EInvalidOp; anything else beyond the 32-bit range is clamped to it.
std::int32_t Pixel(double coordinate);

// What the latest Start left in the run state: all that the motion reads.
struct FallInputs {
    double Radius = 0;
    double BodyDensity = 0;
    double LiquidDensity = 0;
    double Viscosity = 0;
};

// The caller's variables that the motion stores into, one at a time.
struct MotionTargets {
    double& Velocity;
    double& BallLeft;
    double& BallTop;
};

struct Placement {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    bool Stop = false; // BallTop, unrounded, is beyond StopThreshold
};

// Velocity, BallLeft and BallTop for the elapsed milliseconds since Start, then the ball's pixel
// position and the stop test.
Placement Move(std::int32_t elapsed, const FallInputs& fall, const MotionTargets& targets);

// The log line for a radius in metres: the drawn diameter in hundredths of a millimetre, written
// as millimetres in the general number format with the given decimal separator, then " mm".
std::string DiameterLogText(double Radius, std::string_view separator);

} // namespace FallModel

#pragma once
// The physics of the falling-ball exercise: the random spread of the ball's diameter, the liquid's
// viscosity with the tube-wall correction, and the ball's velocity and place for a time since
// Start.
//
// Data flow. The run state below (the seed, Radius, BodyDensity, LiquidDensity, the latest
// uncorrected table viscosity, Viscosity, Velocity, BallLeft, BallTop) belongs to the caller: the
// bench keeps one for the whole program, the answer key one per session. Start runs a Start's
// model steps on it and Move a tick's; each step stores into the caller's variable at the very
// step that produces it. A step that faults throws one of the EMathError types below and stores
// nothing; what earlier steps stored stays, and nothing after it happens.
//
// Arithmetic: every formula runs left to right in Numerics::Extended (64-bit significand: the x87
// long double, or its exact emulation where the platform has none) and is rounded
// to double only where a value is stored. Faults are found by testing divisors and results before
// they are used, never from the floating-point exception flags, so they do not depend on how the
// compiler schedules or folds instructions.

#include "Extended.h"

#include <cstdint>
#include <functional>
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
Numerics::Extended RandomDraw(std::uint32_t& seed);

// R x 0.4 + 0.8: the factor in [0.8, 1.2) by which a draw spreads the nominal diameter.
Numerics::Extended RandomFactor(Numerics::Extended r);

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
Numerics::Extended WallFactor(double radius, double tubeDiameter);

// Viscosity <- WallFactor(Radius, D) x Viscosity.
void CorrectForWall(double Radius, double tubeDiameter, double& Viscosity);

// The motion's steps, each stored as a double.
double Seconds(std::int32_t milliseconds);
double TerminalVelocity(double radius, double bodyDensity, double liquidDensity, double viscosity);
double Exponent(double viscosity, double seconds, double radius, double bodyDensity); // k = t / tau

// A coordinate in pixels rounded to the nearest whole number, ties to even. A magnitude of 2^63
// or more (or NaN) faults with EInvalidOp; anything else beyond the 32-bit range is clamped to it.
std::int32_t Pixel(double coordinate);

struct Placement {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    bool Stop = false; // BallTop, unrounded, is beyond StopThreshold
};

// The model's part of the bench's run state, all zero when the program starts and never reset
// between Starts.
struct RunState {
    std::uint32_t RandSeed = 0; // the generator's seed
    double Radius = 0;          // m
    double BodyDensity = 0;     // kg/m3
    double LiquidDensity = 0;   // kg/m3
    double TableViscosity = 0;  // Pa s: the latest option that named a liquid, uncorrected
    double Viscosity = 0;       // Pa s, after the wall correction
    double Velocity = 0;        // m/s, downwards
    double BallLeft = 0;        // pixels
    double BallTop = 0;         // pixels, not rounded
};

// A tick's motion: Velocity, BallLeft and BallTop for the elapsed milliseconds since Start, from
// what the latest Start left, then the ball's pixel position and the stop test.
Placement Move(std::int32_t elapsed, RunState& run);

// The log line for a radius in metres: the drawn diameter in hundredths of a millimetre, written
// as millimetres in the general number format with the given decimal separator, then " mm".
std::string DiameterLogText(double Radius, std::string_view separator);

// What a Start reads from the settings dialog, converted as the dialog defines.
struct StartSettings {
    double NominalDiameter = 0;     // mm
    std::int32_t Tube = 0;          // cm, inner diameter
    std::int32_t BodyDensity = 0;   // kg/m3
    std::int32_t LiquidDensity = 0; // kg/m3
    std::int32_t Option = 0;        // viscosity option
};

// The elapsed time for which a Start places the ball: 1 ms, not 0, as the bench always has. The
// ball then lies at the very top of its path (BallTop 40.0026 with the initial settings); this is
// intended, not an off-by-one.
inline constexpr std::int32_t FirstPlacementMs = 1;

// A Start's model steps, in the order the Start button runs them: the radius draw (the one random
// draw), the tube diameter, the densities, the option's viscosity and the wall correction; then
// updateBall(FirstPlacementMs), which must run Move on the same run state (the bench also shows
// the ball there); then the diameter log text, which it returns. The first step that faults ends
// the Start with its exception.
std::string Start(const StartSettings& settings, RunState& run, std::string_view separator,
                  const std::function<void(std::int32_t elapsed)>& updateBall);

// The same Start without a window: the first placement is Move alone.
std::string Start(const StartSettings& settings, RunState& run, std::string_view separator);

} // namespace FallModel

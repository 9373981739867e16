#include "FallModel.h"

#include "Extended.h"
#include "NumberText.h"
#include "SettingsTable.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace FallModel {

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero") {}
EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}
EOverflow::EOverflow() : EMathError("Floating point overflow") {}

namespace {

using Numerics::Exp;
using Numerics::Extended;
using Numerics::Fabs;
using Numerics::IsInf;
using Numerics::IsNan;
using Numerics::NearbyInt;

// Halfway between the largest double and 2^1024: from here on, rounding to double gives infinity.
// Tested before converting, since converting an out-of-range value is undefined.
constexpr Extended DoubleOverflowEdge =
    KALVORN_EXTENDED_LITERAL(0x1.fffffffffffff8p+1023L, 0x43FE, 0xFFFF'FFFF'FFFF'FC00);
constexpr Extended WholeNumberLimit =
    KALVORN_EXTENDED_LITERAL(0x1p63L, 0x403E, 0x8000'0000'0000'0000);

// The one way a computed value becomes a stored double.
double Store(Extended value) {
    if (IsNan(value)) {
        throw EInvalidOp{};
    }
    if (Fabs(value) >= DoubleOverflowEdge) {
        throw EOverflow{};
    }
    return static_cast<double>(value);
}

Extended Quotient(Extended dividend, Extended divisor) {
    if (divisor == 0) {
        if (dividend == 0 || IsNan(dividend)) {
            throw EInvalidOp{};
        }
        throw EZeroDivide{};
    }
    return dividend / divisor;
}

// Nearest whole number, ties to even (the program never leaves the default rounding mode).
// The result is known to fit a 64-bit integer.
Extended RoundToWhole(Extended value) {
    const Extended whole = NearbyInt(value);
    if (IsNan(whole) || Fabs(whole) >= WholeNumberLimit) {
        throw EInvalidOp{};
    }
    return whole;
}

constexpr Extended SpreadBase = KALVORN_EXTENDED_LITERAL(0.8L, 0x3FFE, 0xCCCC'CCCC'CCCC'CCCD);
constexpr Extended SpreadWidth = KALVORN_EXTENDED_LITERAL(0.4L, 0x3FFD, 0xCCCC'CCCC'CCCC'CCCD);
constexpr Extended DiameterDivisor = 2000;
constexpr Extended CentimetresPerMetre = 100;
constexpr Extended WallCoefficient = KALVORN_EXTENDED_LITERAL(4.8L, 0x4001, 0x9999'9999'9999'999A);
constexpr Extended MillisecondsPerSecond = 1000;
constexpr Extended PixelsPerMetre = 600;
constexpr Extended HundredthsPerMetre = 100000;
constexpr Extended HundredthsPerMillimetre = 100;

constexpr std::uint64_t Multiplier = 134775813;
constexpr Extended SeedRange = KALVORN_EXTENDED_LITERAL(0x1p32L, 0x401F, 0x8000'0000'0000'0000);

} // namespace

Numerics::Extended RandomDraw(std::uint32_t& seed) {
    // In 64 bits, so that the wrap-around is explicit and free of integer promotion surprises.
    seed = static_cast<std::uint32_t>((seed * Multiplier + 1) & 0xFFFF'FFFFu);
    return seed / SeedRange;
}

Numerics::Extended RandomFactor(Numerics::Extended r) {
    return r * SpreadWidth + SpreadBase;
}

void DrawRadius(double nominalDiameter, std::uint32_t& seed, double& Radius) {
    // A diameter beyond the double range arrives as infinity and faults as it is taken, before
    // the draw, so that such a Start consumes no random number.
    if (std::isnan(nominalDiameter)) {
        throw EInvalidOp{};
    }
    if (std::isinf(nominalDiameter)) {
        throw EOverflow{};
    }
    const Extended r = RandomDraw(seed);
    Radius = Store(RandomFactor(r) * static_cast<Extended>(nominalDiameter) / DiameterDivisor);
}

void SetDensities(std::int32_t body, std::int32_t liquid, double& BodyDensity,
                  double& LiquidDensity) {
    BodyDensity = body;
    LiquidDensity = liquid;
}

void OptionViscosity(std::int32_t option, double& TableViscosity, double& Viscosity) {
    constexpr auto& table = SettingsTable::OptionViscosities;
    if (option >= 1 && option <= static_cast<std::int32_t>(table.size())) {
        TableViscosity = table[static_cast<std::size_t>(option - 1)];
    }
    // Starting again from the uncorrected value, so that Starts with an option outside the table
    // do not compound the wall correction of earlier Starts.
    Viscosity = TableViscosity;
}

double TubeDiameter(std::int32_t centimetres) {
    return Store(centimetres / CentimetresPerMetre);
}

Numerics::Extended WallFactor(double radius, double tubeDiameter) {
    return Quotient(WallCoefficient * static_cast<Extended>(radius),
                    static_cast<Extended>(tubeDiameter)) +
           1;
}

void CorrectForWall(double Radius, double tubeDiameter, double& Viscosity) {
    Viscosity = Store(WallFactor(Radius, tubeDiameter) * static_cast<Extended>(Viscosity));
}

double Seconds(std::int32_t milliseconds) {
    return Store(milliseconds / MillisecondsPerSecond);
}

double TerminalVelocity(double radius, double bodyDensity, double liquidDensity, double viscosity) {
    const Extended g = static_cast<Extended>(Gravity);
    const Extended numerator =
        (((static_cast<Extended>(bodyDensity) - static_cast<Extended>(liquidDensity)) * 2 *
          static_cast<Extended>(radius)) *
         static_cast<Extended>(radius) * g) /
        9;
    return Store(Quotient(numerator, static_cast<Extended>(viscosity)));
}

double Exponent(double viscosity, double seconds, double radius, double bodyDensity) {
    const Extended numerator =
        9 * static_cast<Extended>(viscosity) * static_cast<Extended>(seconds);
    const Extended denominator = 2 * static_cast<Extended>(radius) * static_cast<Extended>(radius) *
                                 static_cast<Extended>(bodyDensity);
    return Store(Quotient(numerator, denominator));
}

std::int32_t Pixel(double coordinate) {
    const Extended whole = RoundToWhole(static_cast<Extended>(coordinate));
    // Beyond the 32-bit range the ball cannot be shown anyway; hold it at the edge of that range.
    constexpr Extended lowest = std::numeric_limits<std::int32_t>::min();
    constexpr Extended highest = std::numeric_limits<std::int32_t>::max();
    if (whole < lowest) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (whole > highest) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(whole);
}

Placement Move(std::int32_t elapsed, RunState& run) {
    const double t = Seconds(elapsed);
    const double vt =
        TerminalVelocity(run.Radius, run.BodyDensity, run.LiquidDensity, run.Viscosity);
    const double k = Exponent(run.Viscosity, t, run.Radius, run.BodyDensity);
    // A negative k (a negative density or viscosity) can make e^-k exceed even the extended range.
    const Extended decay = Exp(-static_cast<Extended>(k));
    if (IsInf(decay)) {
        throw EOverflow{};
    }
    run.Velocity = Store((1 - decay) * static_cast<Extended>(vt));
    run.BallLeft = LeftEdge;
    // The place is the velocity at t times t, not the integral of the velocity over the fall, as
    // the bench has always computed it: intended. With the initial settings it lies vt x tau, some
    // 0.04 pixels, below the integrated place once the approach to vt is over.
    run.BallTop =
        Store(static_cast<Extended>(run.Velocity) * static_cast<Extended>(t) * PixelsPerMetre +
              static_cast<Extended>(StartTop));
    Placement placement;
    placement.Left = Pixel(run.BallLeft);
    placement.Top = Pixel(run.BallTop);
    placement.Stop = run.BallTop > StopThreshold;
    return placement;
}

std::string DiameterLogText(double Radius, std::string_view separator) {
    // The hundredths are kept in 64 bits: a diameter too large for 32 bits is still logged as it
    // is.
    const Extended hundredths =
        RoundToWhole(static_cast<Extended>(Radius) * 2 * HundredthsPerMetre);
    return NumberText::FormatGeneral(hundredths / HundredthsPerMillimetre, separator) + " mm";
}

std::string Start(const StartSettings& settings, RunState& run, std::string_view separator,
                  const std::function<void(std::int32_t elapsed)>& updateBall) {
    DrawRadius(settings.NominalDiameter, run.RandSeed, run.Radius);
    const double tube = TubeDiameter(settings.Tube);
    SetDensities(settings.BodyDensity, settings.LiquidDensity, run.BodyDensity, run.LiquidDensity);
    OptionViscosity(settings.Option, run.TableViscosity, run.Viscosity);
    CorrectForWall(run.Radius, tube, run.Viscosity);
    updateBall(FirstPlacementMs);
    return DiameterLogText(run.Radius, separator);
}

std::string Start(const StartSettings& settings, RunState& run, std::string_view separator) {
    return Start(settings, run, separator, [&run](std::int32_t elapsed) { Move(elapsed, run); });
}

} // namespace FallModel

// Fuzz target for the fall model: any sequence of Starts and ticks over arbitrary settings.
//
// Data flow: the input gives the generator's first seed, then operations one after another, each
// a Start (nominal diameter as any 64-bit pattern, so NaN, infinities and denormals too; tube,
// densities and option as any 32-bit numbers; the log's separator) or a tick (any 32-bit elapsed
// time). They run in the order the bench runs them, on one run state and one seed carried from
// operation to operation, and a fault ends its operation as it ends the bench's handler. Every
// step must either succeed with what it promises or throw one of the three faults with its exact
// message, and a fault must leave the step's own variables as they were.

#include "Check.h"

#include "FallModel.h"
#include "RunState.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>

namespace {

using fuzz::Fail;
using fuzz::Require;
using namespace FallModel;

enum class Fault { None, ZeroDivide, Invalid, Overflow };

// Runs a step and says which fault, if any, it threw, after checking the fault's exact type and
// message. Anything else thrown is a broken promise.
template <typename Step> Fault FaultOf(Step&& step) {
    try {
        step();
        return Fault::None;
    } catch (const EMathError& fault) {
        const std::string_view message = fault.what();
        if (typeid(fault) == typeid(EZeroDivide)) {
            Require(message == "Floating point division by zero", "the division message");
            return Fault::ZeroDivide;
        }
        if (typeid(fault) == typeid(EInvalidOp)) {
            Require(message == "Invalid floating point operation", "the invalid-operation message");
            return Fault::Invalid;
        }
        if (typeid(fault) == typeid(EOverflow)) {
            Require(message == "Floating point overflow", "the overflow message");
            return Fault::Overflow;
        }
        Fail("a fault is one of the three fault types");
    } catch (...) {
        Fail("nothing but the three faults is thrown");
    }
}

bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::uint32_t NextSeed(std::uint32_t seed) {
    return seed * 134775813u + 1u;
}

std::int32_t ExpectedPixel(double coordinate) {
    const double whole = std::nearbyint(coordinate); // ties to even in the default rounding mode
    if (whole < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (whole > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(whole);
}

// A tick: the motion for the elapsed time with the values the latest Start left.
bool Tick(RunState& s, std::int32_t elapsed) {
    const FallInputs inputs{s.Radius, s.BodyDensity, s.LiquidDensity, s.Viscosity};
    const RunState before = s;
    Placement place;
    const Fault fault = FaultOf([&] {
        place = Move(elapsed, inputs, {s.Velocity, s.BallLeft, s.BallTop});
    });

    // The terminal velocity and the exponent come before anything is stored.
    Fault early = FaultOf([&] {
        TerminalVelocity(inputs.Radius, inputs.BodyDensity, inputs.LiquidDensity, inputs.Viscosity);
    });
    if (early == Fault::None)
        early = FaultOf([&] {
            Exponent(inputs.Viscosity, Seconds(elapsed), inputs.Radius, inputs.BodyDensity);
        });
    if (early != Fault::None) {
        Require(fault == early, "the motion faults at its first faulting step");
        Require(Same(s.Velocity, before.Velocity) && Same(s.BallLeft, before.BallLeft) &&
                    Same(s.BallTop, before.BallTop),
                "a motion that faults before storing stores nothing");
        return false;
    }
    Require(std::isfinite(s.Velocity) && std::isfinite(s.BallTop), "stored values are finite");
    if (fault != Fault::None)
        return false;

    Require(s.BallLeft == LeftEdge && place.Left == 170, "the ball's left edge is 170");
    Require(place.Top == ExpectedPixel(s.BallTop), "the top is BallTop rounded, within 32 bits");
    Require(place.Stop == (s.BallTop > StopThreshold), "the fall stops beyond 540");

    // The place depends on the elapsed time and the latest Start only.
    RunState again = s;
    const Placement repeated =
        Move(elapsed, inputs, {again.Velocity, again.BallLeft, again.BallTop});
    Require(repeated.Left == place.Left && repeated.Top == place.Top &&
                repeated.Stop == place.Stop && Same(again.Velocity, s.Velocity) &&
                Same(again.BallTop, s.BallTop),
            "the same elapsed time gives the same place");
    return true;
}

struct Settings {
    double diameter = 0;
    std::int32_t tube = 0;
    std::int32_t body = 0;
    std::int32_t liquid = 0;
    std::int32_t option = 0;
    std::string_view separator;
};

// A Start in the bench's order; the first fault ends it.
void Start(RunState& s, const Settings& settings) {
    const RunState before = s;
    if (FaultOf([&] { DrawRadius(settings.diameter, s.Seed, s.Radius); }) != Fault::None) {
        Require(Same(s.Radius, before.Radius), "a radius draw that faults stores no radius");
        Require(s.Seed == (std::isfinite(settings.diameter) ? NextSeed(before.Seed) : before.Seed),
                "only a finite diameter makes the draw");
        return;
    }
    Require(s.Seed == NextSeed(before.Seed), "a Start makes one draw");
    Require(std::isfinite(s.Radius), "the radius is finite");

    double tube = 0;
    if (FaultOf([&] { tube = TubeDiameter(settings.tube); }) != Fault::None)
        Fail("every 32-bit tube diameter converts");
    SetDensities(settings.body, settings.liquid, s.BodyDensity, s.LiquidDensity);
    Require(s.BodyDensity == settings.body && s.LiquidDensity == settings.liquid,
            "densities convert exactly");
    OptionViscosity(settings.option, s.TableViscosity, s.Viscosity);
    constexpr double table[] = {0.28, 0.38, 0.18, 0.25, 0.33, 0.45};
    const bool named = settings.option >= 1 && settings.option <= 6;
    Require(Same(s.TableViscosity, named ? table[settings.option - 1] : before.TableViscosity),
            "options 1 to 6 set their liquid's viscosity, others keep the latest");
    Require(Same(s.Viscosity, s.TableViscosity), "the viscosity starts from the table value");

    if (FaultOf([&] { CorrectForWall(s.Radius, tube, s.Viscosity); }) != Fault::None) {
        Require(Same(s.Viscosity, s.TableViscosity),
                "a wall correction that faults stores nothing");
        return;
    }
    if (!Tick(s, 1))
        return;
    std::string line;
    if (FaultOf([&] { line = DiameterLogText(s.Radius, settings.separator); }) != Fault::None)
        return;
    Require(line.size() > 3 && line.ends_with(" mm"), "the log line ends in \" mm\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    RunState state;
    state.Seed = input.ConsumeIntegral<std::uint32_t>();
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            Settings settings;
            settings.diameter = std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
            settings.tube = input.ConsumeIntegral<std::int32_t>();
            settings.body = input.ConsumeIntegral<std::int32_t>();
            settings.liquid = input.ConsumeIntegral<std::int32_t>();
            settings.option = input.ConsumeIntegral<std::int32_t>();
            settings.separator = input.ConsumeBool() ? "," : ".";
            Start(state, settings);
        } else {
            Tick(state, input.ConsumeIntegral<std::int32_t>());
        }
    }
    return 0;
}

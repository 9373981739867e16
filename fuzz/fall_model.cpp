// Fuzz target for the fall model: any sequence of Starts and ticks over arbitrary settings.
//
// Data flow: the input gives the generator's first seed, then operations one after another, each
// a Start (nominal diameter as any 64-bit pattern, so NaN, infinities and denormals too; tube,
// densities and option as any 32-bit numbers; the log's separator) or a tick (any 32-bit elapsed
// time). They run through the model's own Start and Move on one run state carried from operation
// to operation, and a fault ends its operation as it ends the bench's handler. Every operation
// must either succeed with what it promises or throw one of the three faults with its exact
// message, and a fault must leave the faulting step's own variables as they were.

#include "Check.h"

#include "FallModel.h"
#include "SettingsTable.h"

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
    const RunState before = s;
    Placement place;
    const Fault fault = FaultOf([&] { place = Move(elapsed, s); });
    Require(s.RandSeed == before.RandSeed && Same(s.Radius, before.Radius) &&
                Same(s.BodyDensity, before.BodyDensity) &&
                Same(s.LiquidDensity, before.LiquidDensity) &&
                Same(s.TableViscosity, before.TableViscosity) &&
                Same(s.Viscosity, before.Viscosity),
            "the motion stores only the velocity and the ball's place");

    // The terminal velocity and the exponent come before anything is stored.
    Fault early = FaultOf([&] {
        TerminalVelocity(before.Radius, before.BodyDensity, before.LiquidDensity, before.Viscosity);
    });
    if (early == Fault::None)
        early = FaultOf([&] {
            Exponent(before.Viscosity, Seconds(elapsed), before.Radius, before.BodyDensity);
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
    RunState again = before;
    again.Velocity = again.BallLeft = again.BallTop = 0;
    const Placement repeated = Move(elapsed, again);
    Require(repeated.Left == place.Left && repeated.Top == place.Top &&
                repeated.Stop == place.Stop && Same(again.Velocity, s.Velocity) &&
                Same(again.BallTop, s.BallTop),
            "the same elapsed time gives the same place");
    return true;
}

// A Start through the model's own steps; the first fault ends it. What it stored, and where it
// stopped, must fit the order of the steps: the draw, the densities, the option's viscosity, the
// wall correction, the first placement and the log text.
void Start(RunState& s, const StartSettings& settings, std::string_view separator) {
    const RunState before = s;
    std::string line;
    int placements = 0;
    const Fault fault = FaultOf([&] {
        line = FallModel::Start(settings, s, separator, [&](std::int32_t elapsed) {
            Require(elapsed == 1, "a Start places the ball for 1 ms");
            ++placements;
            if (!Tick(s, elapsed)) {
                Move(elapsed, s); // the fault again, ending the Start as it ends the bench's
                Fail("a motion that faults once faults again");
            }
        });
    });

    if (!std::isfinite(settings.NominalDiameter)) {
        Require(fault == (std::isnan(settings.NominalDiameter) ? Fault::Invalid : Fault::Overflow),
                "a diameter beyond the double range faults before the draw");
        Require(s.RandSeed == before.RandSeed && Same(s.Radius, before.Radius) &&
                    Same(s.BodyDensity, before.BodyDensity) && placements == 0,
                "a Start that faults at the draw makes no draw and stores nothing");
        return;
    }
    Require(s.RandSeed == NextSeed(before.RandSeed), "a Start makes one draw");
    Require(std::isfinite(s.Radius), "the radius is finite");
    Require(s.BodyDensity == settings.BodyDensity && s.LiquidDensity == settings.LiquidDensity,
            "densities convert exactly");
    const auto& table = SettingsTable::OptionViscosities;
    const bool named = settings.Option >= 1 && settings.Option <= static_cast<int>(table.size());
    Require(Same(s.TableViscosity, named ? table[static_cast<std::size_t>(settings.Option - 1)]
                                         : before.TableViscosity),
            "options 1 to 6 set their liquid's viscosity, others keep the latest");
    if (placements == 0) {
        Require(fault != Fault::None, "only a fault skips the first placement");
        Require(Same(s.Viscosity, s.TableViscosity),
                "a wall correction that faults leaves the uncorrected viscosity");
        Require(Same(s.Velocity, before.Velocity) && Same(s.BallTop, before.BallTop),
                "nothing moves before the first placement");
        return;
    }
    if (fault == Fault::None)
        Require(line.size() > 3 && line.ends_with(" mm"), "the log line ends in \" mm\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    RunState state;
    state.RandSeed = input.ConsumeIntegral<std::uint32_t>();
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            StartSettings settings;
            settings.NominalDiameter =
                std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
            settings.Tube = input.ConsumeIntegral<std::int32_t>();
            settings.BodyDensity = input.ConsumeIntegral<std::int32_t>();
            settings.LiquidDensity = input.ConsumeIntegral<std::int32_t>();
            settings.Option = input.ConsumeIntegral<std::int32_t>();
            Start(state, settings, input.ConsumeBool() ? "," : ".");
        } else {
            Tick(state, input.ConsumeIntegral<std::int32_t>());
        }
    }
    return 0;
}

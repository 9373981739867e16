// How often the platform's expl (glibc's x87 code on Linux, mingw-w64's on Windows) differs from
// the emulation's correctly rounded exp: over the model's own arguments -k, k = t / tau for every
// option and a spread of diameters and densities with t up to 86,400 s, and over random arguments.
// Not a test (expl is not correctly rounded by contract): a survey whose figures and first
// differing arguments are printed.
// Usage: exp_survey [MILLIONS_PER_PART] [SEED]

#include "Extended.h"
#include "FallModel.h"
#include "SettingsTable.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using Numerics::SoftExtended;

struct Tally {
    const char* name;
    std::uint64_t arguments = 0;
    std::uint64_t differ = 0;
    int shown = 0;
};

void Compare(Tally& tally, long double x) {
    ++tally.arguments;
    const SoftExtended soft = exp(SoftExtended(x));
    const SoftExtended hardware(expl(x));
    if (soft.SignExponent() == hardware.SignExponent() &&
        soft.Significand() == hardware.Significand()) {
        return;
    }
    ++tally.differ;
    if (tally.shown++ < 5) {
        const SoftExtended arg(x);
        std::printf("  %s: x = %.21Lg (%04X:%016" PRIX64 "): expl %04X:%016" PRIX64
                    ", correctly rounded "
                    "%04X:%016" PRIX64 "\n",
                    tally.name, x, arg.SignExponent(), arg.Significand(), hardware.SignExponent(),
                    hardware.Significand(), soft.SignExponent(), soft.Significand());
    }
}

void Report(const Tally& tally) {
    std::printf("%-40s %12" PRIu64 " arguments, %10" PRIu64 " differ (%.3g%%)\n", tally.name,
                tally.arguments, tally.differ,
                100.0 * static_cast<double>(tally.differ) / static_cast<double>(tally.arguments));
}

} // namespace

int main(int argc, char** argv) {
    const double millions = argc > 1 ? std::atof(argv[1]) : 4;
    const auto count = static_cast<std::uint64_t>(millions * 1e6);
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 20261217);

    // The model's arguments: a Start's radius and viscosity, then k for random times; and whether
    // the stored velocity, (1 - e^-k) x vt rounded to double, comes out different.
    Tally model{"model: -k, t up to 86,400 s"};
    Tally early{"model: -k, t up to 2 s"};
    Tally velocity{"model: stored velocity, t up to 2 s"};
    const double diameters[] = {3.46, 0.5, 1, 2.5, 5, 7.25, 10, 20, 0.1, 50};
    std::uniform_int_distribution<std::int32_t> milliseconds(1, 86'400'000);
    const std::uint64_t perSetting = count / (std::size(diameters) * 6 * 3);
    for (const double diameter : diameters) {
        for (std::int32_t option = 1; option <= 6; ++option) {
            for (const std::int32_t body : {2500, 1000, 3000}) {
                FallModel::RunState run;
                FallModel::Start({diameter, 15, body, 1260, option}, run, ".");
                for (std::uint64_t i = 0; i < perSetting; ++i) {
                    const double t = FallModel::Seconds(milliseconds(random));
                    const double k =
                        FallModel::Exponent(run.Viscosity, t, run.Radius, run.BodyDensity);
                    Compare(model, -static_cast<long double>(k));
                }
                const double vt = FallModel::TerminalVelocity(run.Radius, run.BodyDensity,
                                                              run.LiquidDensity, run.Viscosity);
                for (std::int32_t ms = 1; ms <= 2000; ++ms) {
                    const double t = FallModel::Seconds(ms);
                    const double k =
                        FallModel::Exponent(run.Viscosity, t, run.Radius, run.BodyDensity);
                    Compare(early, -static_cast<long double>(k));
                    const auto hardware = static_cast<double>(
                        (1 - expl(-static_cast<long double>(k))) * static_cast<long double>(vt));
                    const auto soft = static_cast<double>(
                        (SoftExtended(1) - exp(-SoftExtended(k))) * SoftExtended(vt));
                    ++velocity.arguments;
                    if (hardware != soft) {
                        ++velocity.differ;
                        if (velocity.shown++ < 5) {
                            std::printf("  velocity: d %g, option %d, density %d, %d ms: %.17g "
                                        "with expl, %.17g correctly rounded\n",
                                        diameter, option, body, ms, hardware, soft);
                        }
                    }
                }
            }
        }
    }

    // Every stored double the model can pass, over the whole range exp computes.
    Tally doubles{"random doubles in [-11400, 11357]"};
    std::uniform_real_distribution<double> wide(-11400, 11357);
    for (std::uint64_t i = 0; i < count; ++i) {
        Compare(doubles, static_cast<long double>(wide(random)));
    }
    Tally small{"random doubles, |x| in [2^-70, 2^4]"};
    for (std::uint64_t i = 0; i < count; ++i) {
        const double magnitude =
            std::ldexp(1.0 + std::uniform_real_distribution<double>(0, 1)(random),
                       static_cast<int>(random() % 74) - 70);
        Compare(small, static_cast<long double>((random() & 1) != 0 ? -magnitude : magnitude));
    }
    // Random 80-bit arguments (all 64 significand bits) over the same range.
    Tally extended{"random 80-bit values, |x| < 2^14"};
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint16_t sign = (random() & 1) != 0 ? SoftExtended::SignBit : 0;
        const auto field = static_cast<std::uint16_t>(SoftExtended::Bias - 70 + random() % 84);
        const SoftExtended x = SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field),
                                                      random() | SoftExtended::IntegerBit);
        Compare(extended, static_cast<long double>(x));
    }
    Report(model);
    Report(early);
    Report(velocity);
    Report(doubles);
    Report(small);
    Report(extended);
    return 0;
}

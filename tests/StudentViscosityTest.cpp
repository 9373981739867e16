// What a student gets back from a fall: the chosen option's viscosity, within the precision that
// the logged diameter and the timing to the millisecond allow, and no better than that.
//
// The bound. The model moves the ball at vt = 2 r^2 (rho_s - rho_f) g / (9 eta W(r)), with the
// option's viscosity eta and the wall factor W(r) = 1 + 4.8 r / D. The student computes
// eta_s = 2 r'^2 (rho_s - rho_f) g T / (9 l W(r')) from the logged radius r' and the interval T,
// with the model's g. So
//
//     eta_s / eta = [G(r') / G(r)] x [T / T*],   G(r) = r^2 / W(r),   T* = l / vt.
//
// Diameter: the log rounds the drawn diameter to hundredths of a millimetre, so r lies within
// 0.0025 mm of r'. G increases with r, so G(r') / G(r) lies between G(r') / G(r' + 0.0025 mm) and
// G(r') / G(r' - 0.0025 mm): about 1 -/+ 2 x 0.005 mm / d from r^2, pulled slightly back towards 1
// by the wall factor, which grows with r as well.
//
// Timing: once the exponential approach is over (checked below: e^-k is below 2^-64 at the upper
// mark, so the stored velocity is vt exactly), the top edge moves 600 vt pixels a second. The
// rounded top edge reaches a mark's row where the unrounded one reaches the row minus half a
// pixel: both rows are even (110 + 6 x distance) and a half rounds to even. The half pixel thus
// shifts both marks alike and drops out of the difference, and the two thresholds lie exactly
// 6 x distance pixels, the distance l, apart. Each mark's time is the first whole millisecond at
// or after the exact crossing, so the interval T lies within 1 ms of T*: T* in (T - 1, T + 1).
//
// Rounding in the model's and the student's arithmetic (a few parts in 10^16) gets a margin of
// 10^-12. Nothing else enters. The test also checks that the bound is nearly reached, so that it
// says something: over many Starts some fall comes within 10 % of its edge.

#include "AnswerKey.h"
#include "FallModel.h"
#include "NumberText.h"
#include "SettingsTable.h"
#include "TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

using AnswerKey::Row;
using AnswerKey::Settings;

constexpr std::int32_t Starts = 1'000;
constexpr long double ArithmeticMargin = 1e-12L;

struct Bound {
    long double low = 0;
    long double high = 0;
};

long double G(long double radius, long double tubeDiameter) {
    return radius * radius / (1 + 4.8L * radius / tubeDiameter);
}

// The interval of eta_s / eta that the logged diameter and the interval allow.
Bound PrecisionBound(double loggedMm, std::int32_t intervalMs, const Settings& settings) {
    const long double logged = static_cast<long double>(loggedMm) / 2000; // r', m
    const long double halfHundredth = 0.005L / 2000;                      // on the radius, m
    const long double tube = settings.tube / 100.0L;                      // D, m
    const long double interval = intervalMs;
    Bound bound;
    bound.low = G(logged, tube) / G(logged + halfHundredth, tube) * interval / (interval + 1);
    bound.high = G(logged, tube) / G(logged - halfHundredth, tube) * interval / (interval - 1);
    bound.low *= 1 - ArithmeticMargin;
    bound.high *= 1 + ArithmeticMargin;
    return bound;
}

double LoggedMm(const std::string& logged) {
    return NumberText::ReadDecimal(logged.substr(0, logged.size() - 3)).value;
}

struct Case {
    const char* name;
    std::int32_t distance;
    std::int32_t tube;
    std::int32_t ballDensity;
    std::int32_t liquidDensity;
};

using table_rows::PrintTo;

class StudentViscosity : public testing::TestWithParam<Case> {};

TEST_P(StudentViscosity, ReturnsEveryOptionsViscosityWithinThePrecisionOfTheMeasurement) {
    const Case& c = GetParam();
    for (std::int32_t option = 1; option <= 6; ++option) {
        SCOPED_TRACE("option " + std::to_string(option));
        const double eta =
            SettingsTable::OptionViscosities.at(static_cast<std::size_t>(option - 1));
        const Settings settings{3.46, c.distance, c.tube, c.ballDensity, c.liquidDensity, option};
        long double closest = 0; // how near the edge of its bound a Start came, 1 at the edge
        for (const Row& row : AnswerKey::Rows(settings, Starts)) {
            ASSERT_EQ(row.tableViscosity, eta);
            ASSERT_TRUE(row.studentViscosity) << "Start " << row.start;
            ASSERT_GT(FallModel::Exponent(row.viscosity, FallModel::Seconds(*row.upperMs),
                                          row.radius, c.ballDensity),
                      45)
                << "Start " << row.start << ": still speeding up at the upper mark";
            const Bound bound = PrecisionBound(LoggedMm(row.logged), *row.intervalMs, settings);
            const auto ratio = static_cast<long double>(*row.studentViscosity / eta);
            ASSERT_GE(ratio, bound.low) << "Start " << row.start << ", " << row.logged;
            ASSERT_LE(ratio, bound.high) << "Start " << row.start << ", " << row.logged;
            closest = std::max(closest, ratio >= 1 ? (ratio - 1) / (bound.high - 1)
                                                   : (1 - ratio) / (1 - bound.low));
        }
        EXPECT_GT(closest, 0.9L) << "the bound is looser than the measurement";
    }
}

INSTANTIATE_TEST_SUITE_P(AnswerKey, StudentViscosity,
                         testing::Values(Case{"InitialSettings", 40, 15, 2500, 1260},
                                         Case{"LongDistanceNarrowTubeDenseBall", 70, 10, 3000,
                                              1000},
                                         Case{"ShortDistanceWideTube", 10, 100, 2500, 1260}),
                         [](const auto& row) { return std::string(row.param.name); });

// The bound is the one the exercise states: about 2 x 0.005 mm / d from the diameter and 1 ms
// from the interval, the wall factor taking a little off.
TEST(StudentViscosityBound, IsAboutTwiceTheLogsHalfHundredthOverTheDiameterPlusAMillisecond) {
    const Settings settings;
    const Bound bound = PrecisionBound(2.77, 22'596, settings);
    const long double expected = 2 * 0.005L / 2.77L + 1 / 22'596.0L;
    EXPECT_LT(bound.high - 1, expected);
    EXPECT_GT(bound.high - 1, 0.97L * expected);
    EXPECT_LT(1 - bound.low, expected);
    EXPECT_GT(1 - bound.low, 0.97L * expected);
}

} // namespace

#pragma once
// The settings of the exercise: the six fields of the settings dialog with their initial values,
// ranges and steps, and the liquids that the viscosity option names. The dialog builds its fields
// from this table, the fall model takes its viscosities from it, and the instructor's answer key
// checks its options and writes its help text from it, so that the three cannot drift apart.

#include <array>
#include <cstdint>
#include <string_view>

namespace SettingsTable {

// A number field: its initial value, its range and the step of its buttons and arrow keys.
struct WholeField {
    std::int32_t Initial;
    std::int32_t MinValue;
    std::int32_t MaxValue;
    std::int32_t Increment;
};

// The nominal ball diameter in mm is a free text field.
inline constexpr std::string_view DiameterText = "3.46";

inline constexpr WholeField Distance{40, 10, 100, 5};            // between the marks, cm
inline constexpr WholeField Tube{15, 10, 100, 5};                // inner diameter, cm
inline constexpr WholeField BallDensity{2500, 100, 3000, 50};    // kg/m3
inline constexpr WholeField LiquidDensity{1260, 100, 10000, 50}; // kg/m3
inline constexpr WholeField Option{1, 1, 10, 1};                 // the viscosity option

// Viscosities in Pa s of the liquids that options 1 to 6 name, before the wall correction. Every
// other option names none.
inline constexpr std::array<double, 6> OptionViscosities{0.28, 0.38, 0.18, 0.25, 0.33, 0.45};

} // namespace SettingsTable

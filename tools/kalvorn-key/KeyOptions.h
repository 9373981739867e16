#pragma once
// kalvorn-key's one table of options, and the arguments read by it. --help and the manual page
// take their synopsis and options from the same table (KeyHelp.h), so that the three cannot drift
// apart.
//
// Data flow: arguments in; each one's option found in the table by its long or short name, its
// value after "=" or in the next argument; whole numbers checked against the settings dialog's
// ranges, the diameter read as the dialog reads its text; a Command out, or a UsageError with the
// one-line message of the first wrong argument.

#include "AnswerKey.h"
#include "KeyTable.h"
#include "SettingsTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace AnswerKey {

// The Starts a run covers: ten by default, as many as a lab needs at most.
inline constexpr SettingsTable::WholeField StartsField{10, 1, 1'000'000, 1};

enum class Action {
    Starts,       // the number of Starts, a whole number in StartsField
    Diameter,     // the diameter as the settings dialog reads its text
    Setting,      // a whole-number field of the settings dialog
    Csv,          // the table as comma-separated values
    Spreadsheet,  // the table for a spreadsheet of the user's regional settings
    Output,       // the file the table goes to
    Help,         // the usage and every option's meaning
    Version,      // the program's version
    EndOfOptions, // every later argument is an operand
};

// One option: how it is written, what its value is called, what it means, and for a field of the
// settings dialog the field, whose range it accepts and whose initial value is its default.
struct KeyOption {
    std::string_view name;      // the long form
    std::string_view shortName; // "-o"; empty where there is none
    std::string_view value;     // the value's name; empty for an option that takes none
    std::string_view meaning;
    Action action;
    std::optional<SettingsTable::WholeField> field = std::nullopt;
    std::int32_t Settings::*setting = nullptr;
};

inline constexpr std::array<KeyOption, 13> Options{{
    {"--starts", "", "N", "number of Starts", Action::Starts, StartsField},
    {"--diameter", "", "MM",
     "nominal ball diameter in mm, read as Kalvorn reads its text: digits with a decimal point "
     "\".\" and an optional exponent, e.g. 346e-2",
     Action::Diameter},
    {"--distance", "", "CM", "distance between the marks in cm", Action::Setting,
     SettingsTable::Distance, &Settings::distance},
    {"--tube", "", "CM", "inner diameter of the tube in cm", Action::Setting, SettingsTable::Tube,
     &Settings::tube},
    {"--ball-density", "", "KG_PER_M3", "density of the ball in kg/m3", Action::Setting,
     SettingsTable::BallDensity, &Settings::ballDensity},
    {"--liquid-density", "", "KG_PER_M3", "density of the liquid in kg/m3", Action::Setting,
     SettingsTable::LiquidDensity, &Settings::liquidDensity},
    {"--option", "", "N", "viscosity option", Action::Setting, SettingsTable::Option,
     &Settings::option},
    {"--csv", "", "",
     "comma-separated values for scripts: the same columns and header, \",\" between fields and "
     "\".\" in numbers on every system",
     Action::Csv},
    {"--spreadsheet", "", "",
     "the table for a spreadsheet of your regional settings, to open by double-click: their list "
     "and decimal separators, UTF-8 with a byte-order mark",
     Action::Spreadsheet},
    {"--output", "-o", "FILE",
     "write the table to FILE instead of to standard output; FILE is replaced only once the "
     "table is written whole, and stays as it was where writing fails",
     Action::Output},
    {"--help", "-h", "", "print the usage, every option and the meaning of every column, and exit",
     Action::Help},
    {"--version", "", "", "print the version and exit", Action::Version},
    {"--", "", "", "end the options: any argument after it is refused as an operand",
     Action::EndOfOptions},
}};

// A wrong argument: its one-line message, without the program's name.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the arguments ask for; the defaults are the settings dialog's initial values.
struct Command {
    Settings settings;
    std::int32_t starts = StartsField.Initial;
    Form form = Form::Aligned;
    std::optional<std::string> output;
};

// --help or --version where it stands in an option's place before "--", whatever else is wrong.
std::optional<Action> Information(const std::vector<std::string_view>& arguments);

// The command that the arguments give. Throws UsageError at the first wrong one.
Command Parse(const std::vector<std::string_view>& arguments);

// The long names of the options, "--starts" to "--", as the table holds them.
std::vector<std::string_view> OptionNames();

} // namespace AnswerKey

#include "KeyCommand.h"

#include "AnswerKey.h"
#include "NumberText.h"
#include "SettingsTable.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace AnswerKey {

namespace {

constexpr std::int32_t MaxStarts = 1'000'000;

// A wrong argument: its one-line message, without the program's name.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A whole-number option, where its value goes, and the settings dialog's field it stands for,
// whose range it accepts and whose initial value is its default.
struct WholeOption {
    std::string_view name;
    std::string_view unit; // as --help names the value
    std::string_view meaning;
    std::int32_t Settings::*setting;
    SettingsTable::WholeField field;
};

constexpr std::array<WholeOption, 5> WholeOptions{{
    {"--distance", "CM", "distance between the marks", &Settings::distance,
     SettingsTable::Distance},
    {"--tube", "CM", "inner diameter of the tube", &Settings::tube, SettingsTable::Tube},
    {"--ball-density", "KG_PER_M3", "density of the ball", &Settings::ballDensity,
     SettingsTable::BallDensity},
    {"--liquid-density", "KG_PER_M3", "density of the liquid", &Settings::liquidDensity,
     SettingsTable::LiquidDensity},
    {"--option", "N", "viscosity option", &Settings::option, SettingsTable::Option},
}};

// A plain decimal integer: an optional sign, then digits, nothing else; within min..max.
std::int32_t ReadWhole(std::string_view name, std::string_view text, std::int32_t min,
                       std::int32_t max) {
    const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    bool plain = text.size() > digits;
    for (std::size_t i = digits; i < text.size(); ++i) {
        plain = plain && text[i] >= '0' && text[i] <= '9';
    }
    if (!plain) {
        throw UsageError(std::string(name) + ": " + Quoted(text) +
                         " is not a whole number (plain decimal digits, for example " +
                         std::to_string(min) + ")");
    }
    std::int64_t value = 0;
    const std::string_view number = text.substr(text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc{} || value < min || value > max) {
        throw UsageError(std::string(name) + ": " + std::string(text) + " is outside " +
                         std::to_string(min) + " to " + std::to_string(max));
    }
    return static_cast<std::int32_t>(value);
}

// The diameter as the program reads the dialog's text. A number beyond the double range reads as
// infinity, with which the model faults as the first Start takes it.
double ReadDiameter(std::string_view text) {
    const NumberText::DecimalReading reading = NumberText::ReadDecimal(text);
    if (reading.kind == NumberText::DecimalReading::Kind::Malformed) {
        throw UsageError("--diameter: " + Quoted(text) +
                         " is not a decimal number (digits with a decimal point and an optional "
                         "exponent, for example 3.46)");
    }
    return reading.value;
}

struct Command {
    Settings settings;
    std::int32_t starts = 10;
    bool csv = false;
};

Command Parse(const std::vector<std::string_view>& arguments) {
    Command command;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.substr(0, 2) != "--") {
            throw UsageError("unexpected argument " + Quoted(argument) +
                             " (options begin with --; see --help)");
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        for (const std::string_view earlier : seen) {
            if (earlier == name) {
                throw UsageError(std::string(name) + " is given twice");
            }
        }
        seen.push_back(name);

        if (name == "--csv") {
            if (equals != std::string_view::npos) {
                throw UsageError("--csv takes no value");
            }
            command.csv = true;
            continue;
        }
        const WholeOption* whole = nullptr;
        for (const WholeOption& option : WholeOptions) {
            if (option.name == name) {
                whole = &option;
            }
        }
        if (whole == nullptr && name != "--starts" && name != "--diameter") {
            throw UsageError("unknown option " + Quoted(name) + " (see --help)");
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw UsageError(std::string(name) + " needs a value");
        }

        if (whole != nullptr) {
            command.settings.*(whole->setting) =
                ReadWhole(name, value, whole->field.MinValue, whole->field.MaxValue);
        } else if (name == "--starts") {
            command.starts = ReadWhole(name, value, 1, MaxStarts);
        } else {
            command.settings.diameter = ReadDiameter(value);
        }
    }
    return command;
}

std::string Milliseconds(std::optional<std::int32_t> ms) {
    return ms ? std::to_string(*ms) : "never";
}

// Whole milliseconds as seconds with three decimals, exactly.
std::string Seconds(std::optional<std::int32_t> ms) {
    if (!ms) {
        return "-";
    }
    const std::int64_t magnitude = *ms < 0 ? -std::int64_t{*ms} : *ms;
    // Appended piece by piece: GCC 12 warns spuriously (-Wrestrict) on "-" + std::string.
    std::string text = *ms < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    text += '.';
    text += std::to_string(1000 + magnitude % 1000).substr(1);
    return text;
}

constexpr int StoredDigits = 17; // shows a double exactly
constexpr int DerivedDigits = 6; // student viscosity and Reynolds number

constexpr std::array<std::string_view, 11> Columns{
    "start",    "logged",   "radius_m",   "viscosity_pa_s",         "terminal_velocity_m_s",
    "upper_ms", "lower_ms", "interval_s", "student_viscosity_pa_s", "reynolds",
    "end_ms"};

using Cells = std::array<std::string, Columns.size()>;
using Widths = std::array<std::size_t, Columns.size()>;

Cells RowCells(const Row& row) {
    return {std::to_string(row.start),
            row.logged,
            Significant(row.radius, StoredDigits),
            Significant(row.viscosity, StoredDigits),
            Significant(row.terminalVelocity, StoredDigits),
            Milliseconds(row.upperMs),
            Milliseconds(row.lowerMs),
            Seconds(row.intervalMs),
            row.studentViscosity ? Significant(*row.studentViscosity, DerivedDigits) : "-",
            Significant(row.reynolds, DerivedDigits),
            Milliseconds(row.endMs)};
}

Cells HeaderCells() {
    Cells cells;
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        cells[c] = Columns[c];
    }
    return cells;
}

// One line of the table: right-aligned columns two blanks apart, or comma-separated values. No
// cell holds a comma, a quote or a line break ("." is the log's separator), so none is quoted.
void AppendLine(const Cells& cells, const std::optional<Widths>& widths, std::string& text) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (widths) {
            text += c > 0 ? "  " : "";
            text.append((*widths)[c] - cells[c].size(), ' ');
        } else if (c > 0) {
            text += ',';
        }
        text += cells[c];
    }
    text += '\n';
}

// The rows are formatted twice for the aligned table, once to measure the columns and once to
// write them, rather than held as text: a million rows stay within memory.
void WriteTable(const std::vector<Row>& rows, bool csv, std::ostream& out) {
    std::optional<Widths> widths;
    if (!csv) {
        widths.emplace();
        const auto measure = [&widths](const Cells& cells) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                (*widths)[c] = std::max((*widths)[c], cells[c].size());
            }
        };
        measure(HeaderCells());
        for (const Row& row : rows) {
            measure(RowCells(row));
        }
    }
    constexpr std::size_t Chunk = 1 << 16;
    std::string text;
    AppendLine(HeaderCells(), widths, text);
    for (const Row& row : rows) {
        AppendLine(RowCells(row), widths, text);
        if (text.size() >= Chunk) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

// Words wrapped at 80 columns after the option's name, continued under the first word.
std::string HelpEntry(const std::string& option, const std::string& text) {
    constexpr std::size_t textColumn = 30;
    constexpr std::size_t width = 80;
    std::string help = "  " + option;
    help.append(textColumn - help.size(), ' ');
    std::size_t lineStart = 0;
    bool first = true;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t blank = std::min(text.find(' ', from), text.size());
        const std::string_view word = std::string_view(text).substr(from, blank - from);
        if (!first && help.size() - lineStart + 1 + word.size() > width) {
            help += '\n';
            lineStart = help.size();
            help.append(textColumn, ' ');
            first = true;
        }
        help += first ? "" : " ";
        help += word;
        first = false;
        from = blank + 1;
    }
    return help + '\n';
}

// The settings' options with the dialog's ranges and initial values, and the liquids.
std::string WholeOptionsHelp() {
    std::string help;
    for (const WholeOption& option : WholeOptions) {
        const SettingsTable::WholeField& field = option.field;
        std::string text = std::string(option.meaning) + ", " + std::to_string(field.MinValue) +
                           " to " + std::to_string(field.MaxValue) + " (default " +
                           std::to_string(field.Initial) + ")";
        if (option.setting == &Settings::option) {
            const auto& liquids = SettingsTable::OptionViscosities;
            const auto named = static_cast<std::int32_t>(liquids.size());
            text += "; options 1 to " + std::to_string(named) + " name a liquid of ";
            for (std::size_t i = 0; i < liquids.size(); ++i) {
                text += i == 0 ? "" : i + 1 == liquids.size() ? " and " : ", ";
                std::array<char, 32> shortest{};
                const auto written =
                    std::to_chars(shortest.data(), shortest.data() + shortest.size(), liquids[i]);
                text.append(shortest.data(), written.ptr);
            }
            text += " Pa s; " + std::to_string(named + 1) + " to " +
                    std::to_string(field.MaxValue) + " name none";
        }
        help += HelpEntry(std::string(option.name) + " " + std::string(option.unit), text);
    }
    return help;
}

} // namespace

std::string Significant(double value, int digits) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, digits);
    return {buffer.data(), result.ptr};
}

int RunCommand(const std::vector<std::string_view>& arguments, std::ostream& out,
               std::ostream& err) {
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            out << HelpText();
            return ExitOk;
        }
    }
    Command command;
    try {
        command = Parse(arguments);
    } catch (const UsageError& error) {
        err << "kalvorn-key: " << error.what() << '\n';
        return ExitUsage;
    }
    std::vector<Row> rows;
    try {
        rows = Rows(command.settings, command.starts);
    } catch (const Fault& fault) {
        err << "kalvorn-key: " << fault.what() << '\n';
        return ExitFault;
    }

    WriteTable(rows, command.csv, out);
    if (!out.flush()) {
        err << "kalvorn-key: the output could not be written\n";
        return ExitFault;
    }
    return ExitOk;
}

std::string HelpText() {
    return R"(Usage: kalvorn-key [--starts N] [--diameter MM] [--distance CM] [--tube CM]
                   [--ball-density KG_PER_M3] [--liquid-density KG_PER_M3]
                   [--option N] [--csv]

The instructor's answer key for Kalvorn. Every start of Kalvorn drops the same
sequence of balls. For the settings given here, used at every Start, kalvorn-key
prints what each Start since Kalvorn's start shows, one row per Start, computed
with Kalvorn's own fall model.

Options (the defaults are the settings dialog's initial values; --name=VALUE
works as well as --name VALUE):
  --starts N                  number of Starts, 1 to 1000000 (default 10)
  --diameter MM               nominal ball diameter in mm, read as Kalvorn reads
                              its text: digits with a decimal point "." and an
                              optional exponent, e.g. 346e-2 (default )" +
           std::string(SettingsTable::DiameterText) + R"()
)" + WholeOptionsHelp() +
           R"(  --csv                       comma-separated values, same columns and header
  -h, --help                  this text

Whole numbers are plain decimal integers: an optional sign, then digits.

Columns (times are whole milliseconds after Start):
  start                   1 for the first Start after Kalvorn starts, then 2...
  logged                  the line Kalvorn adds to its log, "." as separator
  radius_m                the ball's radius, m
  viscosity_pa_s          the liquid's viscosity after the wall correction, Pa s
  terminal_velocity_m_s   the ball's terminal velocity, m/s
                          (these three with 17 significant digits: Kalvorn's
                          stored values exactly)
  upper_ms                first millisecond at which the ball's top edge,
                          rounded to a pixel as Kalvorn places it, reaches the
                          upper mark (row 110)
  lower_ms                the same for the lower mark (row 110 + 6 x distance)
  interval_s              lower_ms - upper_ms in seconds, 3 decimals: the ideal
                          stopwatch reading
  student_viscosity_pa_s  eta = 2 r^2 (rho_ball - rho_liquid) g t / (9 l)
                                / (1 + 2.4 r / R)
                          with r half the logged diameter, l the distance, t the
                          interval, R the tube's radius and g = 9.80665 m/s2;
                          6 significant digits
  reynolds                rho_liquid v d / eta at the terminal velocity v, with
                          d = 2r and the option's own viscosity eta (no wall
                          correction); 6 significant digits
  end_ms                  first millisecond at which the run ends: the top edge,
                          not rounded, beyond 540

"never": a ball no denser than the liquid never falls; nothing happens later
than a day after Start (86,399,999 ms, the longest elapsed time Kalvorn has);
a mark that the ball would reach only after its run has ended (with ordinary
balls a distance of 72 cm or more, row 542 and below) is never reached on
screen. interval_s and student_viscosity_pa_s then show "-".

Exit status: 0 on success; 1 when a Start faults as Kalvorn would report it, at
Start or at a tick before its run ends (for example an option without a liquid,
7 to 10, or a diameter of 0), with Kalvorn's message, or when the output
cannot be written; 2 for an unknown option, a malformed number or a value out
of range. On 1 and 2 one line on standard error says why, and no rows are
printed.
)";
}

} // namespace AnswerKey

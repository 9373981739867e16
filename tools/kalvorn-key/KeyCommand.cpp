#include "KeyCommand.h"

#include "AnswerKey.h"
#include "FallModel.h"
#include "FloatText.h"
#include "KeySystem.h"
#include "Marks.h"
#include "NumberText.h"
#include "SettingsTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace AnswerKey {

namespace {

// The Starts a run covers: ten by default, as many as a lab needs at most.
constexpr SettingsTable::WholeField StartsField{10, 1, 1'000'000, 1};

// A wrong argument: its one-line message, without the program's name.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Text in double quotes, as C writes it, so that a quote or a line end stays on the message's line.
std::string Escaped(std::string_view text) {
    std::string escaped = "\"";
    for (const char c : text) {
        escaped += c == '"'    ? "\\\""
                   : c == '\\' ? "\\\\"
                   : c == '\r' ? "\\r"
                   : c == '\n' ? "\\n"
                               : std::string(1, c);
    }
    return escaped + "\"";
}

enum class Action {
    Starts,       // the number of Starts, a whole number in StartsField
    Diameter,     // the diameter as the settings dialog reads its text
    Setting,      // a whole-number field of the settings dialog
    Csv,          // the table as comma-separated values
    Spreadsheet,  // the table for a spreadsheet of the user's regional settings
    Output,       // the file the table goes to
    Help,         // this text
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

constexpr std::array<KeyOption, 13> Options{{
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

// The option an argument names, or nullptr.
const KeyOption* Find(std::string_view name) {
    for (const KeyOption& option : Options) {
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
            return &option;
        }
    }
    return nullptr;
}

// The option named in an argument's place, with the value given after "=" where there is one.
struct Named {
    const KeyOption* option = nullptr;
    std::string_view name; // as given
    std::optional<std::string_view> value;
};

Named NameOf(std::string_view argument) {
    Named named;
    if (argument.substr(0, 2) == "--") {
        const std::size_t equals = argument.find('=');
        named.name = argument.substr(0, equals);
        if (equals != std::string_view::npos) {
            named.value = argument.substr(equals + 1);
        }
    } else {
        named.name = argument;
    }
    named.option = Find(named.name);
    return named;
}

// A plain decimal integer: an optional sign, then digits, nothing else; within the field's range.
std::int32_t ReadWhole(std::string_view name, std::string_view text,
                       const SettingsTable::WholeField& field) {
    const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    bool plain = text.size() > digits;
    for (std::size_t i = digits; i < text.size(); ++i) {
        plain = plain && text[i] >= '0' && text[i] <= '9';
    }
    if (!plain) {
        throw UsageError(std::string(name) + ": " + Quoted(text) +
                         " is not a whole number (plain decimal digits, for example " +
                         std::to_string(field.MinValue) + ")");
    }
    std::int64_t value = 0;
    const std::string_view number = text.substr(text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc{} || value < field.MinValue || value > field.MaxValue) {
        throw UsageError(std::string(name) + ": " + std::string(text) + " is outside " +
                         std::to_string(field.MinValue) + " to " + std::to_string(field.MaxValue));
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
    std::int32_t starts = StartsField.Initial;
    Form form = Form::Aligned;
    std::optional<std::string> output;
};

// --help or --version where it stands in an option's place before "--", whatever else is wrong.
std::optional<Action> Information(const std::vector<std::string_view>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Named named = NameOf(arguments[i]);
        if (named.option == nullptr) {
            continue;
        }
        switch (named.option->action) {
        case Action::Help:
        case Action::Version:
            if (!named.value) {
                return named.option->action;
            }
            break;
        case Action::EndOfOptions:
            return std::nullopt;
        default:
            if (!named.option->value.empty() && !named.value) {
                ++i; // its value, whatever it looks like
            }
        }
    }
    return std::nullopt;
}

Command Parse(const std::vector<std::string_view>& arguments) {
    Command command;
    std::vector<const KeyOption*> seen;
    bool operands = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (operands) {
            throw UsageError("unexpected argument " + Quoted(argument) +
                             " after \"--\" (kalvorn-key takes options only)");
        }
        const Named named = NameOf(argument);
        if (named.option == nullptr) {
            if (argument.substr(0, 2) == "--") {
                throw UsageError("unknown option " + Quoted(named.name) + " (see --help)");
            }
            throw UsageError("unexpected argument " + Quoted(argument) +
                             " (options begin with --; see --help)");
        }
        const KeyOption& option = *named.option;
        if (std::find(seen.begin(), seen.end(), &option) != seen.end()) {
            throw UsageError(std::string(option.name) + " is given twice");
        }
        seen.push_back(&option);

        std::string_view value;
        if (option.value.empty()) {
            if (named.value) {
                throw UsageError(std::string(option.name) + " takes no value");
            }
        } else if (named.value) {
            value = *named.value;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw UsageError(std::string(named.name) + " needs a value");
        }

        switch (option.action) {
        case Action::Starts:
            command.starts = ReadWhole(option.name, value, *option.field);
            break;
        case Action::Diameter:
            command.settings.diameter = ReadDiameter(value);
            break;
        case Action::Setting:
            command.settings.*(option.setting) = ReadWhole(option.name, value, *option.field);
            break;
        case Action::Csv:
        case Action::Spreadsheet: {
            const Form form = option.action == Action::Csv ? Form::Csv : Form::Spreadsheet;
            if (command.form != Form::Aligned && command.form != form) {
                throw UsageError("--csv and --spreadsheet exclude each other");
            }
            command.form = form;
            break;
        }
        case Action::Output:
            if (value.empty()) {
                throw UsageError(std::string(named.name) + ": the file name is empty");
            }
            command.output = std::string(value);
            break;
        case Action::Help:
        case Action::Version:
            break; // answered before the arguments are read
        case Action::EndOfOptions:
            operands = true;
            break;
        }
    }
    return command;
}

// Text laid out from a column: after a label, which takes a line of its own where it leaves
// fewer than two blanks before the column, with the words wrapped at 80 columns and continued
// under the first.
std::string Wrapped(std::string_view label, std::string_view text, std::size_t column) {
    constexpr std::size_t width = 80;
    std::string laid(label);
    if (!label.empty() && label.size() + 2 > column) {
        laid += '\n';
    }
    std::size_t lineStart = laid.rfind('\n') == std::string::npos ? 0 : laid.rfind('\n') + 1;
    laid.append(column - (laid.size() - lineStart), ' ');
    bool first = true;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t blank = std::min(text.find(' ', from), text.size());
        const std::string_view word = text.substr(from, blank - from);
        if (!first && laid.size() - lineStart + 1 + word.size() > width) {
            laid += '\n';
            lineStart = laid.size();
            laid.append(column, ' ');
            first = true;
        }
        laid += first ? "" : " ";
        laid += word;
        first = false;
        from = blank + 1;
    }
    return laid + '\n';
}

std::string Label(const KeyOption& option) {
    std::string label;
    if (!option.shortName.empty()) {
        label = std::string(option.shortName) + ", ";
    }
    label += option.name;
    if (!option.value.empty()) {
        label += " " + std::string(option.value);
    }
    return label;
}

template <typename Number> std::string Shortest(Number value) {
    return FloatText::Shortest(value);
}

// The options without a liquid: "7 to 10".
std::string NoLiquidOptions() {
    const auto named = static_cast<std::int32_t>(SettingsTable::OptionViscosities.size());
    return std::to_string(named + 1) + " to " + std::to_string(SettingsTable::Option.MaxValue);
}

// The first distance whose lower mark an ordinary ball (less than a pixel a millisecond) never
// reaches on screen: its rounded top edge is at most a pixel past the stop threshold when the
// run ends.
std::int32_t UnreachedDistance() {
    std::int32_t distance = SettingsTable::Distance.MinValue;
    while (distance < SettingsTable::Distance.MaxValue &&
           Marks::LowerRow(distance) <= FallModel::StopThreshold + 1) {
        ++distance;
    }
    return distance;
}

// What the option's description says beyond its meaning: its range and default, from the code
// that holds them, and which liquids the viscosity options name.
std::string Description(const KeyOption& option) {
    std::string text(option.meaning);
    if (option.field) {
        text += ", " + std::to_string(option.field->MinValue) + " to " +
                std::to_string(option.field->MaxValue) + " (default " +
                std::to_string(option.field->Initial) + ")";
    }
    if (option.action == Action::Diameter) {
        text += " (default " + std::string(SettingsTable::DiameterText) + ")";
    }
    if (option.setting == &Settings::option) {
        const auto& liquids = SettingsTable::OptionViscosities;
        text += "; options 1 to " + std::to_string(liquids.size()) + " name a liquid of ";
        for (std::size_t i = 0; i < liquids.size(); ++i) {
            text += i == 0 ? "" : i + 1 == liquids.size() ? " and " : ", ";
            text += Shortest(liquids[i]);
        }
        text += " Pa s; " + NoLiquidOptions() + " name none, and Kalvorn reports an error at " +
                "their Start";
    }
    return text;
}

// The options a run takes, in the usage line's form: "[--starts N]".
std::vector<std::string> UsageItems() {
    std::vector<std::string> items;
    for (const KeyOption& option : Options) {
        if (option.action == Action::Help || option.action == Action::Version ||
            option.action == Action::EndOfOptions) {
            continue;
        }
        std::string item = "[" + std::string(option.name);
        item += option.value.empty() ? "" : " " + std::string(option.value);
        items.push_back(item + "]");
    }
    return items;
}

// 86399999 as 86,399,999.
std::string Grouped(std::int64_t number) {
    std::string digits = std::to_string(number);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

// Roff text: backslashes and minus signs escaped.
std::string Roff(std::string_view text) {
    std::string roff;
    for (const char c : text) {
        roff += c == '\\' ? "\\e" : c == '-' ? "\\-" : std::string(1, c);
    }
    return roff;
}

std::string RoffOptions() {
    std::string roff;
    for (const KeyOption& option : Options) {
        roff += ".TP\n";
        if (!option.shortName.empty()) {
            roff += "\\fB" + Roff(option.shortName) + "\\fR, ";
        }
        roff += "\\fB" + Roff(option.name) + "\\fR";
        if (!option.value.empty()) {
            roff += " \\fI" + Roff(option.value) + "\\fR";
        }
        std::string text = Description(option);
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        roff += "\n" + Roff(text) + ".\n";
    }
    return roff;
}

std::string RoffSynopsis() {
    std::string roff = ".B kalvorn\\-key\n";
    for (const KeyOption& option : Options) {
        if (option.action == Action::Help || option.action == Action::Version ||
            option.action == Action::EndOfOptions) {
            continue;
        }
        if (option.value.empty()) {
            roff += ".RB [ " + Roff(option.name) + " ]\n";
        } else {
            roff += ".RB [ " + Roff(option.name) + "\n.IR " + Roff(option.value) + " ]\n";
        }
    }
    return roff + ".br\n.B kalvorn\\-key \\-\\-help\n.br\n.B kalvorn\\-key \\-\\-version\n";
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view by) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
    }
}

// Text written with "\n" line ends, with the host's.
bool WriteText(std::ostream& out, const std::string& text, std::string_view lineEnd) {
    std::string lines = text;
    if (lineEnd != "\n") {
        ReplaceAll(lines, "\n", lineEnd);
    }
    out << lines;
    return static_cast<bool>(out.flush());
}

// Writes the table to the file, replacing it whole or not at all; the message of a failure, empty
// on success.
std::string WriteFile(const std::string& path, const std::vector<Row>& rows, Form form,
                      const Separators& separators, std::string_view lineEnd) {
    const std::optional<ReplaceFailure> failure = WriteWholeFile(path, [&](std::FILE* file) {
        return WriteTable(rows, form, separators, lineEnd, [file](std::string_view text) {
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        });
    });
    if (!failure) {
        return {};
    }
    const std::string reason = std::strerror(failure->error);
    switch (failure->step) {
    case ReplaceFailure::Step::Create:
        return "cannot write " + Quoted(path) + ": " + reason;
    case ReplaceFailure::Step::Write:
        return Quoted(path) + " could not be written completely: " + reason;
    case ReplaceFailure::Step::Replace:
        break;
    }
    return "cannot replace " + Quoted(path) + ": " + reason;
}

} // namespace

int RunCommand(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err,
               const Host& host) {
    if (const std::optional<Action> information = Information(arguments)) {
        const std::string text = *information == Action::Help ? HelpText() : VersionText();
        if (!WriteText(out, text, host.lineEnd)) {
            err << "kalvorn-key: the output could not be written\n";
            return ExitFault;
        }
        return ExitOk;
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

    Separators separators = host.separators;
    if (command.form == Form::Spreadsheet && !ReadsBack(separators)) {
        err << "kalvorn-key: the region's list separator " << Escaped(separators.list)
            << " would make fields a spreadsheet cannot read back; writing \",\" between fields "
               "and \".\" in numbers instead\n";
        separators = Separators{};
    }
    if (command.output) {
        const std::string failure =
            WriteFile(*command.output, rows, command.form, separators, host.lineEnd);
        if (!failure.empty()) {
            err << "kalvorn-key: " << failure << '\n';
            return ExitFault;
        }
        return ExitOk;
    }
    WriteTable(rows, command.form, separators, host.lineEnd, [&out](std::string_view text) {
        out << text;
        return static_cast<bool>(out);
    });
    if (!out.flush()) {
        err << "kalvorn-key: the output could not be written\n";
        return ExitFault;
    }
    return ExitOk;
}

std::string HelpEntry(std::string_view label, std::string_view text) {
    return Wrapped("  " + std::string(label), text, 30);
}

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names;
    for (const KeyOption& option : Options) {
        names.push_back(option.name);
    }
    return names;
}

std::string VersionText() {
    return std::string("kalvorn-key (Kalvorn) ") + KALVORN_VERSION + "\n";
}

std::string HelpText() {
    std::string help;
    std::string line = "Usage: kalvorn-key";
    for (const std::string& item : UsageItems()) {
        if (line.size() + 1 + item.size() > 80) {
            help += line + '\n';
            line = std::string(std::string_view("Usage: kalvorn-key").size(), ' ');
        }
        line += " " + item;
    }
    help += line + "\n       kalvorn-key --help | --version\n\n";
    help += Wrapped("",
                    "The instructor's answer key for Kalvorn. Every start of Kalvorn drops the "
                    "same sequence of balls. For the settings given here, used at every "
                    "Start, kalvorn-key prints what each Start since Kalvorn's start shows, "
                    "one row per Start, computed with Kalvorn's own fall model.",
                    0);
    help += "\nOptions (the defaults are the settings dialog's initial values; --name=VALUE\n"
            "works as well as --name VALUE):\n";
    for (const KeyOption& option : Options) {
        help += HelpEntry(Label(option), Description(option));
    }
    help += "\n";
    help +=
        Wrapped("", "Whole numbers are plain decimal integers: an optional sign, then digits.", 0);
    help += "\nWhich form:\n";
    help += HelpEntry("(neither)", "aligned columns, to read");
    help += HelpEntry("--csv", "for scripts and programs: the same text on every system, "
                               "whatever its regional settings");
    help += HelpEntry("--spreadsheet -o key.csv",
                      "to open in a spreadsheet: fields and numbers as your regional settings "
                      "have them (on Windows their list and decimal separators; elsewhere "
                      "LC_NUMERIC's decimal separator, with \";\" between fields where that is "
                      "\",\"), \"never\" and \"-\" as text; a list separator that is or holds a "
                      "quote, a digit or a line end, or is the decimal separator, gives way to "
                      "\",\" and \".\", with a warning. Write it with --output: Windows "
                      "PowerShell's > re-encodes a program's output as UTF-16, which a "
                      "spreadsheet does not read as fields");

    const std::string upper = std::to_string(Marks::UpperRow);
    const std::string stop = Shortest(FallModel::StopThreshold);
    const std::string unreached = std::to_string(UnreachedDistance());
    const auto column = [](std::string_view name, std::string_view text) {
        return Wrapped("  " + std::string(name), text, 26);
    };
    help += "\nColumns (times are whole milliseconds after Start):\n";
    help += column("start", "1 for the first Start after Kalvorn starts, then 2...");
    help += column("logged", "the line Kalvorn adds to its log, \".\" as separator (with "
                             "--spreadsheet the decimal separator)");
    help += column("radius_m", "the ball's radius, m");
    help += column("viscosity_pa_s", "the liquid's viscosity after the wall correction, Pa s");
    help += column("terminal_velocity_m_s", "the ball's terminal velocity, m/s (these three with " +
                                                std::to_string(StoredDigits) +
                                                " significant digits: Kalvorn's stored values "
                                                "exactly)");
    help += column("upper_ms", "first millisecond at which the ball's top edge, rounded to a "
                               "pixel as Kalvorn places it, reaches the upper mark (row " +
                                   upper + ")");
    help += column("lower_ms", "the same for the lower mark (row " + upper + " + " +
                                   std::to_string(Marks::PixelsPerCentimetre) + " x distance)");
    help += column("interval_s",
                   "lower_ms - upper_ms in seconds, 3 decimals: the ideal stopwatch reading");
    help += "  student_viscosity_pa_s  eta = 2 r^2 (rho_ball - rho_liquid) g t / (9 l)\n"
            "                                / (1 + 2.4 r / R)\n";
    help += Wrapped("",
                    "with r half the logged diameter, l the distance, t the interval, R the "
                    "tube's radius and g = " +
                        Shortest(FallModel::Gravity) + " m/s2; " + std::to_string(DerivedDigits) +
                        " significant digits",
                    26);
    help += column("reynolds", "rho_liquid v d / eta at the terminal velocity v, with d = 2r "
                               "and the option's own viscosity eta (no wall correction); " +
                                   std::to_string(DerivedDigits) + " significant digits");
    help += column("end_ms", "first millisecond at which the run ends: the top edge, not "
                             "rounded, beyond " +
                                 stop);
    help += "\n";
    help += Wrapped("",
                    "\"never\": a ball no denser than the liquid never falls; nothing happens "
                    "later than a day after Start (" +
                        Grouped(LastElapsedMs) +
                        " ms, the longest elapsed time Kalvorn has); a mark that the ball "
                        "would reach only after its run has ended (with ordinary balls a "
                        "distance of " +
                        unreached + " cm or more, row " +
                        std::to_string(Marks::LowerRow(UnreachedDistance())) +
                        " and below) is never reached on screen. interval_s and "
                        "student_viscosity_pa_s then show \"-\".",
                    0);
    help += "\n";
    help += Wrapped("",
                    "Exit status: 0 on success; 1 when a Start faults as Kalvorn would report "
                    "it, at Start or at a tick before its run ends (for example an option "
                    "without a liquid, " +
                        NoLiquidOptions() +
                        ", or a diameter of 0), with Kalvorn's message, or when the output "
                        "cannot be written; 2 for an unknown option, a malformed number or a "
                        "value out of range. On 1 and 2 one line on standard error says why, "
                        "and no rows are printed.",
                    0);
    return help;
}

std::string ManualPage(std::string_view pageTemplate) {
    std::string page(pageTemplate);
    ReplaceAll(page, "@SYNOPSIS@\n", RoffSynopsis());
    ReplaceAll(page, "@OPTIONS@\n", RoffOptions());
    ReplaceAll(page, "@VERSION@", KALVORN_VERSION);
    ReplaceAll(page, "@NO_LIQUID_OPTIONS@", NoLiquidOptions());
    ReplaceAll(page, "@UNREACHED_DISTANCE@", std::to_string(UnreachedDistance()));
    ReplaceAll(page, "@STORED_DIGITS@", std::to_string(StoredDigits));
    return page;
}

} // namespace AnswerKey

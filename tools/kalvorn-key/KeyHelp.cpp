/*
 * Builds the command's help, its version line and the generated parts of its manual page. Ranges,
 * defaults, mark rows and digit counts are read from the option table and named constants, so a
 * change to one of those reaches the texts by itself. Description gives an option the same wording
 * for both outputs; Wrapped then lays it out in plain columns for HelpText, while Roff escapes it
 * for ManualPage. The functions keep no state and build their strings anew at each call.
 */
#include "KeyHelp.h"

#include "AnswerKey.h"
#include "FallModel.h"
#include "FloatText.h"
#include "KeyOptions.h"
#include "KeyTable.h"
#include "KeyText.h"
#include "Marks.h"
#include "SettingsTable.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace AnswerKey {

namespace {

// Text laid out from a column: after a label, which takes a line of its own where it leaves
// fewer than two blanks before the column, with the words wrapped at 80 columns and continued
// under the first.
std::string Wrapped(std::string_view label, std::string_view text, std::size_t column) {
    // A line may fill all 80 columns. Lengths are counted in bytes, so text with multi-byte
    // characters would wrap early.
    constexpr std::size_t width = 80;
    std::string laid(label);
    // With column 26, a label of 24 characters stays on the line (24 + 2 = 26) and one of 25 gets
    // a line of its own.
    if (!label.empty() && label.size() + 2 > column) {
        laid += '\n';
    }
    // Measured from the last line break, as the label may just have been given one. The check
    // above leaves either an empty line or at least two free columns, so the unsigned subtraction
    // below cannot wrap round.
    std::size_t lineStart = laid.rfind('\n') == std::string::npos ? 0 : laid.rfind('\n') + 1;
    laid.append(column - (laid.size() - lineStart), ' ');
    bool first = true;
    for (std::size_t from = 0; from < text.size();) {
        // After the last blank, find gives npos and min turns it into the end of the text, so the
        // last word is taken like the others and from then passes the end.
        const std::size_t blank = std::min(text.find(' ', from), text.size());
        const std::string_view word = text.substr(from, blank - from);
        // The 1 is the blank that would join the word to the line. A word that is first on its
        // line is never moved, so one too long for the space runs past column 80 instead of
        // leaving an empty line before it.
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

// Builds the left-hand side of a help entry. The short name and the value each bring their own
// separator, so an option without them leaves no stray comma or blank.
std::string Label(const KeyOption& option) {
    std::string label;
    if (!option.shortName.empty()) {
        label = std::string(option.shortName) + ", ";
    }
    label += option.name;
    if (!option.value.empty()) {
        // Appended piece by piece: GCC 12 warns spuriously (-Wrestrict) on " " + std::string.
        label += ' ';
        label += option.value;
    }
    return label;
}

// The argument's own type is deduced, so nothing is converted here before FloatText picks the
// digits.
template <typename Number> std::string Shortest(Number value) {
    return FloatText::Shortest(value);
}

// The options without a liquid: "7 to 10".
std::string NoLiquidOptions() {
    // The named liquids take the options from 1 up to the table's size, so six of them make 6 + 1
    // = 7 the first option without one.
    const auto named = static_cast<std::int32_t>(SettingsTable::OptionViscosities.size());
    return std::to_string(named + 1) + " to " + std::to_string(SettingsTable::Option.MaxValue);
}

// The first distance whose lower mark an ordinary ball (less than a pixel a millisecond) never
// reaches on screen: its rounded top edge is at most a pixel past the stop threshold when the
// run ends.
std::int32_t UnreachedDistance() {
    // Going up from the smallest distance finds the first one because a larger distance gives a
    // higher row number. The scan stops at MaxValue without testing it, so the result stays within
    // the field's range.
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
    // Comparing pointers to members picks the option by the setting it fills, so renaming the
    // option does not lose this text.
    if (option.setting == &Settings::option) {
        const auto& liquids = SettingsTable::OptionViscosities;
        text += "; options 1 to " + std::to_string(liquids.size()) + " name a liquid of ";
        for (std::size_t i = 0; i < liquids.size(); ++i) {
            // With three values, i = 0 puts nothing in front, i = 1 a comma and i = 2, the last, "
            // and ": "a, b and c".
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
        // HelpText writes the help and version forms on a line of their own. RoffSynopsis skips
        // the same three actions, and the two lists have to agree.
        if (option.action == Action::Help || option.action == Action::Version ||
            option.action == Action::EndOfOptions) {
            continue;
        }
        // Appended piece by piece: GCC 12 warns spuriously (-Wrestrict) on "[" + std::string.
        std::string item = "[";
        item += option.name;
        if (!option.value.empty()) {
            item += ' ';
            item += option.value;
        }
        item += ']';
        items.push_back(item);
    }
    return items;
}

// 86399999 as 86,399,999.
std::string Grouped(std::int64_t number) {
    // Working from the right keeps the positions still to come valid: 86399999 has 8 digits, so
    // commas go in at 5 and then at 2, and -1 ends the loop. The signed index lets it pass below
    // zero, and three digits give 0, so no comma leads.
    std::string digits = std::to_string(number);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        // One character, not the text ",": GCC 12 warns spuriously (-Wrestrict) on the latter.
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

// Roff text: backslashes and minus signs escaped.
std::string Roff(std::string_view text) {
    // "--csv" becomes "\-\-csv". Only these two characters are escaped, so a caller must not let
    // the text begin a line with a dot or an apostrophe, which roff would read as a request.
    std::string roff;
    for (const char c : text) {
        roff += c == '\\' ? "\\e" : c == '-' ? "\\-" : std::string(1, c);
    }
    return roff;
}

std::string RoffOptions() {
    std::string roff;
    for (const KeyOption& option : Options) {
        // .TP takes the next line as the tag and what follows as the indented body. Names and
        // value therefore have to stay on one line, with a line break before the description.
        roff += ".TP\n";
        if (!option.shortName.empty()) {
            roff += "\\fB" + Roff(option.shortName) + "\\fR, ";
        }
        roff += "\\fB" + Roff(option.name) + "\\fR";
        if (!option.value.empty()) {
            roff += " \\fI" + Roff(option.value) + "\\fR";
        }
        std::string text = Description(option);
        // The manual page shows the description as a sentence, with a capital here and a full stop
        // below. The cast to unsigned char is needed because toupper is undefined for other
        // negative values than EOF.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        // Appended piece by piece: GCC 12 warns spuriously (-Wrestrict) on "\n" + std::string.
        roff += '\n';
        roff += Roff(text);
        roff += ".\n";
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
        // .RB sets its arguments alternately in roman and bold and joins them without blanks,
        // giving "[--name]". With a value, the line break supplies the blank and .IR sets the
        // value in italics and the closing bracket in roman.
        if (option.value.empty()) {
            roff += ".RB [ " + Roff(option.name) + " ]\n";
        } else {
            roff += ".RB [ " + Roff(option.name) + "\n.IR " + Roff(option.value) + " ]\n";
        }
    }
    return roff + ".br\n.B kalvorn\\-key \\-\\-help\n.br\n.B kalvorn\\-key \\-\\-version\n";
}

} // namespace

// With the indent of two and the gap of two, a label of up to 26 characters keeps its text on the
// same line.
std::string HelpEntry(std::string_view label, std::string_view text) {
    return Wrapped("  " + std::string(label), text, 30);
}

// Starting from a std::string makes each + a concatenation; two string literals cannot be added.
std::string VersionText() {
    return std::string("kalvorn-key (Kalvorn) ") + KALVORN_VERSION + "\n";
}

std::string HelpText() {
    std::string help;
    std::string line = "Usage: kalvorn-key";
    for (const std::string& item : UsageItems()) {
        // Lines break only between items, so an option is never parted from its value. The
        // continuation is indented by the length of the usage prefix, which puts its items under
        // those of the first line.
        if (line.size() + 1 + item.size() > 80) {
            help += line + '\n';
            line = std::string(std::string_view("Usage: kalvorn-key").size(), ' ');
        }
        line += " " + item;
    }
    // The seven blanks match "Usage: ", so the command's name stands under itself.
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
        // This list holds the whole option table, including the entries that the usage line leaves
        // out.
        help += HelpEntry(Label(option), Description(option));
    }
    help += "\n";
    help +=
        Wrapped("", "Whole numbers are plain decimal integers: an optional sign, then digits.", 0);
    // The option names in this section are written by hand, so renaming an option in the table
    // means changing them here too.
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
    // Column 26 just fits the longest name, student_viscosity_pa_s: 2 for the indent, 22 for the
    // name and 2 blanks.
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
    // Laid out by hand so that the formula breaks before its division. Its text starts at column
    // 26 like the others, and the paragraph after it continues there with an empty label. The
    // formula has to match StudentViscosity.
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
    // The distance and the row quoted here both come from UnreachedDistance, so they belong
    // together whatever the marks and the threshold are.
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
    // The status numbers are plain text and have to be kept in step with ExitOk, ExitFault and
    // ExitUsage.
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
    // The line break belongs to the placeholder because the generated text ends with its own;
    // otherwise an empty line would stay behind, which roff sets as vertical space. In the
    // template both block placeholders must therefore end their line.
    ReplaceAll(page, "@SYNOPSIS@\n", RoffSynopsis());
    ReplaceAll(page, "@OPTIONS@\n", RoffOptions());
    ReplaceAll(page, "@VERSION@", KALVORN_VERSION);
    ReplaceAll(page, "@NO_LIQUID_OPTIONS@", NoLiquidOptions());
    ReplaceAll(page, "@UNREACHED_DISTANCE@", std::to_string(UnreachedDistance()));
    ReplaceAll(page, "@STORED_DIGITS@", std::to_string(StoredDigits));
    return page;
}

} // namespace AnswerKey

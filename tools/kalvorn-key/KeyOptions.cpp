/*
 * Parse walks the arguments from left to right, looks each one up in the Options table through
 * NameOf and stores its value in a Command, throwing at the first one it refuses. Information
 * walks the same list for a request for help or the version, and has to be asked first, because
 * Parse accepts those two and does nothing for them. Both walks must agree on which arguments are
 * values, or a file name could be taken for a request.
 */
#include "KeyOptions.h"

#include "KeyText.h"
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace AnswerKey {

namespace {

// The option an argument names, or nullptr.
const KeyOption* Find(std::string_view name) {
    for (const KeyOption& option : Options) {
        // Most options have an empty shortName; without the emptiness test an empty argument would
        // match the first of them, --starts.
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
    // Unset without "=", but set and empty for "--output=", so that Parse does not take the next
    // argument instead.
    std::optional<std::string_view> value;
};

// Only long forms are split: "--tube=5" gives "--tube" and "5", while "-o=x" stays whole and
// matches no option. The views point into the argument, whose text must outlive the result.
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
    // Needs at least one character after the sign, so that "" and "-" are refused before text[0]
    // is read below.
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
    // from_chars takes a minus sign but no plus sign, so "+12" is passed on as "12".
    const std::string_view number = text.substr(text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too long for 64 bits leaves value at 0, which a range holding 0 would let through;
    // the error code catches it and it is reported as out of range.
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
    // Only the form of the text is checked here; unlike ReadWhole, this sets no range.
    if (reading.kind == NumberText::DecimalReading::Kind::Malformed) {
        throw UsageError("--diameter: " + Quoted(text) +
                         " is not a decimal number (digits with a decimal point and an optional "
                         "exponent, for example 3.46)");
    }
    return reading.value;
}

} // namespace

std::optional<Action> Information(const std::vector<std::string_view>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Named named = NameOf(arguments[i]);
        // Unknown arguments are passed over, so a mistyped option before --help does not hide it.
        if (named.option == nullptr) {
            continue;
        }
        switch (named.option->action) {
        case Action::Help:
        case Action::Version:
            // "--help=x" is no request; it is left to Parse, which refuses it because the option
            // takes no value.
            if (!named.value) {
                return named.option->action;
            }
            break;
        case Action::EndOfOptions:
            return std::nullopt;
        default:
            // Skips what Parse would consume: in "--output --help" the second argument is the file
            // name. Where the value is missing, the index passes the end and the loop stops.
            if (!named.option->value.empty() && !named.value) {
                ++i; // its value, whatever it looks like
            }
        }
    }
    return std::nullopt;
}

Command Parse(const std::vector<std::string_view>& arguments) {
    Command command;
    // Holds addresses of table entries, so that "-o a --output b" counts as the same option given
    // twice.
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
            // Taken even if it begins with a dash, so that "--starts -5" reaches the range check
            // and is refused there with the range in the message.
            value = arguments[++i];
        } else {
            throw UsageError(std::string(named.name) + " needs a value");
        }

        // The table has to give every Starts and Setting entry a field, and every Setting entry a
        // member pointer too, since both are dereferenced here without a check.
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
            // Aligned is the initial form and stands for no choice yet, so the second of the two
            // options throws in either order.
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
            // Copied, so that the Command does not depend on the arguments' storage.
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

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names;
    for (const KeyOption& option : Options) {
        names.push_back(option.name);
    }
    return names;
}

} // namespace AnswerKey

// kalvorn-key's manual page against the program itself: the options with their value names,
// ranges and defaults as --help gives them, and the columns as the table's header names them.
// The page's synopsis and options are made from the program's table of options and the rest is
// written by hand; these checks show that the making works and keep the rest from drifting.
// Kalvorn's own page against the settings table it is made from.

#include "SettingsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The standard output of kalvorn-key with these arguments.
std::string RunKey(const std::string& arguments) {
    const std::string command = std::string("'") + KALVORN_KEY_PROGRAM + "' " + arguments;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), read);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> PageLines(const char* path = KALVORN_KEY_PAGE) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return Lines(text.str());
}

// The roff markup of a line taken away: font changes, escaped minus signs, unbreakable blanks.
std::string PlainText(std::string line) {
    line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(\\ )"), " ");
    return line;
}

// What the page and --help must agree on for one option: its first range "A to B" and its
// default, each empty where the option has none.
struct OptionFacts {
    std::string range;
    std::string fallback;
    bool operator==(const OptionFacts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OptionFacts& facts) {
    return out << "{range \"" << facts.range << "\", default \"" << facts.fallback << "\"}";
}

OptionFacts FactsOf(const std::string& description) {
    OptionFacts facts;
    std::smatch match;
    if (std::regex_search(description, match, std::regex(R"((-?\d+) to (-?\d+))")))
        facts.range = match[1].str() + " to " + match[2].str();
    if (std::regex_search(description, match, std::regex(R"(\(default ([^)]*)\))")))
        facts.fallback = match[1].str();
    return facts;
}

// Options keyed by their usage form ("--starts N", "-h, --help"), from --help's Options block:
// each option's line starts with two blanks and a dash; its description runs on in the lines
// indented further, up to the next option or the blank line that ends the block.
std::map<std::string, OptionFacts> HelpOptions(const std::string& help) {
    std::map<std::string, OptionFacts> options;
    const std::regex optionLine(R"(^  (-\S.*?)(?: {2,}(.*))?$)");
    bool inBlock = false;
    std::string usage;
    std::string description;
    const auto flush = [&] {
        if (!usage.empty())
            options[usage] = FactsOf(description);
        usage.clear();
        description.clear();
    };
    for (const std::string& line : Lines(help)) {
        std::smatch match;
        if (line.rfind("Options", 0) == 0) {
            inBlock = true;
        } else if (!inBlock) {
            continue;
        } else if (line.empty()) {
            break;
        } else if (std::regex_match(line, match, optionLine)) {
            flush();
            usage = match[1].str();
            description = match[2].str();
        } else {
            description += " " + line.substr(std::min(line.find_first_not_of(' '), line.size()));
        }
    }
    flush();
    return options;
}

// The section of the page with this heading, its lines without markup except the macros.
std::vector<std::string> PageSection(const std::string& heading) {
    std::vector<std::string> section;
    bool inSection = false;
    for (const std::string& line : PageLines()) {
        if (line.rfind(".SH ", 0) == 0) {
            if (inSection)
                break;
            inSection = line == ".SH " + heading;
        } else if (inSection) {
            section.push_back(PlainText(line));
        }
    }
    return section;
}

// Options keyed by their usage form, from the page's OPTIONS section: a ".TP" paragraph each,
// the usage on the line after ".TP", the description up to the next macro line that begins a
// paragraph or section.
std::map<std::string, OptionFacts> PageOptions() {
    std::map<std::string, OptionFacts> options;
    const std::vector<std::string> section = PageSection("OPTIONS");
    for (std::size_t i = 0; i < section.size(); ++i) {
        if (section[i] != ".TP" || i + 1 >= section.size())
            continue;
        const std::string usage = section[++i];
        std::string description;
        while (i + 1 < section.size() && section[i + 1] != ".TP" && section[i + 1] != ".PP")
            description += " " + section[++i];
        options[usage] = FactsOf(description);
    }
    return options;
}

// The column names of the page's OUTPUT section: the bold words that head its paragraphs.
std::vector<std::string> PageColumns() {
    std::vector<std::string> columns;
    const std::vector<std::string> section = PageSection("OUTPUT");
    const std::regex word(R"([a-z_]+)");
    for (std::size_t i = 0; i + 1 < section.size(); ++i) {
        if (section[i] != ".TP")
            continue;
        std::string heading = section[i + 1];
        if (heading.rfind(".BR ", 0) == 0)
            heading = heading.substr(4);
        else if (heading.rfind(".B ", 0) == 0)
            heading = heading.substr(3);
        else
            continue;
        for (std::sregex_iterator it(heading.begin(), heading.end(), word), end; it != end; ++it)
            columns.push_back(it->str());
    }
    return columns;
}

std::vector<std::string> HeaderColumns() {
    const std::vector<std::string> lines = Lines(RunKey("--csv --starts 1"));
    std::vector<std::string> columns;
    if (lines.empty())
        return columns;
    std::istringstream header(lines[0]);
    for (std::string column; std::getline(header, column, ',');)
        columns.push_back(column);
    return columns;
}

TEST(ManualPage, NamesEveryOptionOfHelpWithItsRangeAndDefault) {
    const std::map<std::string, OptionFacts> help = HelpOptions(RunKey("--help"));
    ASSERT_GE(help.size(), 13u) << "the options of --help were not found";
    EXPECT_EQ(PageOptions(), help);
}

TEST(ManualPage, DescribesEveryColumnOfTheTableInOrder) {
    const std::vector<std::string> header = HeaderColumns();
    ASSERT_EQ(header.size(), 11u);
    EXPECT_EQ(PageColumns(), header);
}

// The agreement above means something only if the facts are read at all: a few of them, as
// --help states them.
TEST(ManualPage, HelpFactsAreReadFromTheDescriptions) {
    const std::map<std::string, OptionFacts> help = HelpOptions(RunKey("--help"));
    const std::vector<std::pair<std::string, OptionFacts>> cases = {
        {"--starts N", {"1 to 1000000", "10"}},
        {"--distance CM", {"10 to 100", "40"}},
        {"--diameter MM", {"", "3.46"}},
        {"--option N", {"1 to 10", "1"}},
        {"--csv", {"", ""}},
        {"--ball-density KG_PER_M3", {"100 to 3000", "2500"}},
        {"-h, --help", {"", ""}},
        {"-o, --output FILE", {"", ""}},
        {"--", {"", ""}},
    };
    for (const auto& [usage, facts] : cases) {
        ASSERT_EQ(help.count(usage), 1u) << usage;
        EXPECT_EQ(help.at(usage), facts) << usage;
    }
}

// Each field of the settings dialog, as the page describes it under its label: its range and, in
// parentheses, its initial value, from the table the dialog itself is built from.
TEST(KalvornManualPage, StatesEachFieldAsTheSettingsTableHoldsIt) {
    const std::vector<std::string> page = PageLines(KALVORN_PAGE);
    ASSERT_FALSE(page.empty()) << KALVORN_PAGE;
    const std::vector<std::pair<std::string, SettingsTable::WholeField>> fields = {
        {R"(.B "Dr\('aha [cm]")", SettingsTable::Distance},
        {R"(.B "Priemer trubice [cm]")", SettingsTable::Tube},
        {R"(.B "Hustota telesa [kg/m3]")", SettingsTable::BallDensity},
        {R"(.B "Hustota kvapaliny [kg/m3]")", SettingsTable::LiquidDensity},
        {R"(.B "Mo\(vznosti dyn. viskozity")", SettingsTable::Option},
    };
    for (const auto& [label, field] : fields) {
        const auto at = std::find(page.begin(), page.end(), label);
        ASSERT_NE(at, page.end()) << label;
        std::string paragraph;
        for (auto line = at + 1; line != page.end() && (*line)[0] != '.'; ++line)
            paragraph += *line + " ";
        EXPECT_NE(paragraph.find(std::to_string(field.MinValue) + " to " +
                                 std::to_string(field.MaxValue)),
                  std::string::npos)
            << label << ": " << paragraph;
        EXPECT_NE(paragraph.find("(" + std::to_string(field.Initial) + ")"), std::string::npos)
            << label << ": " << paragraph;
    }
    const std::string all = [&page] {
        std::string text;
        for (const std::string& line : page)
            text += line + "\n";
        return text;
    }();
    EXPECT_NE(all.find("initially " + std::string(SettingsTable::DiameterText)), std::string::npos);
    EXPECT_NE(all.find("options 1 to 6 are liquids of\n0.28, 0.38, 0.18, 0.25, 0.33 and 0.45 Pa"),
              std::string::npos);
    EXPECT_EQ(all.find('@'), std::string::npos) << "a placeholder was left in the page";
}

} // namespace

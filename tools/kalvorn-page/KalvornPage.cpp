// kalvorn-page: writes Kalvorn's manual page from its template, with the settings dialog's fields
// and the liquids as the settings table holds them, so that a change to the table reaches the page
// at the next build. Run by the build.
// Usage: kalvorn-page TEMPLATE PAGE VERSION

#include "SettingsTable.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// A viscosity as the table's source writes it: the shortest text that reads back as the value.
std::string Shortest(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::map<std::string, std::string, std::less<>> Values(const std::string& version) {
    std::map<std::string, std::string, std::less<>> values{
        {"PROJECT_VERSION", version},
        {"SETTING_DIAMETER", std::string(SettingsTable::DiameterText)},
    };
    const auto field = [&values](const std::string& name, const SettingsTable::WholeField& f) {
        values["SETTING_" + name + "_INITIAL"] = std::to_string(f.Initial);
        values["SETTING_" + name + "_MIN"] = std::to_string(f.MinValue);
        values["SETTING_" + name + "_MAX"] = std::to_string(f.MaxValue);
    };
    field("Distance", SettingsTable::Distance);
    field("Tube", SettingsTable::Tube);
    field("BallDensity", SettingsTable::BallDensity);
    field("LiquidDensity", SettingsTable::LiquidDensity);
    field("Option", SettingsTable::Option);

    constexpr auto& viscosities = SettingsTable::OptionViscosities;
    std::string list;
    for (std::size_t i = 0; i < viscosities.size(); ++i) {
        if (i > 0)
            list += i + 1 == viscosities.size() ? " and " : ", ";
        list += Shortest(viscosities[i]);
    }
    values["SETTING_VISCOSITIES"] = list;
    values["SETTING_LIQUIDS"] = std::to_string(viscosities.size());
    values["SETTING_FIRST_NONE"] = std::to_string(viscosities.size() + 1);
    return values;
}

// The template with every @NAME@ replaced; a name the table does not give is an error, so that a
// page never ships with a placeholder in it.
bool Fill(std::string_view text, const std::map<std::string, std::string, std::less<>>& values,
          std::string& page) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('@', at);
        if (open == std::string_view::npos) {
            page.append(text.substr(at));
            break;
        }
        const std::size_t close = text.find('@', open + 1);
        const auto value = close == std::string_view::npos
                               ? values.end()
                               : values.find(text.substr(open + 1, close - open - 1));
        if (value == values.end()) {
            std::cerr << "kalvorn-page: the template names no known value at \""
                      << text.substr(open, 40) << "\"\n";
            return false;
        }
        page.append(text.substr(at, open - at));
        page.append(value->second);
        at = close + 1;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kalvorn-page TEMPLATE PAGE VERSION\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream pageTemplate;
    pageTemplate << in.rdbuf();
    if (!in) {
        std::cerr << "kalvorn-page: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string page;
    if (!Fill(pageTemplate.str(), Values(argv[3]), page))
        return 1;
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    if (!out.flush()) {
        std::cerr << "kalvorn-page: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

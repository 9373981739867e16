#include "KeyTable.h"

#include "FallModel.h"
#include "FloatText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace AnswerKey {

namespace {

constexpr std::size_t ColumnCount = 11;
constexpr std::size_t LoggedColumn = 1;

using Cells = std::array<std::string, ColumnCount>;
using Widths = std::array<std::size_t, ColumnCount>;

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
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        cells[c] = Columns()[c];
    }
    return cells;
}

// The spreadsheet's cells: the numbers and the log line with the user's decimal separator, as
// Kalvorn's own log shows it; "never" and "-" stay words, which a spreadsheet keeps as text.
Cells SpreadsheetCells(const Row& row, const Separators& separators) {
    Cells cells = RowCells(row);
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (c == LoggedColumn) {
            cells[c] = FallModel::DiameterLogText(row.radius, separators.decimal);
        } else if (const std::size_t point = cells[c].find('.'); point != std::string::npos) {
            cells[c].replace(point, 1, separators.decimal);
        }
    }
    return cells;
}

// One line of the table. No cell of the aligned or CSV forms holds a comma, a quote or a line
// break ("." is the log's separator there), so none is quoted.
void AppendLine(const Cells& cells, Form form, const std::optional<Widths>& widths,
                const Separators& separators, std::string_view lineEnd, std::string& text) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        switch (form) {
        case Form::Aligned:
            text += c > 0 ? "  " : "";
            text.append((*widths)[c] - cells[c].size(), ' ');
            text += cells[c];
            break;
        case Form::Csv:
            text += c > 0 ? "," : "";
            text += cells[c];
            break;
        case Form::Spreadsheet:
            text += c > 0 ? separators.list : "";
            text += SpreadsheetField(cells[c], separators);
            break;
        }
    }
    text += lineEnd;
}

} // namespace

const std::vector<std::string_view>& Columns() {
    static const std::vector<std::string_view> columns{
        "start",    "logged",   "radius_m",   "viscosity_pa_s",         "terminal_velocity_m_s",
        "upper_ms", "lower_ms", "interval_s", "student_viscosity_pa_s", "reynolds",
        "end_ms"};
    return columns;
}

std::string Significant(double value, int digits) {
    return FloatText::General(value, digits);
}

bool ReadsBack(const Separators& separators) {
    const std::string& list = separators.list;
    // A quote would open a quoted cell, a digit would split a number, and a line end would end the
    // record; the decimal separator would split every number that has one.
    return !list.empty() && list != separators.decimal &&
           list.find_first_of("\"0123456789\r\n") == std::string::npos;
}

std::string SpreadsheetField(std::string_view cell, const Separators& separators) {
    const bool quoted =
        cell.find_first_of("\"\r\n") != std::string_view::npos ||
        (!separators.list.empty() && cell.find(separators.list) != std::string::npos);
    if (!quoted) {
        return std::string(cell);
    }
    std::string field = "\"";
    for (const char c : cell) {
        field += c == '"' ? "\"\"" : std::string(1, c);
    }
    return field + "\"";
}

// The rows are formatted twice for the aligned table, once to measure the columns and once to
// write them, rather than held as text: a million rows stay within memory.
bool WriteTable(const std::vector<Row>& rows, Form form, const Separators& separators,
                std::string_view lineEnd, const std::function<bool(std::string_view)>& write) {
    std::optional<Widths> widths;
    if (form == Form::Aligned) {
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
    if (form == Form::Spreadsheet) {
        lineEnd = SpreadsheetLineEnd;
    }
    constexpr std::size_t Chunk = 1 << 16;
    std::string text(form == Form::Spreadsheet ? ByteOrderMark : "");
    AppendLine(HeaderCells(), form, widths, separators, lineEnd, text);
    for (const Row& row : rows) {
        AppendLine(form == Form::Spreadsheet ? SpreadsheetCells(row, separators) : RowCells(row),
                   form, widths, separators, lineEnd, text);
        if (text.size() >= Chunk) {
            if (!write(text)) {
                return false;
            }
            text.clear();
        }
    }
    return write(text);
}

} // namespace AnswerKey

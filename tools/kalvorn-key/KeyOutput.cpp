/*
 * Sends finished text or the table to a stream or a file and turns failures into a bool or a
 * one-line message. SeparatorsFor settles the separators, which PrintTable and WriteFile then take
 * as given. Both hand WriteTable a small function that writes one piece and tells whether that
 * worked.
 */
#include "KeyOutput.h"

#include "KeySystem.h"
#include "KeyText.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>

namespace AnswerKey {

namespace {

// Text in double quotes, as C writes it, so that a quote or a line end stays on the message's line.
std::string Escaped(std::string_view text) {
    std::string escaped = "\"";
    for (const char c : text) {
        // The last branch is a std::string, which makes the whole expression one; a separator of a
        // single quote comes out as "\"".
        escaped += c == '"'    ? "\\\""
                   : c == '\\' ? "\\\\"
                   : c == '\r' ? "\\r"
                   : c == '\n' ? "\\n"
                               : std::string(1, c);
    }
    return escaped + "\"";
}

} // namespace

bool WriteText(std::ostream& out, const std::string& text, std::string_view lineEnd) {
    std::string lines = text;
    if (lineEnd != "\n") {
        ReplaceAll(lines, "\n", lineEnd);
    }
    out << lines;
    // A stream keeps its failed state, so this one test covers the write above as well as the
    // flush, where buffered text may first fail.
    return static_cast<bool>(out.flush());
}

TableSeparators SeparatorsFor(Form form, const Separators& region) {
    // Only the spreadsheet form is tested; for the others the caller's separators pass through
    // unchanged.
    if (form == Form::Spreadsheet && !ReadsBack(region)) {
        return {Separators{}, "the region's list separator " + Escaped(region.list) +
                                  " would make fields a spreadsheet cannot read back; writing "
                                  "\",\" between fields and \".\" in numbers instead"};
    }
    return {region, {}};
}

bool PrintTable(std::ostream& out, const std::vector<Row>& rows, Form form,
                const Separators& separators, std::string_view lineEnd) {
    // The result of WriteTable is not needed, as the stream remembers a failed piece until the
    // flush below.
    WriteTable(rows, form, separators, lineEnd, [&out](std::string_view text) {
        out << text;
        return static_cast<bool>(out);
    });
    return static_cast<bool>(out.flush());
}

std::string WriteFile(const std::string& path, const std::vector<Row>& rows, Form form,
                      const Separators& separators, std::string_view lineEnd) {
    const std::optional<ReplaceFailure> failure = WriteWholeFile(path, [&](std::FILE* file) {
        return WriteTable(rows, form, separators, lineEnd, [file](std::string_view text) {
            // A short count is a failure; WriteAndClose then reports errno, or EIO where none was
            // set.
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        });
    });
    if (!failure) {
        return {};
    }
    // Copied at once, because a later strerror call may overwrite the text it returned.
    const std::string reason = std::strerror(failure->error);
    switch (failure->step) {
    case ReplaceFailure::Step::Create:
        return "cannot write " + Quoted(path) + ": " + reason;
    case ReplaceFailure::Step::Write:
        return Quoted(path) + " could not be written completely: " + reason;
    // Leaves the switch for the return below, so that the function ends in a return whatever the
    // step.
    case ReplaceFailure::Step::Replace:
        break;
    }
    return "cannot replace " + Quoted(path) + ": " + reason;
}

} // namespace AnswerKey

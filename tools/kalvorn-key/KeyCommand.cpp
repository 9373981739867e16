/*
 * Answers help and version requests first, then takes a run through Parse, Rows and one of two
 * writers, each stage feeding the next. Rows finishes the whole table in memory before a writer is
 * called, which is why a Fault at the last Start leaves no half-written output. The first two
 * stages fail by exception and the writers by return value; both become an exit status here.
 */
#include "KeyCommand.h"

#include "AnswerKey.h"
#include "KeyHelp.h"
#include "KeyOptions.h"
#include "KeyOutput.h"

#include <optional>
#include <ostream>
#include <string>

namespace AnswerKey {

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

    const TableSeparators chosen = SeparatorsFor(command.form, host.separators);
    // A warning does not stop the run: the table still goes out with the separators chosen, and
    // the exit status depends on the writing alone.
    if (!chosen.warning.empty()) {
        err << "kalvorn-key: " << chosen.warning << '\n';
    }
    if (command.output) {
        const std::string failure =
            WriteFile(*command.output, rows, command.form, chosen.separators, host.lineEnd);
        if (!failure.empty()) {
            err << "kalvorn-key: " << failure << '\n';
            return ExitFault;
        }
        return ExitOk;
    }
    if (!PrintTable(out, rows, command.form, chosen.separators, host.lineEnd)) {
        err << "kalvorn-key: the output could not be written\n";
        return ExitFault;
    }
    return ExitOk;
}

} // namespace AnswerKey

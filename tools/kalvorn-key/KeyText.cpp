#include "KeyText.h"

namespace AnswerKey {

std::string Quoted(std::string_view text) {
    // Appended piece by piece: GCC 12 warns spuriously (-Wrestrict) on "\"" + std::string.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    quoted.append(text.data(), text.size());
    quoted.push_back('"');
    return quoted;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view by) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
    }
}

} // namespace AnswerKey

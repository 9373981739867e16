#pragma once
// The pieces of text that kalvorn-key's messages and texts share: a name or value as a message
// quotes it, and one piece of a text put in place of another throughout.

#include <string>
#include <string_view>

namespace AnswerKey {

// The text in double quotes, as given.
std::string Quoted(std::string_view text);

// Every `what` in the text replaced by `by`, from left to right; what was put in is not searched.
void ReplaceAll(std::string& text, std::string_view what, std::string_view by);

} // namespace AnswerKey

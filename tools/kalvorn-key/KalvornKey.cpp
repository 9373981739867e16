// kalvorn-key: the instructor's answer key for Kalvorn. See KeyCommand.h and --help.

#include "KeyCommand.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return AnswerKey::RunCommand(arguments, std::cout, std::cerr);
}

// kalvorn-key-page: writes kalvorn-key's manual page from its template, with the synopsis, the
// options and the facts that the program's table of options holds. Run by the build.
// Usage: kalvorn-key-page TEMPLATE PAGE

#include "KeyHelp.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kalvorn-key-page TEMPLATE PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream pageTemplate;
    pageTemplate << in.rdbuf();
    if (!in) {
        std::cerr << "kalvorn-key-page: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << AnswerKey::ManualPage(pageTemplate.str());
    if (!out.flush()) {
        std::cerr << "kalvorn-key-page: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

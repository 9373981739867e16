#pragma once
// Rows of the tests' tables print as their names in GoogleTest's output. A test file declares
// `using table_rows::PrintTo;` in the namespace of its rows, where GoogleTest looks for it.

#include <ostream>

namespace table_rows {

template <typename Row>
requires requires(const Row& row) {
    row.name;
}
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

} // namespace table_rows

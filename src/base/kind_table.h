// The check a table of kinds makes of itself: one row for each value of its enum, in the
// enum's order, so that a row can be looked up by the value alone. The enum ends with a value
// `count`, which is no kind but their number: adding a kind is its value and its row, and the
// check follows without an edit.
#pragma once

#include <cstddef>

template <typename Kind, typename Row, std::size_t rows>
constexpr bool oneRowEachInOrder(const Row (&table)[rows], Kind Row::*kind) {
    for (std::size_t i = 0; i < rows; ++i) {
        if (static_cast<std::size_t>(table[i].*kind) != i) {
            return false;
        }
    }
    return rows == static_cast<std::size_t>(Kind::count);
}

#pragma once
// One sort for every order the table needs: of indexes into the caller's
// records, by the caller's rule. Sorting indexes rather than records moves
// no record, and one function instead of a std::sort per record type keeps
// the program small (each instantiation cost about 1 KiB).

#include <cstddef>
#include <vector>

// `before(context, a, b)`: record a comes strictly before record b. Not a
// stable sort: a rule that must keep an order breaks its ties itself.
using IndexBefore = bool (*)(const void* context, std::size_t a, std::size_t b);

void SortIndexes(std::vector<std::size_t>& order, IndexBefore before, const void* context);

// 0, 1, ..., count - 1.
std::vector<std::size_t> Indexes(std::size_t count);

// A stable sort for the short lists of one method (its loops, its loop constants) sorted once
// per method: std::stable_sort asks the heap for a buffer at every call, even for two elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mivo::compiler {

// Longer lists go to std::stable_sort: the insertion sort below is quadratic.
constexpr std::ptrdiff_t kSmallSortLength = 32;

// Sorts [first, last) by before (a strict order), keeping equal elements in their order.
template <typename Iterator, typename Before>
void SmallStableSort(Iterator first, Iterator last, Before before) {
  if (last - first > kSmallSortLength) {
    std::stable_sort(first, last, before);
    return;
  }
  if (first == last) return;
  for (Iterator i = first + 1; i != last; ++i) {
    auto moving = std::move(*i);
    Iterator j = i;
    for (; j != first && before(moving, *(j - 1)); --j) *j = std::move(*(j - 1));
    *j = std::move(moving);
  }
}

}  // namespace mivo::compiler

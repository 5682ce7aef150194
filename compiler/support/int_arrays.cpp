#include "compiler/support/int_arrays.h"

#include <algorithm>

namespace mivo::compiler {

void GrowCapacity(std::vector<int32_t>& a, size_t needed, size_t initial) {
  size_t capacity = a.empty() ? initial : a.size();
  while (capacity <= needed) capacity *= 2;
  a.resize(capacity, 0);
}

void ClearOrAllocate(std::vector<int32_t>& a, size_t n) {
  if (a.size() < n) {
    a.assign(n, 0);
    return;
  }
  std::fill(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), 0);
}

}  // namespace mivo::compiler

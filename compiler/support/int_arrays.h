// Growth rules for the int tables of the code writers and the map builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo::compiler {

// Makes `a` hold at least `needed` elements. An array already that long is left alone;
// otherwise the capacity starts at its length (`initial` when empty) and doubles while it is
// not above `needed`, so a grown array is always longer than asked. Elements are kept and the
// new ones are 0. `initial` must be positive. Inline for the common case, an array long enough.
void GrowCapacity(std::vector<int32_t>& a, size_t needed, size_t initial);
inline void EnsureCapacity(std::vector<int32_t>& a, size_t needed, size_t initial) {
  if (!a.empty() && a.size() >= needed) return;
  GrowCapacity(a, needed, initial);
}

// The first n elements of `a` become 0, growing it to exactly n when it is shorter.
void ClearOrAllocate(std::vector<int32_t>& a, size_t n);

}  // namespace mivo::compiler

// The run-time routines behind link-table entries that compiled code may call past the entry
// ("LDR pc, [pc, #-4]; .word routine" in the running image): {entry, routine} pairs sorted by
// entry (image::device::DirectRoutines builds them). Both the in-memory code buffer and the
// stored-image loader aim calls with them, so both roads reach a routine alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/arm/arm_encoding.h"

namespace mivo::compiler {

using DirectRoutineTable = std::vector<std::pair<uint32_t, uint32_t>>;

// The routine behind `entry`, 0 when the table (or no table) names none.
inline uint32_t RoutineBehind(const DirectRoutineTable* table, uint32_t entry) {
  if (table == nullptr) return 0;
  auto found = std::lower_bound(table->begin(), table->end(), std::make_pair(entry, 0u));
  return found != table->end() && found->first == entry ? found->second : 0;
}

// Where a branch at `from` meant for `target` goes with one B/BL: the routine behind the entry
// when it is in reach, else target itself when in reach; 0 when neither is.
inline uint32_t NearestCallTarget(const DirectRoutineTable* table, uint32_t from, uint32_t target) {
  const uint32_t routine = RoutineBehind(table, target);
  if (routine != 0 && arm::BranchReaches(from, routine)) return routine;
  return arm::BranchReaches(from, target) ? target : 0;
}

}  // namespace mivo::compiler

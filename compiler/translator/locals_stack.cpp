// Stores into locals.
#include <algorithm>

#include "compiler/translator/division_magic.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

// Pops the top one or two stack slots into local n (and n + 1 for a wide type), then replaces what
// was known about the local with what is known about the value.
Status Translator::StoreLocal(int type, int n) {
  int words = IsWide(type) ? 2 : 1;
  int base = depth_ - words;
  for (int w = 0; w < words; ++w) {
    const Slot& s = slots_[static_cast<size_t>(base + w)];
    if (s.kind == kInLocal && s.value == n + w) continue;  // stored into itself
    // Both words go through this before either is written: with the pair in locals 1 and 2 stored
    // to 2 and 3, writing local 2 first would destroy the high word still to be read.
    COMPILER_TRY(MaterialiseReferents(n + w));
  }
  for (int w = 0; w < words; ++w) {
    int slot = base + w;
    const Slot& s = slots_[static_cast<size_t>(slot)];
    if (s.kind == kInLocal && s.value == n + w) continue;
    Location loc = plan_.Local(n + w);
    if (loc.in_register()) {
      COMPILER_TRY(LoadInto(loc.reg, slot));
    } else {
      int reg = 0;
      COMPILER_TRY(Register(slot, &reg));
      COMPILER_TRY(StoreHome(reg, loc));
    }
  }
  const uint8_t is_reference = type == kSlotReference;
  // Only a change of kind makes the map stale: an int stored over an int leaves it current. A wide
  // value's second word is never a reference.
  if (local_refs_[static_cast<size_t>(n)] != is_reference || (words == 2 && local_refs_[static_cast<size_t>(n + 1)])) {
    local_refs_[static_cast<size_t>(n)] = is_reference;
    if (words == 2) local_refs_[static_cast<size_t>(n + 1)] = 0;
    locals_map_stale_ = true;
  }
  if (filling_.tag != 0 && slots_[static_cast<size_t>(base)].tag == filling_.tag) FilledInto(n);
  // The stored value's facts become the local's: known non-null, known length.
  const bool non_null = type == kSlotReference && KnownNonNull(base);
  const int32_t length = type == kSlotReference ? KnownLength(base) : -1;
  // With a single store and no argument value from entry, the fact is kept for the local as a
  // whole.
  if (n >= static_cast<int>(method_->arg_types.size()) && static_cast<size_t>(n) < scan_.stores.size() &&
      scan_.stores[static_cast<size_t>(n)] == 1) {
    if (non_null) always_[static_cast<size_t>(n)].non_null = true;
    if (length >= 0) always_[static_cast<size_t>(n)].length = length;
  }
  // Old facts go before the new ones are noted under the same tag, and after the slot's own were
  // read.
  for (int w = 0; w < words; ++w) ForgetLocal(n + w);
  if (non_null) NoteNonNull(LocalTag(n));
  // A full list just leaves the length unrecorded.
  if (length >= 0 && known_lengths_.size() < kFactListLength) known_lengths_.push_back({LocalTag(n), length});
  depth_ = base;
  return Status::Ok();
}

}  // namespace mivo::compiler

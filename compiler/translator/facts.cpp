// The fact lists: references known non-null, bounds already checked, lengths of arrays in locals,
// indexes kept in bounds by a counted loop.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

int32_t Translator::KnownLength(int slot) const { return stack_[slot].length; }

void Translator::NoteNonNull(int64_t tag) {
  if (tag == 0 || null_checked_.size() >= kFactListLength) return;
  if (std::find(null_checked_.begin(), null_checked_.end(), tag) == null_checked_.end()) null_checked_.push_back(tag);
}

void Translator::NoteChecked(int slot) {
  Slot& s = stack_[slot];
  s.non_null = true;
  NoteNonNull(s.tag);
}

void Translator::EnterCheckedLocals(uint64_t locals) {
  for (; locals != 0; locals &= locals - 1) NoteNonNull(LocalTag(__builtin_ctzll(locals)));
}

void Translator::ForgetLocal(int n) {
  auto names = [n](int64_t tag) { return NamesLocal(tag, n); };
  EraseIf(null_checked_, names);
  EraseIf(bounds_checked_, [&](const auto& pair) { return names(pair.first) || names(pair.second); });
  EraseIf(known_lengths_, [&](const auto& entry) { return names(entry.first); });
  EraseIf(casts_known_, [&](const auto& entry) { return names(entry.first); });
  for (int i = 0; i < stack_.depth(); ++i) {
    Slot& s = stack_[i];
    if (names(s.tag)) s.tag = 0;
  }
}

// A reference field at `offset` of some object changes. Values read from it earlier keep their
// facts but lose their tag: it no longer names what the field holds.
void Translator::ForgetField(int32_t offset) {
  auto names = [offset](int64_t tag) { return IsFieldTag(tag) && (tag >> 16) == offset; };
  EraseIf(null_checked_, names);
  EraseIf(bounds_checked_, [&](const auto& pair) { return names(pair.first); });
  for (int i = 0; i < stack_.depth(); ++i) {
    Slot& s = stack_[i];
    if (s.type == kSlotReference && names(s.tag)) s.tag = 0;
  }
}

// True when the pair was checked before; otherwise it is entered (its check follows).
bool Translator::BoundsKnown(int64_t array_tag, int64_t index_tag) {
  if (array_tag == 0 || index_tag == 0) return false;
  std::pair<int64_t, int64_t> pair{array_tag, index_tag};
  if (std::find(bounds_checked_.begin(), bounds_checked_.end(), pair) != bounds_checked_.end()) return true;
  if (bounds_checked_.size() < kFactListLength) bounds_checked_.push_back(pair);
  return false;
}

bool Translator::IndexInLoopBounds(int array_slot, int index_slot) const {
  const int64_t index_tag = stack_[index_slot].tag;
  const int64_t array_tag = stack_[array_slot].tag;
  if (!IsLocalTag(index_tag)) return false;
  const int n = static_cast<int>(index_tag - 1);
  for (const LoopRange& r : loop_ranges_) {
    if (r.local != n || start_pc_ < r.body || start_pc_ >= r.inc || r.lo < 0) continue;
    if (r.array >= 0 ? array_tag == LocalTag(r.array) : KnownLength(array_slot) > r.hi) return true;
  }
  return false;
}

}  // namespace mivo::compiler

// tableswitch and lookupswitch: jump tables and binary searches of the keys.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

using namespace arm;

namespace {

// The most a lookupswitch key placed by a comparison emits: the subtraction (two words and a
// literal), its BEQ and a split's BGT.
constexpr uint32_t kLookupKeyBytes = 24;
// A jump-table run's words besides its branch words: the bound's comparison (two words and a
// literal), the ADD into pc, the branch past the run and the count-down.
constexpr uint32_t kRunOverheadBytes = 28;
// A placement's closing branch to the default, with a word to spare.
constexpr uint32_t kLookupEndBytes = 8;

// The most a jump table of `entries` branch words emits in all its runs.
uint32_t JumpTableBytes(uint64_t entries) {
  const uint64_t runs = (entries + kJumpTableRun - 1) / kJumpTableRun;
  return static_cast<uint32_t>(4 * entries + kRunOverheadBytes * runs);
}

}  // namespace

// The switch family's own steps.
struct SwitchFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  // A switch that closes a loop checks for a yield first.
  Status SwitchYieldCheck(const loader::SwitchTable& table);
  // lookupswitch: keys [first, first + count) of switch_keys_ searched, or a jump table where
  // they are dense.
  Status PlaceLookup(int first, int count, int32_t previous, int r);
  // targets: range + 1 offsets from the switch's pc, in the translator's kept switch_offsets_.
  Status JumpTable(int key, uint32_t range, const int32_t* targets, uint32_t default_target);
  // Before the comparison of a key: the switch's code still to come from it on.
  void PlacingKey() { t.switch_code_left_ = kLookupKeyBytes * keys_left-- + kLookupEndBytes; }

  // Keys of the lookupswitch not yet placed.
  uint32_t keys_left = 0;
};

// A switch with a target at or before itself closes a loop (javac and ecj make none; other
// class-file tools can): it checks for a yield like any backward branch, its key still stacked.
Status SwitchFamily::SwitchYieldCheck(const loader::SwitchTable& table) {
  bool backward = table.default_offset() <= 0;
  for (uint32_t i = 0; i < table.count() && !backward; ++i) backward = table.offset(i) <= 0;
  return backward ? t.BackwardYieldCheck() : Status::Ok();
}

Status Translator::TableSwitch(const loader::SwitchTable& table) {
  COMPILER_TRY(SwitchFamily(*this).SwitchYieldCheck(table));
  uint32_t default_pc = static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + table.default_offset());
  int32_t low = table.low();
  uint32_t count = table.count();
  COMPILER_TRY(Canonicalise(stack_.depth() - 1, 1));
  int key = 0;
  COMPILER_TRY(Register(stack_.depth() - 1, &key));
  stack_.Pop();
  // A piece the index's move switches to holds the table as well.
  switch_code_left_ = JumpTableBytes(count);
  int t = key;
  // The index goes to a register of its own when it is moved or counted down (the key may be a
  // local's register).
  if (low != 0 || count > kJumpTableRun) {
    t = key == r2 ? r3 : r2;
    if (t == key || (HeldRegisters(stack_.depth()) & (1u << t))) {
      if (lr_flag_) return RetryWithout(Retry::kLrTaken);
      t = lr;
    }
    COMPILER_TRY(emitter_.AddConstant(t, key, 0u - static_cast<uint32_t>(low)));
  }
  // The offsets go to the list kept from switch to switch: no list is made per switch.
  switch_offsets_.resize(count);
  for (uint32_t i = 0; i < count; ++i) switch_offsets_[i] = table.offset(i);
  switch_code_left_ = 0;  // the table counts its runs itself
  return SwitchFamily(*this).JumpTable(t, count - 1, switch_offsets_.data(), default_pc);
}

// key holds an index into the table of `range + 1` targets (offsets from the switch's pc). A table
// is laid out in runs of at most kJumpTableRun branch words, each inside one piece of code (a
// piece never crosses a code page); t counts down by a run between runs, so it must be a
// register of its own when there is more than one.
Status SwitchFamily::JumpTable(int key, uint32_t range, const int32_t* targets, uint32_t default_pc) {
  const uint64_t count = uint64_t{range} + 1;
  const uint32_t after_table = t.switch_code_left_;
  for (uint64_t first = 0; first < count; first += kJumpTableRun) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kJumpTableRun, count - first));
    const bool last = first + n == count;
    // This run and the ones after it, in the piece making its room may switch to.
    t.switch_code_left_ = after_table + JumpTableBytes(count - first);
    // The bound before the room is made: a bound that is no immediate comes from the literal
    // pool, which must not be placed inside the run (its words are found by position).
    COMPILER_TRY(t.emitter_.CompareConstant(key, n - 1, kNoRegister));
    COMPILER_TRY(t.emitter_.EnsureRoom(4 * n + 16));
    COMPILER_TRY(t.emitter_.Emit(Word(kLs, kAdd, pc, pc, ShiftedByConstant(key, kLsl, 2))));
    if (last) {
      COMPILER_TRY(t.BranchToFrame(kAl, default_pc));
    } else {
      uint32_t next_run = t.emitter_.position() + 4 + 4 * n, ignored = 0;
      COMPILER_TRY(t.emitter_.Branch(kAl, false, next_run, &ignored));
    }
    for (uint64_t i = first; i < first + n; ++i) {
      COMPILER_TRY(t.BranchToFrame(kAl, static_cast<uint32_t>(static_cast<int32_t>(t.start_pc_) + targets[i])));
    }
    if (!last) COMPILER_TRY(t.emitter_.OpImmediate(kSub, key, key, kJumpTableRun));
  }
  t.switch_code_left_ = after_table;
  return t.emitter_.FlushPoolAfterJump();
}

Status Translator::LookupSwitch(const loader::SwitchTable& table) {
  COMPILER_TRY(SwitchFamily(*this).SwitchYieldCheck(table));
  switch_default_ = static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + table.default_offset());
  int32_t n = static_cast<int32_t>(table.count());
  switch_keys_.clear();
  switch_offsets_.clear();
  for (uint32_t i = 0; i < table.count(); ++i) {
    switch_keys_.push_back(table.key(i));
    switch_offsets_.push_back(table.offset(i));
  }
  COMPILER_TRY(Canonicalise(stack_.depth() - 1, 1));
  int key = 0;
  COMPILER_TRY(Register(stack_.depth() - 1, &key));
  stack_.Pop();
  // A piece the key's move switches to holds the search as well.
  switch_code_left_ = kLookupKeyBytes * static_cast<uint32_t>(n) + kLookupEndBytes;
  // The running value is consumed by subtractions: it must be a register of its own.
  int r = key;
  if (key != r2 && key != r3 && key != lr) {
    uint32_t held = HeldRegisters(stack_.depth());
    r = !(held & (1u << r2)) ? r2 : !(held & (1u << r3)) ? r3 : lr;
    if (r == lr && lr_flag_) return RetryWithout(Retry::kLrTaken);
    COMPILER_TRY(emitter_.Move(r, key));
  }
  temp_registers_ |= 1u << r;
  if (n == 0) {
    switch_code_left_ = 0;
    COMPILER_TRY(BranchToFrame(kAl, switch_default_));
    return emitter_.FlushPoolAfterJump();
  }
  SwitchFamily family(*this);
  family.keys_left = static_cast<uint32_t>(n);
  Status placed = family.PlaceLookup(0, n, 0, r);
  switch_code_left_ = 0;
  return placed;
}

// Places keys [first, first + count) with the running value r = key - previous; every placement
// ends with the branch to the default.
Status SwitchFamily::PlaceLookup(int first, int count, int32_t previous, int r) {
  const std::vector<int32_t>& keys = t.switch_keys_;
  int last = first + count - 1;
  auto target_of = [&](int i) {
    return static_cast<uint32_t>(static_cast<int32_t>(t.start_pc_) + t.switch_offsets_[static_cast<size_t>(i)]);
  };
  // r := key - keys[i], flags as the comparison of key with keys[i].
  auto subtract = [&](int i) -> Status {
    uint32_t diff = static_cast<uint32_t>(keys[static_cast<size_t>(i)]) - static_cast<uint32_t>(previous);
    previous = keys[static_cast<size_t>(i)];
    COMPILER_TRY(t.emitter_.EnsureRoom(16));
    if (IsImmediate(diff)) return t.emitter_.OpImmediate(WithFlags(kSub), r, r, diff);
    if (IsImmediate(0u - diff)) return t.emitter_.OpImmediate(WithFlags(kAdd), r, r, 0u - diff);
    COMPILER_TRY(t.emitter_.LoadConstant(ip, diff));
    return t.emitter_.Op(WithFlags(kSub), r, r, RegisterOperand(ip));
  };
  auto compare = [&](int i) -> Status {
    PlacingKey();
    COMPILER_TRY(subtract(i));
    return t.BranchToFrame(kEq, target_of(i));
  };
  int64_t span = int64_t{keys[static_cast<size_t>(last)]} - keys[static_cast<size_t>(first)];
  bool overflows = span >= 0x7FFFFFFF;
  if (count < 5 || overflows) {
    for (int i = first; i <= last; ++i) COMPILER_TRY(compare(i));
    COMPILER_TRY(t.BranchToFrame(kAl, t.switch_default_));
    return t.emitter_.FlushPoolAfterJump();
  }
  if (span == count - 1) {
    COMPILER_TRY(subtract(first));
    keys_left -= static_cast<uint32_t>(count);
    t.switch_code_left_ = kLookupKeyBytes * keys_left + kLookupEndBytes;
    return JumpTable(r, static_cast<uint32_t>(count - 1), t.switch_offsets_.data() + first, t.switch_default_);
  }
  // A split key: from the middle towards the end of its run of neighbouring values.
  int i = (first + last) / 2;
  bool run_to_end = int64_t{keys[static_cast<size_t>(last)]} - keys[static_cast<size_t>(i)] == last - i;
  int step = run_to_end ? -1 : 1;
  while (i + step >= first && i + step <= last &&
         int64_t{keys[static_cast<size_t>(i + step)]} == int64_t{keys[static_cast<size_t>(i)]} + step) {
    i += step;
  }
  COMPILER_TRY(compare(i));
  int32_t split = keys[static_cast<size_t>(i)];
  if (i == first) return PlaceLookup(first + 1, count - 1, split, r);
  if (i == last) return PlaceLookup(first, count - 1, split, r);
  // A page flush while the lower half is placed may settle the label: it is open till bound.
  uint32_t above = 0;
  COMPILER_TRY(t.emitter_.Branch(kGt, false, &above));
  t.open_labels_.push_back(&above);
  Status lower = PlaceLookup(first, i - first, split, r);
  uint32_t bound = 0;
  if (lower.ok()) lower = t.BindLabel(&above, &bound);
  t.open_labels_.pop_back();
  COMPILER_TRY(lower);
  return PlaceLookup(i + 1, last - i, split, r);
}

}  // namespace mivo::compiler

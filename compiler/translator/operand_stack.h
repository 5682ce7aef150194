// The translator's virtual operand stack: one slot per stack word, each recording where its value
// is (still in a local, a constant, in its home or in a scratch register) and what is known of it.
//
// Invariants: only the writers below change the depth (Push, Pop, Drop, ReplaceTop, TruncateTo,
// and Start and Clear between methods), so a family of instructions cannot leave it out of step
// by hand; slots at and above depth() are dead and read by no one. depth_before() is the depth
// when the current instruction began (or when it last gave its popped operands' registers back,
// ReleasePopped): while it runs, the scratch registers of the slots it popped stay taken, so a
// result never lands in an operand it still has to read. In the test build the instruction loop
// checks every instruction's change of depth against the words it takes and leaves
// (stack_effects.h).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo::compiler {

// Slot type codes: the first word of a value gives its type; the second word of a long or a
// double has its own code.
constexpr int kSlotReference = 2;
constexpr int kSlotDoubleHigh = 3;
constexpr int kSlotFloat = 6;
constexpr int kSlotDouble = 7;
constexpr int kSlotInt = 10;
constexpr int kSlotLong = 11;
constexpr int kSlotLongHigh = 15;

// Where a slot's value is (StackSlot::kind; value says which local, constant or register).
enum SlotKind { kInLocal = 5, kConstant = 6, kObjectConstant = 7, kInHome = 8, kInScratch = 9 };

struct StackSlot {
  int kind = kInHome;
  int32_t value = 0;
  int type = kSlotInt;
  // Facts: a reference known not to be null; an array's known length (-1 unknown); the
  // origin tag (0 none; the tags in instruction_support.h).
  bool non_null = false;
  // An int known to lie in [0, at_most] (-1 unknown): x & c for a constant 0 <= c <= 0x7FFF.
  // As an index it needs no bounds check against an array known to be longer than at_most.
  // (16 bits in the padding: a slot of 32 bytes is copied and cleared without a call.)
  int16_t at_most = -1;
  int32_t length = -1;
  int64_t tag = 0;
};
static_assert(sizeof(StackSlot) == 32);

class OperandStack {
 public:
  // Empty, with room for `capacity` slots; the storage is kept from method to method.
  void Start(size_t capacity) {
    slots_.assign(capacity, StackSlot());
    depth_ = depth_before_ = 0;
  }
  void Clear() {
    slots_.clear();
    depth_ = depth_before_ = 0;
  }

  int depth() const { return depth_; }
  int depth_before() const { return depth_before_; }
  // Slot k from the bottom (0 is the deepest).
  StackSlot& operator[](int k) { return slots_[static_cast<size_t>(k)]; }
  const StackSlot& operator[](int k) const { return slots_[static_cast<size_t>(k)]; }
  // Slot k from the top (0 is the top).
  StackSlot& Peek(int k) { return (*this)[depth_ - 1 - k]; }
  const StackSlot& Peek(int k) const { return (*this)[depth_ - 1 - k]; }

  // Inline: the loads of locals and constants push for most instructions.
  [[gnu::always_inline]] void Push(int kind, int32_t value, int type) {
    StackSlot& s = Above();
    s = StackSlot();
    s.kind = kind;
    s.value = value;
    s.type = type;
    ++depth_;
  }
  [[gnu::always_inline]] void PushConstant(int type, uint32_t value) {
    Push(kConstant, static_cast<int32_t>(value), type);
  }
  [[gnu::always_inline]] void PushScratch(int reg, int type) { Push(kInScratch, reg, type); }
  // A copy of a slot, its facts and tag with it.
  void Push(const StackSlot& slot) {
    Above() = slot;
    ++depth_;
  }
  void Pop() { Drop(1); }
  void Drop(int n) {
    assert(n >= 0 && n <= depth_);
    depth_ -= n;
  }
  // The top n slots give way to one (an operation's result made from them).
  void ReplaceTop(int n, const StackSlot& slot) {
    Drop(n);
    Push(slot);
  }
  // Everything from slot `base` up is gone (a call's arguments, an access's operands).
  void TruncateTo(int base) {
    assert(base >= 0 && base <= depth_);
    depth_ = base;
  }
  // The slots popped so far give their scratch registers back.
  void ReleasePopped() { depth_before_ = depth_; }

 private:
  StackSlot& Above() {
    assert(static_cast<size_t>(depth_) < slots_.size());
    return slots_[static_cast<size_t>(depth_)];
  }

  std::vector<StackSlot> slots_;
  int depth_ = 0;
  int depth_before_ = 0;
};

}  // namespace mivo::compiler

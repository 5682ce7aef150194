// What the files of the bytecode families share: slot-type helpers, the origin tags of the fact
// lists, the limits of the groups they build, the locals' types and the arithmetic routines by
// opcode.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

inline bool IsWide(int type) { return type == kSlotLong || type == kSlotDouble; }
// The stack words of a value of a slot type (0: none, a void result).
inline int SlotWords(int type) { return type == 0 ? 0 : IsWide(type) ? 2 : 1; }
inline int HighOf(int type) { return type == kSlotLong ? kSlotLongHigh : kSlotDoubleHigh; }
inline bool PowerOfTwo(uint32_t c) { return c != 0 && (c & (c - 1)) == 0; }
inline unsigned Log2(uint32_t c) { return static_cast<unsigned>(__builtin_ctz(c)); }
inline arm::Opcode WithFlags(arm::Opcode op) { return static_cast<arm::Opcode>(op | arm::kSetFlagsBit); }

// Origin tags of the fact lists. The low 16 bits name a local (n + 1) or none (0); above them:
//   n + 1                    the value of local n
//   (f << 16) + n + 1        a reference read from the field at byte offset f of the object in
//                            local n (a field tag)
//   (c << 16) + n + 1        an int that is local n plus c
//   kTagConstant + (c << 16) the int constant c (an array index)
// A reference tag above 0xFFFF is a field tag; an int tag never is looked at as one.
constexpr int64_t kTagConstant = int64_t{1} << 48;
// A new array an initialiser fills: kTagNewArray + (n << 16) for the method's n-th such array;
// it names no local and is no field tag.
constexpr int64_t kTagNewArray = int64_t{2} << 48;
constexpr int32_t kMostFilledElements = 32;
constexpr size_t kFactListLength = 16;
// Branch words of one run of a switch's jump table: 4 KB, so a run and its few instructions fit
// in a piece of code (a piece never crosses an 8 KB code page).
constexpr uint32_t kJumpTableRun = 1024;
// A guessed interface call: the class test (5 words and a literal), two branches, the null
// check, the inline interface lookup with its call (VirtualCall: at most 14 words and a
// literal) and the direct call, with room to spare.
constexpr uint32_t kGuessedCallBytes = 128;
inline int64_t LocalTag(int n) { return n + 1; }
inline bool IsLocalTag(int64_t tag) { return tag > 0 && tag <= 0xFFFF; }
inline bool NamesLocal(int64_t tag, int n) { return tag != 0 && (tag & 0xFFFF) == n + 1; }
inline bool IsFieldTag(int64_t tag) { return tag > 0xFFFF && tag < kTagConstant; }
inline int64_t OffsetTag(int32_t c, int64_t local_tag) { return int64_t{c} * 0x10000 + local_tag; }
inline bool Fits16(int64_t c) { return c >= -0x8000 && c <= 0x7FFF; }

// Drops the entries of a fact list that pred names, keeping the others in their order. Most
// calls drop none: they then make no call (vector::erase calls out of line even for none).
template <typename T, typename Pred>
inline void EraseIf(std::vector<T>& list, Pred pred) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!pred(list[i])) list[kept++] = list[i];
  }
  while (list.size() > kept) list.pop_back();
}

// Slot type by the opcode family's position (i, l, f, d, a).
constexpr int kFamilyType[] = {kSlotInt, kSlotLong, kSlotFloat, kSlotDouble, kSlotReference};

// The slot type of the local a load or a store (xload, xload_<n>, xstore, xstore_<n>) reads or
// writes, by opcode: the loads index it on their fast path.
struct LocalTypes {
  int8_t of[256];
  constexpr LocalTypes() : of() {
    for (int i = 0; i < 5; ++i) {
      of[kOp_iload + i] = static_cast<int8_t>(kFamilyType[i]);
      of[kOp_istore + i] = static_cast<int8_t>(kFamilyType[i]);
      for (int n = 0; n < 4; ++n) {
        of[kOp_iload_0 + 4 * i + n] = static_cast<int8_t>(kFamilyType[i]);
        of[kOp_istore_0 + 4 * i + n] = static_cast<int8_t>(kFamilyType[i]);
      }
    }
  }
};
inline constexpr LocalTypes kLocalTypes;

// The arithmetic routine of a long, float or double instruction, its argument words and the
// slot type of its result.
struct RoutineCall {
  int8_t routine = -1;  // an ArithRoutine; -1 for an instruction no routine serves
  uint8_t words = 0;
  uint8_t result = 0;
};
struct RoutineCalls {
  RoutineCall of[256];
  constexpr RoutineCalls() : of() {
    struct Row {
      int op;
      ArithRoutine routine;
      int words, result;
    };
    constexpr Row kRows[] = {
        {kOp_ladd, kLongAdd, 4, kSlotLong},        {kOp_lsub, kLongSub, 4, kSlotLong},
        {kOp_lmul, kLongMul, 4, kSlotLong},        {kOp_ldiv, kLongDiv, 4, kSlotLong},
        {kOp_lrem, kLongRem, 4, kSlotLong},        {kOp_land, kLongAnd, 4, kSlotLong},
        {kOp_lor, kLongOr, 4, kSlotLong},          {kOp_lxor, kLongXor, 4, kSlotLong},
        {kOp_lneg, kLongNeg, 2, kSlotLong},        {kOp_lshl, kLongShl, 3, kSlotLong},
        {kOp_lshr, kLongShr, 3, kSlotLong},        {kOp_lushr, kLongUshr, 3, kSlotLong},
        {kOp_fadd, kFloatAdd, 2, kSlotFloat},      {kOp_fsub, kFloatSub, 2, kSlotFloat},
        {kOp_fmul, kFloatMul, 2, kSlotFloat},      {kOp_fdiv, kFloatDiv, 2, kSlotFloat},
        {kOp_frem, kFloatRem, 2, kSlotFloat},      {kOp_fneg, kFloatNeg, 1, kSlotFloat},
        {kOp_dadd, kDoubleAdd, 4, kSlotDouble},    {kOp_dsub, kDoubleSub, 4, kSlotDouble},
        {kOp_dmul, kDoubleMul, 4, kSlotDouble},    {kOp_ddiv, kDoubleDiv, 4, kSlotDouble},
        {kOp_drem, kDoubleRem, 4, kSlotDouble},    {kOp_dneg, kDoubleNeg, 2, kSlotDouble},
        {kOp_i2f, kIntToFloat, 1, kSlotFloat},     {kOp_i2d, kIntToDouble, 1, kSlotDouble},
        {kOp_l2f, kLongToFloat, 2, kSlotFloat},    {kOp_l2d, kLongToDouble, 2, kSlotDouble},
        {kOp_f2i, kFloatToInt, 1, kSlotInt},       {kOp_f2l, kFloatToLong, 1, kSlotLong},
        {kOp_f2d, kFloatToDouble, 1, kSlotDouble}, {kOp_d2i, kDoubleToInt, 2, kSlotInt},
        {kOp_d2l, kDoubleToLong, 2, kSlotLong},    {kOp_d2f, kDoubleToFloat, 2, kSlotFloat},
        {kOp_lcmp, kLongCmp, 4, kSlotInt},         {kOp_fcmpl, kFloatCmpL, 2, kSlotInt},
        {kOp_fcmpg, kFloatCmpG, 2, kSlotInt},      {kOp_dcmpl, kDoubleCmpL, 4, kSlotInt},
        {kOp_dcmpg, kDoubleCmpG, 4, kSlotInt},
    };
    for (const Row& r : kRows) {
      of[r.op] = {static_cast<int8_t>(r.routine), static_cast<uint8_t>(r.words), static_cast<uint8_t>(r.result)};
    }
  }
};
inline constexpr RoutineCalls kRoutineCalls;

// The base of a family's own steps: each family file keeps the helpers no other file calls in
// a struct of its own (a friend of Translator, which names each), so that translator.h holds
// only the shared state and what the families call of each other. The steps work on the
// translator being run through `t`; a family's entry makes one for the call, e.g.
// `LongFloatFamily(*this).LongInline(op)`. It holds nothing else, so making one costs nothing.
struct FamilySteps {
  using Slot = StackSlot;

  explicit FamilySteps(Translator& translator) : t(translator) {}
  Translator& t;
};

// After a call or a yield: any field may have changed. Inline in the calls, which follow it
// with more work (a call and a return cost more than its few list entries and slots).
[[gnu::always_inline]] inline void Translator::ForgetFieldFacts() {
  EraseIf(null_checked_, [](int64_t tag) { return IsFieldTag(tag); });
  EraseIf(bounds_checked_, [](const auto& pair) { return IsFieldTag(pair.first); });
  for (int i = 0; i < stack_.depth(); ++i) {
    Slot& s = stack_[i];
    if (s.type == kSlotReference && IsFieldTag(s.tag)) s.tag = 0;
  }
}

}  // namespace mivo::compiler

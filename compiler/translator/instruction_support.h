// What the files of the bytecode families share: slot-type helpers, the origin tags of the fact
// lists, the limits of the groups they build and the arithmetic routines by opcode.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/translator.h"

namespace mivo::compiler {

inline bool IsWide(int type) { return type == kSlotLong || type == kSlotDouble; }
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

// The arithmetic routines of the long, float and double forms of iadd..lxor (by opcode).
inline int RoutineOf(int op) {
  switch (op) {
    case 0x61: return kLongAdd;   case 0x62: return kFloatAdd;  case 0x63: return kDoubleAdd;
    case 0x65: return kLongSub;   case 0x66: return kFloatSub;  case 0x67: return kDoubleSub;
    case 0x69: return kLongMul;   case 0x6A: return kFloatMul;  case 0x6B: return kDoubleMul;
    case 0x6D: return kLongDiv;   case 0x6E: return kFloatDiv;  case 0x6F: return kDoubleDiv;
    case 0x71: return kLongRem;   case 0x72: return kFloatRem;  case 0x73: return kDoubleRem;
    case 0x75: return kLongNeg;   case 0x76: return kFloatNeg;  case 0x77: return kDoubleNeg;
    case 0x79: return kLongShl;   case 0x7B: return kLongShr;   case 0x7D: return kLongUshr;
    case 0x7F: return kLongAnd;   case 0x81: return kLongOr;    case 0x83: return kLongXor;
    case 0x86: return kIntToFloat;    case 0x87: return kIntToDouble;
    case 0x89: return kLongToFloat;   case 0x8A: return kLongToDouble;
    case 0x8B: return kFloatToInt;    case 0x8C: return kFloatToLong;   case 0x8D: return kFloatToDouble;
    case 0x8E: return kDoubleToInt;   case 0x8F: return kDoubleToLong;  case 0x90: return kDoubleToFloat;
    case 0x94: return kLongCmp;
    case 0x95: return kFloatCmpL;     case 0x96: return kFloatCmpG;
    case 0x97: return kDoubleCmpL;    case 0x98: return kDoubleCmpG;
    default: return -1;
  }
}

// Argument words and result of a routine-backed opcode.
inline void RoutineShape(int op, int* words, int* result) {
  static const struct {
    int first, last, words, result;
  } kShapes[] = {
      {0x61, 0x61, 4, kSlotLong}, {0x65, 0x65, 4, kSlotLong}, {0x69, 0x69, 4, kSlotLong},
      {0x6D, 0x6D, 4, kSlotLong}, {0x71, 0x71, 4, kSlotLong}, {0x7F, 0x7F, 4, kSlotLong},
      {0x81, 0x81, 4, kSlotLong}, {0x83, 0x83, 4, kSlotLong}, {0x75, 0x75, 2, kSlotLong},
      {0x79, 0x79, 3, kSlotLong}, {0x7B, 0x7B, 3, kSlotLong}, {0x7D, 0x7D, 3, kSlotLong},
      {0x62, 0x62, 2, kSlotFloat}, {0x66, 0x66, 2, kSlotFloat}, {0x6A, 0x6A, 2, kSlotFloat},
      {0x6E, 0x6E, 2, kSlotFloat}, {0x72, 0x72, 2, kSlotFloat}, {0x76, 0x76, 1, kSlotFloat},
      {0x63, 0x63, 4, kSlotDouble}, {0x67, 0x67, 4, kSlotDouble}, {0x6B, 0x6B, 4, kSlotDouble},
      {0x6F, 0x6F, 4, kSlotDouble}, {0x73, 0x73, 4, kSlotDouble}, {0x77, 0x77, 2, kSlotDouble},
      {0x86, 0x86, 1, kSlotFloat}, {0x87, 0x87, 1, kSlotDouble}, {0x89, 0x89, 2, kSlotFloat},
      {0x8A, 0x8A, 2, kSlotDouble}, {0x8B, 0x8B, 1, kSlotInt}, {0x8C, 0x8C, 1, kSlotLong},
      {0x8D, 0x8D, 1, kSlotDouble}, {0x8E, 0x8E, 2, kSlotInt}, {0x8F, 0x8F, 2, kSlotLong},
      {0x90, 0x90, 2, kSlotFloat}, {0x94, 0x94, 4, kSlotInt}, {0x95, 0x96, 2, kSlotInt},
      {0x97, 0x98, 4, kSlotInt},
  };
  for (const auto& s : kShapes) {
    if (op >= s.first && op <= s.last) {
      *words = s.words;
      *result = s.result;
      return;
    }
  }
  *words = 0;
  *result = 0;
}

// After a call or a yield: any field may have changed. Inline in the calls, which follow it
// with more work (a call and a return cost more than its few list entries and slots).
[[gnu::always_inline]] inline void Translator::ForgetFieldFacts() {
  EraseIf(null_checked_, [](int64_t tag) { return IsFieldTag(tag); });
  EraseIf(bounds_checked_, [](const auto& pair) { return IsFieldTag(pair.first); });
  for (int i = 0; i < depth_; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.type == kSlotReference && IsFieldTag(s.tag)) s.tag = 0;
  }
}

}  // namespace mivo::compiler

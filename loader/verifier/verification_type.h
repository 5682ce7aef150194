// Verification types: one 32-bit word per local or stack slot.
//
//   0 top (unusable)   1 int (boolean, byte, char, short too)   2 float
//   3 double, first word   4 long, first word   5 null   6 uninitialised this
//   9 long, second word (always directly above a 4)   10 double, second word (above a 3)
//   14 any reference: only ever an expected type, never held in the state
//   even values >= 16: an instance of the class with index (value - 16) / 2 taken as int16
//   odd values >= 17: 16 * pc + 17, the not yet constructed object of the `new` at pc
// Codes 0-6 are also the item tags of stack-map frames. Values 7, 8, 11-13 and 15 are unused.
#pragma once

#include <cstdint>

namespace mivo::loader {

using VerificationType = uint32_t;

constexpr VerificationType kVtTop = 0;
constexpr VerificationType kVtInt = 1;
constexpr VerificationType kVtFloat = 2;
constexpr VerificationType kVtDouble = 3;
constexpr VerificationType kVtLong = 4;
constexpr VerificationType kVtNull = 5;
constexpr VerificationType kVtUninitializedThis = 6;
constexpr VerificationType kVtLong2 = 9;
constexpr VerificationType kVtDouble2 = 10;
constexpr VerificationType kVtAnyReference = 14;
constexpr VerificationType kVtFirstReference = 16;

constexpr bool IsReferenceLike(VerificationType t) { return t >= kVtFirstReference; }
constexpr bool IsClassType(VerificationType t) { return t >= kVtFirstReference && !(t & 1); }
constexpr bool IsUninitializedNew(VerificationType t) { return t >= kVtFirstReference && (t & 1); }
constexpr bool IsSecondWord(VerificationType t) { return t == kVtLong2 || t == kVtDouble2; }
constexpr bool IsFirstWordOfPair(VerificationType t) { return t == kVtLong || t == kVtDouble; }
constexpr VerificationType SecondWordOf(VerificationType first) { return first + 6; }

constexpr VerificationType UninitializedNew(uint32_t pc) { return 16 * pc + 17; }
constexpr uint32_t NewPcOf(VerificationType t) { return (t - 17) / 16; }

constexpr VerificationType ClassType(int32_t class_index) {
  return kVtFirstReference + 2 * uint32_t(uint16_t(class_index));
}
constexpr int32_t ClassIndexOf(VerificationType t) { return int16_t(uint16_t((t - 16) / 2)); }

static_assert(IsClassType(ClassType(-1)) && ClassIndexOf(ClassType(-1)) == -1);
static_assert(ClassIndexOf(ClassType(16)) == 16 && ClassIndexOf(ClassType(-32767)) == -32767);
static_assert(IsUninitializedNew(UninitializedNew(0)) && NewPcOf(UninitializedNew(65535)) == 65535);

}  // namespace mivo::loader

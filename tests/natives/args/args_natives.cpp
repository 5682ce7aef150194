// The natives of the argument-words test program: each checks every argument word it was given.
#include <cstdint>
#include <cstring>

#include "runtime/native/services.h"
#include "records/object.h"
#include "tests/natives/args/native_prototypes.h"

namespace {

using mivo::native::Ref;

// A Ref is a plain 32-bit address, widened through uintptr_t before it becomes a pointer. Nothing
// is checked here, so callers test for 0 first.
template <typename T>
const T* At(uint32_t address) {
  return reinterpret_cast<const T*>(static_cast<uintptr_t>(address));
}

// Widening hi before the shift keeps its bits; the low word comes first in the argument list.
uint64_t Join(uint32_t lo, uint32_t hi) { return uint64_t{hi} << 32 | lo; }

// Comparing bit patterns makes the check exact: 2.5 is 0x4004000000000000, so its words are 0 and
// 0x40040000.
uint64_t DoubleBits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// Bit k set for each argument k that holds what Main passes.
uint64_t Check(int32_t a, uint32_t b_lo, uint32_t b_hi, uint32_t c_lo, uint32_t c_hi, Ref o, int32_t d,
               uint32_t e_lo, uint32_t e_hi, uint32_t f, uint32_t g_lo, uint32_t g_hi, Ref s) {
  uint64_t b = Join(b_lo, b_hi);
  // The order here fixes the bit numbers: a is entry 0 and reports in bit 1, s is entry 8 and
  // reports in bit 9. The tests against 0 come first so that a null reference clears its bit
  // instead of being read.
  bool checks[] = {
      a == 1,
      b == 0x1122334455667788ull,
      Join(c_lo, c_hi) == DoubleBits(2.5),
      o != 0 && At<mivo::ArrayHeader>(o)->length == 1 && *At<int32_t>(o + mivo::kArrayElementsOffset) == 42,
      d == -7,
      Join(e_lo, e_hi) == static_cast<uint64_t>(int64_t{-2}),
      f == 'x',
      Join(g_lo, g_hi) == DoubleBits(-0.125),
      s != 0 && At<mivo::StringObject>(s)->count == 6,
  };
  uint64_t bits = 0;
  for (int k = 0; k < 9; ++k) bits |= uint64_t{checks[k]} << (k + 1);
  // The flags sit above the low 48 bits of b, so the result also shows that a long comes back
  // whole. With all nine right, bits is 0x3FE and the result 0x03FE334455667788. Bit 48 stays
  // clear, free for a receiver flag.
  return bits << 48 | (b & 0xFFFFFFFFFFFFull);
}

uint64_t CheckOrFail(int32_t a, uint32_t b_lo, uint32_t b_hi, uint32_t c_lo, uint32_t c_hi, Ref o, int32_t d,
                     uint32_t e_lo, uint32_t e_hi, uint32_t f, uint32_t g_lo, uint32_t g_hi, Ref s) {
  // An a of 0 asks for the failure path: the exception is left pending, the other words go
  // unchecked and the 0 returned carries no result.
  if (a == 0) {
    Mivo_ThrowNewPending(reinterpret_cast<const uint8_t*>("java/lang/IllegalArgumentException"),
                         reinterpret_cast<const uint8_t*>("a is 0"));
    return 0;
  }
  return Check(a, b_lo, b_hi, c_lo, c_hi, o, d, e_lo, e_hi, f, g_lo, g_hi, s);
}

}  // namespace

extern "C" {

// Nine arguments arrive as thirteen words, each long and double split into two uint32_t. Declared
// as 64-bit parameters, they would be aligned to even registers by the ARM calling convention and
// could leave gaps.
uint64_t Java_nativeargs_Main_plain__IJDLjava_lang_Object_2IJCDLjava_lang_String_2(
    int32_t a, uint32_t b_lo, uint32_t b_hi, uint32_t c_lo, uint32_t c_hi, Ref o, int32_t d, uint32_t e_lo,
    uint32_t e_hi, uint32_t f, uint32_t g_lo, uint32_t g_hi, Ref s) {
  return Check(a, b_lo, b_hi, c_lo, c_hi, o, d, e_lo, e_hi, f, g_lo, g_hi, s);
}

uint64_t Java_nativeargs_Main_pending__IJDLjava_lang_Object_2IJCDLjava_lang_String_2(
    int32_t a, uint32_t b_lo, uint32_t b_hi, uint32_t c_lo, uint32_t c_hi, Ref o, int32_t d, uint32_t e_lo,
    uint32_t e_hi, uint32_t f, uint32_t g_lo, uint32_t g_hi, Ref s) {
  return CheckOrFail(a, b_lo, b_hi, c_lo, c_hi, o, d, e_lo, e_hi, f, g_lo, g_hi, s);
}

uint64_t Java_nativeargs_Main_onNativeStack__IJDLjava_lang_Object_2IJCDLjava_lang_String_2(
    int32_t a, uint32_t b_lo, uint32_t b_hi, uint32_t c_lo, uint32_t c_hi, Ref o, int32_t d, uint32_t e_lo,
    uint32_t e_hi, uint32_t f, uint32_t g_lo, uint32_t g_hi, Ref s) {
  return CheckOrFail(a, b_lo, b_hi, c_lo, c_hi, o, d, e_lo, e_hi, f, g_lo, g_hi, s);
}

// The receiver takes the first word and moves each later one along by one, so the pairs fall at
// other positions than in the static-style signatures above. A full pass gives 0x01FF334455667788.
uint64_t Java_nativeargs_Main_instanceWords__IJDLjava_lang_Object_2IJCD(
    Ref self, int32_t a, uint32_t b_lo, uint32_t b_hi, uint32_t c_lo, uint32_t c_hi, Ref o, int32_t d,
    uint32_t e_lo, uint32_t e_hi, uint32_t f, uint32_t g_lo, uint32_t g_hi) {
  uint64_t receiver = self != 0 ? uint64_t{1} << 48 : 0;
  uint64_t checked = Check(a, b_lo, b_hi, c_lo, c_hi, o, d, e_lo, e_hi, f, g_lo, g_hi, 0);  // bit 9 (s) stays 0
  return receiver | checked;
}

}  // extern "C"

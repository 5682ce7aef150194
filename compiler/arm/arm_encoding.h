// ARM instruction words, built from the forms listed in arm_isa.def. Pure functions over
// 32-bit words: nothing here assumes the host is ARM.
#pragma once

#include <cstdint>

namespace mivo::compiler::arm {

enum Register : int {
  r0 = 0, r1, r2, r3, r4, r5, r6, r7, r8, r9,
  sl = 10,  // the current thread's stack limit
  fp = 11,
  ip = 12,
  sp = 13,
  lr = 14,
  pc = 15,
};
constexpr int kNoRegister = -1;

enum Condition : uint32_t {
#define ARM_CONDITION(name, code) name = code,
#include "compiler/arm/arm_isa.def"
#undef ARM_CONDITION
};

enum Opcode : uint32_t {
#define ARM_OPCODE(name, field) name = field,
#include "compiler/arm/arm_isa.def"
#undef ARM_OPCODE
};

enum Shift : uint32_t {
#define ARM_SHIFT(name, code) name = code,
#include "compiler/arm/arm_isa.def"
#undef ARM_SHIFT
};

enum HalfKind : uint32_t {
#define ARM_HALF_KIND(name, bits) name = bits,
#include "compiler/arm/arm_isa.def"
#undef ARM_HALF_KIND
};

constexpr uint32_t kImmediateBit = 0x20;  // in the opcode field: operand is a rotated immediate
constexpr uint32_t kSetFlagsBit = 0x01;   // in the opcode field: the S forms (SUBS, ADDS)
constexpr uint32_t kAddOffsetBit = 0x08;  // in the opcode field of transfers: offset is added
constexpr uint32_t kRegisterOffsetBit = 0x20;  // in the opcode field of LDR/STR/LDRB/STRB: Rm, shifted
constexpr uint32_t kTransferOffsetLimit = 4095;  // LDR/STR/LDRB/STRB 12-bit offsets
constexpr uint32_t kHalfOffsetLimit = 255;       // LDRH/STRH/LDRSB/LDRSH 8-bit offsets

constexpr uint32_t RotateLeft(uint32_t v, unsigned n) { return n == 0 ? v : (v << n) | (v >> (32 - n)); }
constexpr uint32_t RotateRight(uint32_t v, unsigned n) { return n == 0 ? v : (v >> n) | (v << (32 - n)); }

// The rotated-immediate operand for value (imm8 in bits 0-7, rotation/2 in bits 8-11), the
// smallest rotation winning; -1 when the value has no such form.
constexpr int32_t EncodeImmediate(uint32_t value) {
  for (unsigned i = 0; i < 16; ++i) {
    uint32_t rotated = RotateLeft(value, 2 * i);
    if (rotated < 256) return static_cast<int32_t>((i << 8) | rotated);
  }
  return -1;
}
// Whether value has a rotated-immediate form (EncodeImmediate(value) >= 0), without the search:
// its set bits fit eight bits from an even position, either as they lie or, for a window that
// wraps from bit 31 to bit 0, once turned left by 8 (an even turn keeps the form).
constexpr bool FitsEvenWindow(uint32_t value) {
  return value < 256 || (value >> (__builtin_ctz(value) & ~1u)) < 256;
}
constexpr bool IsImmediate(uint32_t value) {
  return FitsEvenWindow(value) || FitsEvenWindow(RotateLeft(value, 8));
}

// The generic word: condition, opcode field, Rn, Rd, operand (bits 0-11).
constexpr uint32_t Word(Condition cond, uint32_t opcode_field, int rn, int rd, uint32_t operand) {
  return static_cast<uint32_t>(cond) << 28 | (opcode_field & 0xFF) << 20 | static_cast<uint32_t>(rn & 15) << 16 |
         static_cast<uint32_t>(rd & 15) << 12 | (operand & 0xFFF);
}

// Register operands of data processing: Rm, Rm shifted by a constant, Rm shifted by Rs.
constexpr uint32_t RegisterOperand(int rm) { return static_cast<uint32_t>(rm & 15); }
constexpr uint32_t ShiftedByConstant(int rm, Shift shift, unsigned amount) {
  return (amount & 31) << 7 | static_cast<uint32_t>(shift) << 5 | static_cast<uint32_t>(rm & 15);
}
constexpr uint32_t ShiftedByRegister(int rm, Shift shift, int rs) {
  return static_cast<uint32_t>(rs & 15) << 8 | static_cast<uint32_t>(shift) << 5 | 0x10 |
         static_cast<uint32_t>(rm & 15);
}

// Data processing with an immediate that must encode (callers check with EncodeImmediate).
constexpr uint32_t DataImmediate(Condition cond, Opcode op, int rn, int rd, uint32_t value) {
  return Word(cond, op | kImmediateBit, rn, rd, static_cast<uint32_t>(EncodeImmediate(value)));
}

constexpr uint32_t Mul(Condition cond, int rd, int rm, int rs) {
  return static_cast<uint32_t>(cond) << 28 | static_cast<uint32_t>(rd & 15) << 16 |
         static_cast<uint32_t>(rs & 15) << 8 | 0x90 | static_cast<uint32_t>(rm & 15);
}

// SMULL RdLo, RdHi, Rm, Rs: the signed 64-bit product (before ARMv6 RdLo, RdHi and Rm must
// differ).
constexpr uint32_t SignedMultiplyLong(Condition cond, int rd_lo, int rd_hi, int rm, int rs) {
  return static_cast<uint32_t>(cond) << 28 | 0x00C00090u | static_cast<uint32_t>(rd_hi & 15) << 16 |
         static_cast<uint32_t>(rd_lo & 15) << 12 | static_cast<uint32_t>(rs & 15) << 8 |
         static_cast<uint32_t>(rm & 15);
}

// UMULL, UMLAL, SMULL and SMLAL RdLo, RdHi, Rm, Rs: the 64-bit product, unsigned or signed,
// into RdHi:RdLo or added to it (before ARMv6 RdLo, RdHi and Rm must differ).
enum class LongMultiply : uint32_t {
  kUnsigned = 0x00800090u,
  kUnsignedAccumulate = 0x00A00090u,
  kSigned = 0x00C00090u,
  kSignedAccumulate = 0x00E00090u,
};
constexpr uint32_t MultiplyLong(Condition cond, LongMultiply kind, int rd_lo, int rd_hi, int rm, int rs) {
  return static_cast<uint32_t>(cond) << 28 | static_cast<uint32_t>(kind) | static_cast<uint32_t>(rd_hi & 15) << 16 |
         static_cast<uint32_t>(rd_lo & 15) << 12 | static_cast<uint32_t>(rs & 15) << 8 |
         static_cast<uint32_t>(rm & 15);
}

// MLA Rd, Rm, Rs, Rn: Rd := Rm * Rs + Rn (before ARMv6 Rd and Rm must differ).
constexpr uint32_t MultiplyAccumulate(Condition cond, int rd, int rm, int rs, int rn) {
  return static_cast<uint32_t>(cond) << 28 | 0x00200090u | static_cast<uint32_t>(rd & 15) << 16 |
         static_cast<uint32_t>(rn & 15) << 12 | static_cast<uint32_t>(rs & 15) << 8 | static_cast<uint32_t>(rm & 15);
}

// LDR/STR/LDRB/STRB Rd, [Rn, #+-offset], offset 0..4095.
constexpr uint32_t Transfer(Condition cond, Opcode op, int rn, int rd, uint32_t offset, bool add) {
  uint32_t field = add ? (op | kAddOffsetBit) : (op & ~kAddOffsetBit);
  return Word(cond, field, rn, rd, offset & 0xFFF);
}

// LDR/STR/LDRB/STRB Rd, [Rn, Rm, LSL #shift]: the register offset form (bit 25), Rm scaled.
constexpr uint32_t ScaledTransfer(Condition cond, Opcode op, int rn, int rd, int rm, unsigned shift) {
  return Word(cond, op | kAddOffsetBit | kRegisterOffsetBit, rn, rd, (shift & 31) << 7 | static_cast<uint32_t>(rm & 15));
}

// LDRH/STRH/LDRSB/LDRSH Rd, [Rn, #+-offset], offset 0..255 split into two 4-bit halves.
constexpr uint32_t HalfTransfer(Condition cond, bool load, HalfKind kind, int rn, int rd, uint32_t offset,
                                bool add) {
  uint32_t field = load ? kLdrHalf : kStrHalf;
  if (!add) field &= ~kAddOffsetBit;
  return Word(cond, field, rn, rd, (offset & 0xF0) << 4 | kind | (offset & 0xF));
}

// A one-register transfer from its form (Transfer or HalfTransfer with Rn, Rd and offset 0,
// the offset added) and the rest: the same word as Transfer or HalfTransfer would give, for a
// caller that picks the form from a table rather than by a branch per kind.
constexpr uint32_t TransferFromForm(uint32_t form, int rn, int rd, uint32_t offset, bool add) {
  const bool half = (form & 0x0E000000) == 0;  // the halfword forms leave bits 25-27 clear
  uint32_t word = form | static_cast<uint32_t>(rn & 15) << 16 | static_cast<uint32_t>(rd & 15) << 12 |
                  (half ? (offset & 0xF0) << 4 | (offset & 0xF) : offset & 0xFFF);
  return add ? word : word & ~(kAddOffsetBit << 20);
}

// LDM/STM Rn with a register list (bit k = register k).
constexpr uint32_t Multiple(Condition cond, Opcode op, int rn, uint32_t registers) {
  return static_cast<uint32_t>(cond) << 28 | (op & 0xFF) << 20 | static_cast<uint32_t>(rn & 15) << 16 |
         (registers & 0xFFFF);
}

// B or BL from position `from` to `to` (the caller has checked the reach).
constexpr uint32_t Branch(Condition cond, bool link, uint32_t from, uint32_t to) {
  uint32_t offset = ((to - from - 8) >> 2) & 0x00FFFFFF;
  return static_cast<uint32_t>(cond) << 28 | (link ? kBl : kB) << 20 | offset;
}

// Reach of B/BL from `from` to `to`: with d = to - from, |d - 7| < 0x2000000. For word-aligned
// positions this is exactly "d - 8 fits in 26 signed bits" (+-32 MB).
constexpr bool BranchReaches(uint32_t from, uint32_t to) {
  int64_t d = static_cast<int64_t>(static_cast<int32_t>(to - from)) - 7;
  return d > -0x2000000 && d < 0x2000000;
}

constexpr bool IsBranchWord(uint32_t word) { return (word & 0x0E000000) == 0x0A000000; }
constexpr uint32_t BranchOffsetField(uint32_t word) { return word & 0x00FFFFFF; }
constexpr int32_t SignExtend24(uint32_t field) {
  return static_cast<int32_t>(field << 8) >> 8;
}

}  // namespace mivo::compiler::arm

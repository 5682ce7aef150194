// One decoder of the instruction stream for every walker of bytecode: the verifier, the
// translator and its scan, and the image builder's walk of initialiser code.
//
// A BytecodeDecoder is a bounded cursor over a method's code. Each step yields one instruction:
// its pc, opcode and length, and its operands decoded (local index, wide or not; constant-pool
// index; branch offset; the switch table as a view onto the code; iinc's increment; the small
// operands of newarray, invokeinterface and multianewarray). Lengths come from the instruction
// table (bytecodes.def); the variable ones (wide, the switches) are measured here. Nothing is
// read past the end of the code: an instruction that does not fit is an error, and the cursor
// stays on it.
//
// The decoder checks the format only. What the format allows but the language does not (jsr and
// ret, unordered lookupswitch keys, a non-zero byte after invokeinterface's count, branch targets
// outside the code) is for the walker to judge: it has the operands to do so. Switch padding is
// skipped unread: class files of versions 45-48 do not require it to be zero.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "loader/bytecode/bytecodes.h"

namespace mivo::loader {

enum class DecodeError : uint8_t {
  kNone,
  kUnknownOpcode,  // an opcode the instruction table leaves unassigned (0xc9 and above)
  kTruncated,      // the instruction, its padding or its table runs past the end of the code
  kBadWide,        // wide before an opcode that has no wide form
  kBadSwitch,      // tableswitch with high below low; lookupswitch with a negative pair count
};

// "unknown opcode", "instruction past the end of the code", ...
const char* DecodeErrorText(DecodeError error);

// The table of a tableswitch or lookupswitch, read in place from the code. Every entry lies
// inside the code (the decoder checked); an index at or past count() is the caller's fault.
class SwitchTable {
 public:
  bool is_lookup() const { return lookup_; }
  int32_t default_offset() const;  // from the switch's pc
  uint32_t count() const { return count_; }  // tableswitch: high - low + 1; lookupswitch: pairs
  int32_t low() const { return low_; }    // tableswitch only
  int32_t high() const { return high_; }  // tableswitch only
  int32_t key(uint32_t i) const;          // tableswitch: low + i; lookupswitch: pair i's key
  int32_t offset(uint32_t i) const;       // entry i's branch offset, from the switch's pc

 private:
  friend class BytecodeDecoder;
  const uint8_t* default_ = nullptr;  // the default offset, the first word after the padding
  const uint8_t* entries_ = nullptr;  // the jump offsets, or the (key, offset) pairs
  uint32_t count_ = 0;
  int32_t low_ = 0, high_ = 0;
  bool lookup_ = false;
};

// A signed big-endian word of the code.
inline int32_t ReadCodeS4(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

// In line: the verifier and the translator read every entry of every switch.
inline int32_t SwitchTable::default_offset() const { return ReadCodeS4(default_); }

inline int32_t SwitchTable::key(uint32_t i) const {
  assert(i < count_);
  return lookup_ ? ReadCodeS4(entries_ + 8 * i) : static_cast<int32_t>(static_cast<uint32_t>(low_) + i);
}

inline int32_t SwitchTable::offset(uint32_t i) const {
  assert(i < count_);
  return lookup_ ? ReadCodeS4(entries_ + 8 * i + 4) : ReadCodeS4(entries_ + 4 * i);
}

// The decoder sets every field of it (BytecodeDecoder::Clear names them all), so one
// instruction may be reused from decode to decode.
struct BytecodeInstruction {
  uint32_t pc = 0;
  uint8_t opcode = 0;    // after wide, the widened opcode; on a decode error the byte at pc
  bool wide = false;     // the instruction had the wide prefix
  uint32_t length = 0;   // bytes: the wide prefix, the padding and the table included
  uint32_t local = 0;    // local index: xload and xstore (their _<n> forms too), iinc, ret
  int32_t value = 0;     // bipush's and sipush's value; iinc's increment
  uint16_t index = 0;    // constant-pool index: ldc*, field and invoke instructions, new,
                         // anewarray, checkcast, instanceof, multianewarray
  int32_t branch = 0;    // branch offset from pc: if*, goto, goto_w, jsr, ifnull, ifnonnull
  uint8_t element_type = 0;  // newarray's type code (4 boolean ... 11 long)
  uint8_t count = 0;         // invokeinterface's argument words
  uint8_t zero = 0;          // invokeinterface's fourth byte
  uint8_t dimensions = 0;    // multianewarray's
  SwitchTable table;         // tableswitch, lookupswitch

  uint32_t next() const { return pc + length; }
};

namespace bytecode_detail {

// Which operands follow an opcode, one bit per field the decoder fills from the bytes after it,
// so that decoding a fixed-length instruction is a row lookup and a few tests of these bits
// rather than a branch per operand layout.
enum OperandBit : uint16_t {
  kLocalByte = 1,         // local = u1 at +1: "L" and iinc's "Lb"
  kValueByte = 2,         // value = s1 at +1: bipush
  kValueShort = 4,        // value = s2 at +1: sipush
  kIncrementByte = 8,     // value = s1 at +2: iinc
  kIndexByte = 16,        // index = u1 at +1: ldc
  kIndexShort = 32,       // index = u2 at +1: "C", multianewarray, invokeinterface
  kBranchShort = 64,      // branch = s2 at +1
  kBranchWord = 128,      // branch = s4 at +1: goto_w
  kElementType = 256,     // element_type = u1 at +1: newarray
  kDimensionsByte = 512,  // dimensions = u1 at +3: multianewarray
  kInterfaceBytes = 1024, // count = u1 at +3, zero = u1 at +4: invokeinterface
};

struct OperandShape {
  uint8_t length = 0;  // bytes with the opcode; 0: variable (wide, the switches) or unassigned
  uint8_t local = 0;   // the local named by the opcode itself: xload_<n>, xstore_<n>
  uint16_t operands = 0;  // OperandBit
};

constexpr bool SameText(const char* a, const char* b) {
  while (*a != 0 && *a == *b) a++, b++;
  return *a == *b;
}

constexpr uint16_t OperandBitsOf(const char* operands) {
  constexpr struct {
    const char* operands;
    uint16_t bits;
  } kRows[] = {
      {"", 0},
      {"b", kValueByte},
      {"s", kValueShort},
      {"L", kLocalByte},
      {"K", kIndexByte},
      {"C", kIndexShort},
      {"J", kBranchShort},
      {"W", kBranchWord},
      {"Lb", kLocalByte | kIncrementByte},
      {"B", kElementType},
      {"CB", kIndexShort | kDimensionsByte},
      {"CBB", kIndexShort | kInterfaceBytes},
  };
  for (const auto& row : kRows) {
    if (SameText(row.operands, operands)) return row.bits;
  }
  throw "an operand string of bytecodes.def the decoder does not know";  // fails the build
}

constexpr OperandShape ShapeOf(uint32_t op, uint8_t length, const char* operands) {
  OperandShape shape;
  shape.length = length;
  shape.operands = OperandBitsOf(operands);
  if (op >= kOp_iload_0 && op <= kOp_aload_3) shape.local = uint8_t((op - kOp_iload_0) % 4);
  if (op >= kOp_istore_0 && op <= kOp_astore_3) shape.local = uint8_t((op - kOp_istore_0) % 4);
  return shape;
}

struct OperandShapeTable {
  OperandShape rows[256];
  constexpr OperandShapeTable() : rows() {
#define BYTECODE(code, name, length, operands, stack, flags, family, effects) rows[code] = ShapeOf(code, length, operands);
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};

inline constexpr OperandShapeTable kOperandShapes;

}  // namespace bytecode_detail

class BytecodeDecoder {
 public:
  // Borrows code; it must outlive the decoder and the switch tables of what it decodes.
  BytecodeDecoder(const uint8_t* code, uint32_t length) : code_(code), length_(length) {}
  explicit BytecodeDecoder(const std::vector<uint8_t>& code)
      : BytecodeDecoder(code.data(), static_cast<uint32_t>(code.size())) {}

  bool done() const { return pc_ >= length_; }
  uint32_t pc() const { return pc_; }

  // Decodes the instruction at pc() into *out and moves past it. On an error out->pc and
  // out->opcode are set (the opcode only when pc() is inside the code) and the cursor stays.
  [[gnu::always_inline]] DecodeError Next(BytecodeInstruction* out) {
    DecodeError error = DecodeAt(pc_, out);
    if (error == DecodeError::kNone) pc_ = out->next();
    return error;
  }

  // Decodes the instruction at pc without moving the cursor (any pc; past the end: kTruncated).
  // Inline: it runs once per instruction in the verifier's walk and the translator's scan; the
  // variable-length forms and unassigned opcodes go to DecodeVariable.
  [[gnu::always_inline]] DecodeError DecodeAt(uint32_t pc, BytecodeInstruction* out) const;

 private:
  [[gnu::always_inline]] static void Clear(uint32_t pc, BytecodeInstruction* out);
  DecodeError DecodeVariable(uint32_t pc, BytecodeInstruction* out) const;
  DecodeError DecodeSwitch(uint32_t pc, BytecodeInstruction* out) const;
  DecodeError DecodeWide(uint32_t pc, BytecodeInstruction* out) const;
  bool Fits(uint64_t at, uint64_t bytes) const { return at + bytes <= length_; }
  uint32_t U1(uint32_t at) const { return code_[at]; }
  uint32_t U2(uint32_t at) const { return uint32_t(code_[at]) << 8 | code_[at + 1]; }
  int32_t S4(uint32_t at) const { return ReadCodeS4(code_ + at); }

  const uint8_t* code_;
  uint32_t length_;
  uint32_t pc_ = 0;
};

// Sets every field to what a fresh instruction at pc holds. Field by field: assigning a whole
// BytecodeInstruction() or SwitchTable() compiles to a memset call or to byte stores.
inline void BytecodeDecoder::Clear(uint32_t pc, BytecodeInstruction* out) {
  out->pc = pc;
  out->opcode = 0;
  out->wide = false;
  out->length = 0;
  out->local = 0;
  out->value = 0;
  out->index = 0;
  out->branch = 0;
  out->element_type = 0;
  out->count = 0;
  out->zero = 0;
  out->dimensions = 0;
  SwitchTable& t = out->table;
  t.default_ = nullptr;
  t.entries_ = nullptr;
  t.count_ = 0;
  t.low_ = 0;
  t.high_ = 0;
  t.lookup_ = false;
}

inline DecodeError BytecodeDecoder::DecodeAt(uint32_t pc, BytecodeInstruction* out) const {
  using namespace bytecode_detail;
  Clear(pc, out);
  if (pc >= length_) return DecodeError::kTruncated;
  uint32_t op = U1(pc);
  out->opcode = uint8_t(op);
  const OperandShape& shape = kOperandShapes.rows[op];
  if (shape.length == 0) return DecodeVariable(pc, out);
  if (shape.length > length_ - pc) return DecodeError::kTruncated;
  out->length = shape.length;
  out->local = shape.local;
  uint32_t bits = shape.operands;
  if (bits == 0) return DecodeError::kNone;
  uint32_t at = pc + 1;  // the first operand
  // The commonest layouts each alone, before the test of every bit: a pool index (field
  // accesses, calls, new), a local index, a branch offset.
  if (bits == kIndexShort) {
    out->index = uint16_t(U2(at));
    return DecodeError::kNone;
  }
  if (bits == kLocalByte) {
    out->local = U1(at);
    return DecodeError::kNone;
  }
  if (bits == kBranchShort) {
    out->branch = int16_t(U2(at));
    return DecodeError::kNone;
  }
  if (bits & kLocalByte) out->local = U1(at);
  if (bits & kValueByte) out->value = int8_t(U1(at));
  if (bits & kValueShort) out->value = int16_t(U2(at));
  if (bits & kIncrementByte) out->value = int8_t(U1(at + 1));
  if (bits & kIndexByte) out->index = uint16_t(U1(at));
  if (bits & kIndexShort) out->index = uint16_t(U2(at));
  if (bits & kBranchShort) out->branch = int16_t(U2(at));
  if (bits & kBranchWord) out->branch = S4(at);
  if (bits & kElementType) out->element_type = uint8_t(U1(at));
  if (bits & kDimensionsByte) out->dimensions = uint8_t(U1(at + 2));
  if (bits & kInterfaceBytes) {
    out->count = uint8_t(U1(at + 2));
    out->zero = uint8_t(U1(at + 3));
  }
  return DecodeError::kNone;
}

}  // namespace mivo::loader

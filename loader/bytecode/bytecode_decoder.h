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

#include <cstdint>
#include <vector>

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
  DecodeError Next(BytecodeInstruction* out) {
    DecodeError error = DecodeAt(pc_, out);
    if (error == DecodeError::kNone) pc_ = out->next();
    return error;
  }

  // Decodes the instruction at pc without moving the cursor (any pc; past the end: kTruncated).
  DecodeError DecodeAt(uint32_t pc, BytecodeInstruction* out) const;

 private:
  static void Clear(uint32_t pc, BytecodeInstruction* out);
  DecodeError DecodeSwitch(uint32_t pc, BytecodeInstruction* out) const;
  DecodeError DecodeWide(uint32_t pc, BytecodeInstruction* out) const;
  bool Fits(uint64_t at, uint64_t bytes) const { return at + bytes <= length_; }
  uint32_t U1(uint32_t at) const { return code_[at]; }
  uint32_t U2(uint32_t at) const { return uint32_t(code_[at]) << 8 | code_[at + 1]; }
  int32_t S4(uint32_t at) const;

  const uint8_t* code_;
  uint32_t length_;
  uint32_t pc_ = 0;
};

}  // namespace mivo::loader

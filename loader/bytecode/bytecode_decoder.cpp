#include "loader/bytecode/bytecode_decoder.h"

#include <cassert>

#include "loader/bytecode/bytecodes.h"

namespace mivo::loader {

namespace {

int32_t ReadS4(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

// The opcodes wide may precede: the loads and stores with an index, ret and iinc.
bool HasWideForm(uint32_t op) {
  return (op >= kOp_iload && op <= kOp_aload) || (op >= kOp_istore && op <= kOp_astore) || op == kOp_ret ||
         op == kOp_iinc;
}

// How the operands of an opcode lie after it: one value per operand string of bytecodes.def,
// and one for each kind of variable instruction. Derived once from the table, so that decoding an
// instruction is one switch rather than a walk over its operand letters.
enum class Layout : uint8_t {
  kUnassigned,
  kSwitch,        // tableswitch, lookupswitch
  kWide,
  kNone,          // ""
  kImpliedLocal,  // "" with the local in the opcode: xload_<n>, xstore_<n>, four per type
  kByteValue,     // "b": bipush
  kShortValue,    // "s": sipush
  kLocal,         // "L"
  kConstant1,     // "K": ldc
  kConstant2,     // "C"
  kBranch2,       // "J"
  kBranch4,       // "W"
  kIncrement,     // "Lb": iinc
  kArrayType,     // "B": newarray
  kDimensions,    // "CB": multianewarray
  kInterface,     // "CBB": invokeinterface
};

constexpr bool SameText(const char* a, const char* b) {
  while (*a != 0 && *a == *b) a++, b++;
  return *a == *b;
}

constexpr Layout LayoutOf(uint32_t op, const char* operands) {
  if (op == kOp_tableswitch || op == kOp_lookupswitch) return Layout::kSwitch;
  if (op == kOp_wide) return Layout::kWide;
  if ((op >= kOp_iload_0 && op <= kOp_aload_3) || (op >= kOp_istore_0 && op <= kOp_astore_3)) {
    return Layout::kImpliedLocal;
  }
  constexpr struct {
    const char* operands;
    Layout layout;
  } kLayouts[] = {
      {"", Layout::kNone},          {"b", Layout::kByteValue},  {"s", Layout::kShortValue},
      {"L", Layout::kLocal},        {"K", Layout::kConstant1},  {"C", Layout::kConstant2},
      {"J", Layout::kBranch2},      {"W", Layout::kBranch4},    {"Lb", Layout::kIncrement},
      {"B", Layout::kArrayType},    {"CB", Layout::kDimensions}, {"CBB", Layout::kInterface},
  };
  for (const auto& row : kLayouts) {
    if (SameText(row.operands, operands)) return row.layout;
  }
  throw "an operand string of bytecodes.def the decoder does not know";  // fails the build
}

struct Shape {
  Layout layout;
  uint8_t length;  // bytes with the opcode; 0 variable
};

struct ShapeTable {
  Shape rows[256];
  constexpr ShapeTable() : rows() {
    for (Shape& r : rows) r = Shape{Layout::kUnassigned, 0};
#define BYTECODE(code, name, length, operands, stack, flags) rows[code] = Shape{LayoutOf(code, operands), length};
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};

constexpr ShapeTable kShapes;

}  // namespace

const char* DecodeErrorText(DecodeError error) {
  switch (error) {
    case DecodeError::kNone: return "no error";
    case DecodeError::kUnknownOpcode: return "unknown opcode";
    case DecodeError::kTruncated: return "instruction past the end of the code";
    case DecodeError::kBadWide: return "wide before an opcode without a wide form";
    case DecodeError::kBadSwitch: return "switch with a negative number of entries";
  }
  return "unknown decode error";
}

int32_t SwitchTable::default_offset() const { return ReadS4(default_); }

int32_t SwitchTable::key(uint32_t i) const {
  assert(i < count_);
  return lookup_ ? ReadS4(entries_ + 8 * i) : static_cast<int32_t>(static_cast<uint32_t>(low_) + i);
}

int32_t SwitchTable::offset(uint32_t i) const {
  assert(i < count_);
  return lookup_ ? ReadS4(entries_ + 8 * i + 4) : ReadS4(entries_ + 4 * i);
}

int32_t BytecodeDecoder::S4(uint32_t at) const { return ReadS4(code_ + at); }

// Sets every field to what a fresh instruction at pc holds. Field by field: assigning a whole
// BytecodeInstruction() or SwitchTable() compiles to a memset call or to byte stores.
void BytecodeDecoder::Clear(uint32_t pc, BytecodeInstruction* out) {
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

DecodeError BytecodeDecoder::DecodeAt(uint32_t pc, BytecodeInstruction* out) const {
  Clear(pc, out);
  if (pc >= length_) return DecodeError::kTruncated;
  uint32_t op = U1(pc);
  out->opcode = uint8_t(op);
  const Shape& shape = kShapes.rows[op];
  switch (shape.layout) {
    case Layout::kUnassigned: return DecodeError::kUnknownOpcode;
    case Layout::kSwitch: return DecodeSwitch(pc, out);
    case Layout::kWide: return DecodeWide(pc, out);
    default: break;
  }
  if (shape.length > length_ - pc) return DecodeError::kTruncated;
  out->length = shape.length;
  uint32_t at = pc + 1;  // the first operand
  switch (shape.layout) {
    case Layout::kNone: break;
    case Layout::kImpliedLocal:
      out->local = (op <= kOp_aload_3 ? op - kOp_iload_0 : op - kOp_istore_0) % 4;
      break;
    case Layout::kByteValue: out->value = int8_t(U1(at)); break;
    case Layout::kShortValue: out->value = int16_t(U2(at)); break;
    case Layout::kLocal: out->local = U1(at); break;
    case Layout::kConstant1: out->index = uint16_t(U1(at)); break;
    case Layout::kConstant2: out->index = uint16_t(U2(at)); break;
    case Layout::kBranch2: out->branch = int16_t(U2(at)); break;
    case Layout::kBranch4: out->branch = S4(at); break;
    case Layout::kIncrement:
      out->local = U1(at);
      out->value = int8_t(U1(at + 1));
      break;
    case Layout::kArrayType: out->element_type = uint8_t(U1(at)); break;
    case Layout::kDimensions:
      out->index = uint16_t(U2(at));
      out->dimensions = uint8_t(U1(at + 2));
      break;
    case Layout::kInterface:
      out->index = uint16_t(U2(at));
      out->count = uint8_t(U1(at + 2));
      out->zero = uint8_t(U1(at + 3));
      break;
    case Layout::kUnassigned:
    case Layout::kSwitch:
    case Layout::kWide: break;  // decoded above
  }
  return DecodeError::kNone;
}

// wide <opcode> <index u2> [<increment s2> for iinc]. The index is read before the opcode is
// judged, so a wide that runs past the end is truncated whatever follows it.
DecodeError BytecodeDecoder::DecodeWide(uint32_t pc, BytecodeInstruction* out) const {
  if (!Fits(pc, 4)) return DecodeError::kTruncated;
  uint32_t op = U1(pc + 1);
  if (op == kOp_iinc && !Fits(pc, 6)) return DecodeError::kTruncated;
  if (!HasWideForm(op)) return DecodeError::kBadWide;
  out->opcode = uint8_t(op);
  out->wide = true;
  out->local = U2(pc + 2);
  out->length = 4;
  if (op == kOp_iinc) {
    out->value = int16_t(U2(pc + 4));
    out->length = 6;
  }
  return DecodeError::kNone;
}

// tableswitch:  padding to 4, default, low, high, (high - low + 1) offsets.
// lookupswitch: padding to 4, default, npairs, npairs (key, offset) pairs.
// The counts are untrusted: the header is read only when it fits, a negative count is refused
// rather than read as an empty or wrapped table, and the table must fit before it is viewed.
DecodeError BytecodeDecoder::DecodeSwitch(uint32_t pc, BytecodeInstruction* out) const {
  bool lookup = U1(pc) == kOp_lookupswitch;
  uint32_t p = (pc + 4) & ~3u;
  uint32_t header = lookup ? 8 : 12;
  if (!Fits(p, header)) return DecodeError::kTruncated;
  int64_t entries;
  SwitchTable& t = out->table;
  if (lookup) {
    entries = S4(p + 4);
  } else {
    t.low_ = S4(p + 4);
    t.high_ = S4(p + 8);
    entries = int64_t(t.high_) - t.low_ + 1;
  }
  if (entries < 0 || (!lookup && entries == 0)) return DecodeError::kBadSwitch;
  uint32_t entry_bytes = lookup ? 8 : 4;
  if (!Fits(p + header, uint64_t(entries) * entry_bytes)) return DecodeError::kTruncated;
  t.lookup_ = lookup;
  t.default_ = code_ + p;
  t.entries_ = code_ + p + header;
  t.count_ = uint32_t(entries);
  out->length = p + header + uint32_t(entries) * entry_bytes - pc;
  return DecodeError::kNone;
}

}  // namespace mivo::loader

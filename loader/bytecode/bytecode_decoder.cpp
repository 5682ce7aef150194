#include "loader/bytecode/bytecode_decoder.h"

#include "loader/bytecode/bytecodes.h"

namespace mivo::loader {

namespace {

// The opcodes wide may precede: the loads and stores with an index, ret and iinc.
bool HasWideForm(uint32_t op) {
  return (op >= kOp_iload && op <= kOp_aload) || (op >= kOp_istore && op <= kOp_astore) || op == kOp_ret ||
         op == kOp_iinc;
}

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

// The instructions without a fixed length (wide, the switches) and the unassigned opcodes.
DecodeError BytecodeDecoder::DecodeVariable(uint32_t pc, BytecodeInstruction* out) const {
  uint32_t op = U1(pc);
  if (op == kOp_tableswitch || op == kOp_lookupswitch) return DecodeSwitch(pc, out);
  if (op == kOp_wide) return DecodeWide(pc, out);
  return DecodeError::kUnknownOpcode;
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

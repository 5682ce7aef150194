// The decoder over good and malformed instructions: every fixed length and its truncations, the
// operands of each kind, the wide forms, both switches at every pc mod 4, and the errors. The
// code buffers have their exact size, so a read past the end is an AddressSanitizer failure.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "loader/bytecode/bytecode_decoder.h"
#include "loader/bytecode/bytecodes.h"

namespace mivo::loader {
namespace {

using Code = std::vector<uint8_t>;

// Decodes the instruction at pc 0 and also checks the cursor rule for every caller: a success
// moves the cursor by exactly the decoded length, an error leaves it at 0. A test that goes
// through here therefore need not check the cursor itself.
DecodeError DecodeFirst(const Code& code, BytecodeInstruction* out) {
  // A heap copy of the exact size: the decoder must not look past it.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[code.size()]);
  std::copy(code.begin(), code.end(), exact.get());
  BytecodeDecoder decoder(exact.get(), uint32_t(code.size()));
  DecodeError error = decoder.Next(out);
  EXPECT_EQ(decoder.pc(), error == DecodeError::kNone ? out->length : 0u);
  out->table = SwitchTable();  // it pointed into the copy
  return error;
}

// Appends v as four bytes, most significant first, the byte order of class-file code. The shift is
// done on the unsigned value, so a negative number gives its two's complement bytes: -100 becomes
// FF FF FF 9C.
void PutS4(Code* code, int32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) code->push_back(uint8_t(uint32_t(v) >> shift));
}

TEST(BytecodeDecoder, EveryFixedLengthAndItsTruncations) {
  for (int op = 0; op < 256; ++op) {
    const BytecodeInfo& info = kBytecodes[op];
    // One opcode byte and four zero operand bytes, enough for the longest fixed forms (goto_w and
    // invokeinterface take 5). Zero operands must decode even where they mean nothing, such as
    // newarray with element type 0: judging operand values is not expected of the decoder.
    Code code{uint8_t(op), 0, 0, 0, 0};
    BytecodeInstruction in;
    if (info.name == nullptr) {
      EXPECT_EQ(DecodeFirst(code, &in), DecodeError::kUnknownOpcode) << op;
      // The opcode is reported on failure too, so a caller can name the instruction that was
      // refused.
      EXPECT_EQ(in.opcode, op);
      continue;
    }
    if (info.length == 0) continue;  // wide and the switches: below
    // Trimmed to exactly the instruction, so the success below also shows that no byte after it is
    // needed.
    code.resize(info.length);
    ASSERT_EQ(DecodeFirst(code, &in), DecodeError::kNone) << info.name;
    EXPECT_EQ(in.opcode, op);
    EXPECT_EQ(in.length, info.length) << info.name;
    EXPECT_FALSE(in.wide);
    // The opcode byte itself is always kept. A five-byte goto_w is tried with 1, 2, 3 and 4 bytes;
    // a one-byte instruction has nothing to cut and skips the loop.
    for (uint32_t cut = 1; cut < info.length; ++cut) {
      EXPECT_EQ(DecodeFirst(Code(code.begin(), code.begin() + cut), &in), DecodeError::kTruncated) << info.name;
      EXPECT_EQ(in.opcode, op);
    }
  }
}

TEST(BytecodeDecoder, OperandsOfEachKind) {
  struct Case {
    Code code;
    BytecodeInstruction expected;  // pc 0; fields compared below
  };
  // Builds an expected instruction from the default values, then sets only the fields the case is
  // about. Since the loop below compares the other operand fields as well, an operand decoded into
  // the wrong field fails, not just a wrong value.
  auto with = [](uint32_t length, auto set) {
    BytecodeInstruction in;
    in.length = length;
    set(in);
    return in;
  };
  // The cases sit at the edges where signed and unsigned reading differ: bipush 0xFF is -1 but ldc
  // 0xFE is index 254. The iinc row has both in one instruction: local 0xFF is 255 while its
  // constant 0x80 is -128. Branches stay relative offsets, so goto FF FD gives -3, not a target
  // pc.
  const Case cases[] = {
      {{kOp_bipush, 0xFF}, with(2, [](auto& i) { i.value = -1; })},
      {{kOp_bipush, 0x7F}, with(2, [](auto& i) { i.value = 127; })},
      {{kOp_sipush, 0x80, 0x00}, with(3, [](auto& i) { i.value = -32768; })},
      {{kOp_ldc, 0xFE}, with(2, [](auto& i) { i.index = 254; })},
      {{kOp_ldc_w, 0xFE, 0x01}, with(3, [](auto& i) { i.index = 0xFE01; })},
      {{kOp_ldc2_w, 0x00, 0x07}, with(3, [](auto& i) { i.index = 7; })},
      {{kOp_iload, 0xFF}, with(2, [](auto& i) { i.local = 255; })},
      {{kOp_astore, 0x80}, with(2, [](auto& i) { i.local = 128; })},
      {{kOp_ret, 0x09}, with(2, [](auto& i) { i.local = 9; })},
      {{kOp_iload_0}, with(1, [](auto& i) { i.local = 0; })},
      {{kOp_dload_3}, with(1, [](auto& i) { i.local = 3; })},
      {{kOp_aload_2}, with(1, [](auto& i) { i.local = 2; })},
      {{kOp_istore_1}, with(1, [](auto& i) { i.local = 1; })},
      {{kOp_astore_3}, with(1, [](auto& i) { i.local = 3; })},
      {{kOp_iinc, 0xFF, 0x80}, with(3, [](auto& i) { i.local = 255, i.value = -128; })},
      {{kOp_goto, 0xFF, 0xFD}, with(3, [](auto& i) { i.branch = -3; })},
      {{kOp_ifeq, 0x7F, 0xFF}, with(3, [](auto& i) { i.branch = 32767; })},
      {{kOp_jsr, 0x00, 0x05}, with(3, [](auto& i) { i.branch = 5; })},
      {{kOp_goto_w, 0x80, 0x00, 0x00, 0x00}, with(5, [](auto& i) { i.branch = INT32_MIN; })},
      {{kOp_getfield, 0x12, 0x34}, with(3, [](auto& i) { i.index = 0x1234; })},
      {{kOp_invokeinterface, 0x00, 0x09, 0x03, 0x01},
       with(5, [](auto& i) { i.index = 9, i.count = 3, i.zero = 1; })},
      {{kOp_newarray, 0x0A}, with(2, [](auto& i) { i.element_type = 10; })},
      {{kOp_multianewarray, 0x00, 0x02, 0xFF}, with(4, [](auto& i) { i.index = 2, i.dimensions = 255; })},
      {{kOp_anewarray, 0xFF, 0xFF}, with(3, [](auto& i) { i.index = 0xFFFF; })},
  };
  for (const Case& c : cases) {
    BytecodeInstruction in;
    const char* name = kBytecodes[c.code[0]].name;
    ASSERT_EQ(DecodeFirst(c.code, &in), DecodeError::kNone) << name;
    const BytecodeInstruction& e = c.expected;
    // Compared with the code's first byte, because `with` never sets the expected opcode.
    EXPECT_EQ(in.opcode, c.code[0]) << name;
    EXPECT_EQ(in.length, e.length) << name;
    EXPECT_EQ(in.local, e.local) << name;
    EXPECT_EQ(in.value, e.value) << name;
    EXPECT_EQ(in.index, e.index) << name;
    EXPECT_EQ(in.branch, e.branch) << name;
    EXPECT_EQ(in.element_type, e.element_type) << name;
    EXPECT_EQ(in.count, e.count) << name;
    EXPECT_EQ(in.zero, e.zero) << name;
    EXPECT_EQ(in.dimensions, e.dimensions) << name;
  }
}

TEST(BytecodeDecoder, WideForms) {
  // For a row that expects an error only the code, the error and the opcode count; its length,
  // local and value are fillers.
  struct Case {
    Code code;
    DecodeError error;
    uint8_t opcode;
    uint32_t length, local;
    int32_t value;
  };
  // A success reports the widened instruction's opcode, a failure reports wide itself. Both
  // operands double in size: iinc 01 00 FF FE is local 0x100 and constant -2, six bytes with the
  // two opcodes, while the other widened forms take four.
  const Case cases[] = {
      {{kOp_wide, kOp_iload, 0x01, 0x02}, DecodeError::kNone, kOp_iload, 4, 0x102, 0},
      {{kOp_wide, kOp_dstore, 0xFF, 0xFF}, DecodeError::kNone, kOp_dstore, 4, 0xFFFF, 0},
      {{kOp_wide, kOp_ret, 0x00, 0x03}, DecodeError::kNone, kOp_ret, 4, 3, 0},
      {{kOp_wide, kOp_iinc, 0x01, 0x00, 0xFF, 0xFE}, DecodeError::kNone, kOp_iinc, 6, 0x100, -2},
      {{kOp_wide, kOp_iinc, 0x00, 0x01, 0x80, 0x00}, DecodeError::kNone, kOp_iinc, 6, 1, -32768},
      // Not widenable: the short forms, other instructions, wide itself.
      {{kOp_wide, kOp_iload_0, 0, 0}, DecodeError::kBadWide, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_nop, 0, 0}, DecodeError::kBadWide, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_wide, 0, 0}, DecodeError::kBadWide, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_goto, 0, 0}, DecodeError::kBadWide, kOp_wide, 0, 0, 0},
      {{kOp_wide, 0xFF, 0, 0}, DecodeError::kBadWide, kOp_wide, 0, 0, 0},
      // Truncated: the index is read before the opcode is judged.
      {{kOp_wide}, DecodeError::kTruncated, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_iload}, DecodeError::kTruncated, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_iload, 0x00}, DecodeError::kTruncated, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_nop, 0x00}, DecodeError::kTruncated, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_iinc, 0x00, 0x01}, DecodeError::kTruncated, kOp_wide, 0, 0, 0},
      {{kOp_wide, kOp_iinc, 0x00, 0x01, 0x00}, DecodeError::kTruncated, kOp_wide, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BytecodeInstruction in;
    SCOPED_TRACE(testing::PrintToString(c.code));
    ASSERT_EQ(DecodeFirst(c.code, &in), c.error);
    EXPECT_EQ(in.opcode, c.opcode);
    // After an error nothing beyond the opcode is promised, so the rest is compared for successes
    // only.
    if (c.error != DecodeError::kNone) continue;
    EXPECT_TRUE(in.wide);
    EXPECT_EQ(in.length, c.length);
    EXPECT_EQ(in.local, c.local);
    EXPECT_EQ(in.value, c.value);
  }
}

// nop x `at`, then the switch: its padding depends on pc mod 4.
Code SwitchAt(uint32_t at, uint8_t op, int32_t default_offset, const std::vector<int32_t>& words) {
  Code code(at, kOp_nop);
  code.push_back(op);
  while (code.size() % 4 != 0) code.push_back(0);
  // The default comes first in both switches. The words after it are low, high and the offsets for
  // a tableswitch, or the pair count and then key, offset pairs for a lookupswitch.
  PutS4(&code, default_offset);
  for (int32_t w : words) PutS4(&code, w);
  return code;
}

TEST(BytecodeDecoder, SwitchesAtEveryAlignment) {
  for (uint32_t at = 0; at < 8; ++at) {
    SCOPED_TRACE("switch at pc " + std::to_string(at));
    // The bytes between the opcode and the next multiple of 4: three at pc 0, none at pc 3, one at
    // pc 6.
    uint32_t padding = 3 - at % 4;
    Code table = SwitchAt(at, kOp_tableswitch, 100, {-1, 1, 10, 20, 30});
    Code lookup = SwitchAt(at, kOp_lookupswitch, -100, {2, -5, 40, 7, 50});
    for (const Code* code : {&table, &lookup}) {
      // Decodes the vector in place instead of through DecodeFirst, which clears the table: the
      // checks below read the table's entries, so the code must still be there.
      BytecodeDecoder decoder(*code);
      BytecodeInstruction in;
      // Steps over the nops one by one, which leaves the cursor on the switch.
      for (uint32_t pc = 0; pc < at; ++pc) ASSERT_EQ(decoder.Next(&in), DecodeError::kNone);
      ASSERT_EQ(decoder.Next(&in), DecodeError::kNone);
      EXPECT_EQ(in.pc, at);
      EXPECT_EQ(in.next(), code->size());
      EXPECT_TRUE(decoder.done());
      const SwitchTable& t = in.table;
      if (code == &table) {
        // Opcode, padding, then default, low and high (12 bytes) and three offsets: 28 bytes at pc
        // 0, 25 at pc 3.
        EXPECT_EQ(in.length, 1 + padding + 12 + 3 * 4);
        EXPECT_FALSE(t.is_lookup());
        EXPECT_EQ(t.default_offset(), 100);
        EXPECT_EQ(t.low(), -1);
        EXPECT_EQ(t.high(), 1);
        ASSERT_EQ(t.count(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
          // A tableswitch stores no keys: entry i stands for low + i, here -1, 0 and 1.
          EXPECT_EQ(t.key(i), -1 + int32_t(i));
          EXPECT_EQ(t.offset(i), 10 * int32_t(i + 1));
        }
      } else {
        // Only the default and the pair count come before the entries (8 bytes), but each entry
        // takes 8 bytes, a key and an offset.
        EXPECT_EQ(in.length, 1 + padding + 8 + 2 * 8);
        EXPECT_TRUE(t.is_lookup());
        EXPECT_EQ(t.default_offset(), -100);
        ASSERT_EQ(t.count(), 2u);
        EXPECT_EQ(t.key(0), -5);
        EXPECT_EQ(t.offset(0), 40);
        EXPECT_EQ(t.key(1), 7);
        EXPECT_EQ(t.offset(1), 50);
      }
      // Cut anywhere inside the padding, header or table: truncated, the cursor stays.
      for (size_t cut = at + 1; cut < code->size(); ++cut) {
        // The cut starts after the opcode, so the opcode can still be reported. DecodeAt goes
        // straight to the switch without walking the nops again.
        Code part(code->begin(), code->begin() + long(cut));
        BytecodeInstruction cut_in;
        BytecodeDecoder partial(part);
        EXPECT_EQ(partial.DecodeAt(at, &cut_in), DecodeError::kTruncated) << cut;
        EXPECT_EQ(cut_in.opcode, (*code)[at]);
      }
    }
  }
}

TEST(BytecodeDecoder, SwitchCountsAndPadding) {
  BytecodeInstruction in;
  // Padding is skipped unread: non-zero bytes there are accepted.
  Code padded{kOp_tableswitch, 0xFF, 0xFF, 0xFF};
  // Default 8, low 5, high 5 and a single offset 12: 4 + 16 = 20 bytes.
  PutS4(&padded, 8);
  PutS4(&padded, 5);
  PutS4(&padded, 5);
  PutS4(&padded, 12);
  ASSERT_EQ(DecodeFirst(padded, &in), DecodeError::kNone);
  EXPECT_EQ(in.length, 20u);
  // An empty lookupswitch is a default alone.
  ASSERT_EQ(DecodeFirst(SwitchAt(0, kOp_lookupswitch, 8, {0}), &in), DecodeError::kNone);
  EXPECT_EQ(in.table.count(), 0u);
  EXPECT_EQ(in.length, 12u);
  // One entry at the extremes of the key range.
  ASSERT_EQ(DecodeFirst(SwitchAt(0, kOp_tableswitch, 8, {INT32_MAX, INT32_MAX, 4}), &in), DecodeError::kNone);
  // Low and high are both INT32_MAX, which is one entry; a count that formed high + 1 in 32 signed
  // bits would overflow here.
  EXPECT_EQ(in.length, 20u);
  // Refused counts: high below low (also by the whole range), a negative pair count.
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_tableswitch, 8, {1, 0}), &in), DecodeError::kBadSwitch);
  // In 32 bits this high minus low wraps round to 1, which would pass for two entries; the bounds
  // must be compared as signed numbers before any subtraction is trusted.
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_tableswitch, 8, {INT32_MAX, INT32_MIN}), &in), DecodeError::kBadSwitch);
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_lookupswitch, 8, {-1}), &in), DecodeError::kBadSwitch);
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_lookupswitch, 8, {INT32_MIN}), &in), DecodeError::kBadSwitch);
  // Counts that no code holds: the table would reach past the end (no wrap-around).
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_tableswitch, 8, {INT32_MIN, INT32_MAX}), &in), DecodeError::kTruncated);
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_lookupswitch, 8, {INT32_MAX}), &in), DecodeError::kTruncated);
  // 0x20000000 pairs of 8 bytes are 2^32 bytes, which is 0 in 32 bits: the size must be worked out
  // wider, or this table would seem to fit.
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_lookupswitch, 8, {0x20000000}), &in), DecodeError::kTruncated);
  // One pair is announced but only its key is there.
  EXPECT_EQ(DecodeFirst(SwitchAt(0, kOp_lookupswitch, 8, {1, 0}), &in), DecodeError::kTruncated);
}

TEST(BytecodeDecoder, WalksAndStopsOnAnError) {
  // By pc: iconst_1 at 0, istore at 1, the wide iinc at 3 (six bytes), goto at 9, and an
  // unassigned opcode at 12.
  const Code code{kOp_iconst_1, kOp_istore, 4, kOp_wide, kOp_iinc, 0, 4, 0, 1, kOp_goto, 0xFF, 0xFA, 0xCA};
  BytecodeDecoder decoder(code);
  BytecodeInstruction in;
  std::vector<uint32_t> pcs;
  while (!decoder.done() && decoder.Next(&in) == DecodeError::kNone) pcs.push_back(in.pc);
  EXPECT_EQ(pcs, (std::vector<uint32_t>{0, 1, 3, 9}));
  EXPECT_EQ(decoder.pc(), 12u);  // stays on the unknown opcode
  EXPECT_EQ(decoder.Next(&in), DecodeError::kUnknownOpcode);
  EXPECT_EQ(in.opcode, 0xCA);
  // DecodeAt takes its own pc, so it works even while the cursor is stuck on an error.
  EXPECT_EQ(decoder.DecodeAt(3, &in), DecodeError::kNone);
  EXPECT_EQ(in.local, 4u);
  EXPECT_EQ(decoder.DecodeAt(uint32_t(code.size()), &in), DecodeError::kTruncated);
  // Adding 1 to this pc wraps to 0 in 32 bits, so a bounds check made by such an addition would
  // let it through.
  EXPECT_EQ(decoder.DecodeAt(0xFFFFFFFFu, &in), DecodeError::kTruncated);
  EXPECT_STREQ(DecodeErrorText(DecodeError::kTruncated), "instruction past the end of the code");
}

// Walkers decode into one instruction again and again: nothing of the one before may stay
// behind (a switch table, invokeinterface's bytes, a wide flag, an error's opcode).
TEST(BytecodeDecoder, ReusedInstructionKeepsNothingOfThePreviousOne) {
  Code code = SwitchAt(0, kOp_tableswitch, 8, {1, 2, 12, 16});
  // Neighbours use different fields, so a leftover shows up in the next instruction: the switch's
  // table at invokeinterface, its count at the wide iinc, the wide flag at newarray.
  code.insert(code.end(), {kOp_invokeinterface, 0, 9, 3, 1, kOp_wide, kOp_iinc, 1, 0, 0xFF, 0xFE, kOp_newarray, 10,
                           kOp_multianewarray, 0, 2, 3, kOp_goto_w, 0x80, 0, 0, 0, kOp_sipush, 0x80, 0, kOp_nop,
                           kOp_iload_3, 0xCA});
  BytecodeDecoder decoder(code);
  BytecodeInstruction reused;
  for (uint32_t pc = 0; pc < code.size(); pc = reused.next()) {
    // A new instruction at each pc gives the expected values; `reused` has been through every
    // instruction before it and must match field by field.
    BytecodeInstruction fresh;
    DecodeError error = decoder.DecodeAt(pc, &fresh);
    ASSERT_EQ(decoder.DecodeAt(pc, &reused), error);
    SCOPED_TRACE("pc " + std::to_string(pc));
    EXPECT_EQ(reused.pc, fresh.pc);
    EXPECT_EQ(reused.opcode, fresh.opcode);
    EXPECT_EQ(reused.wide, fresh.wide);
    EXPECT_EQ(reused.length, fresh.length);
    EXPECT_EQ(reused.local, fresh.local);
    EXPECT_EQ(reused.value, fresh.value);
    EXPECT_EQ(reused.index, fresh.index);
    EXPECT_EQ(reused.branch, fresh.branch);
    EXPECT_EQ(reused.element_type, fresh.element_type);
    EXPECT_EQ(reused.count, fresh.count);
    EXPECT_EQ(reused.zero, fresh.zero);
    EXPECT_EQ(reused.dimensions, fresh.dimensions);
    EXPECT_EQ(reused.table.is_lookup(), fresh.table.is_lookup());
    EXPECT_EQ(reused.table.count(), fresh.table.count());
    EXPECT_EQ(reused.table.low(), fresh.table.low());
    EXPECT_EQ(reused.table.high(), fresh.table.high());
    // Leaves before the loop would step by next() of an instruction that failed to decode; its
    // fields have been compared by then.
    if (error != DecodeError::kNone) break;  // the unknown opcode at the end
  }
}

}  // namespace
}  // namespace mivo::loader

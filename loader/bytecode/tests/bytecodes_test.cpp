// The instruction table is read by tools that trust different columns (the verifier the length,
// the assembler the operand letters): they must agree, and the stack effects must parse.
#include <gtest/gtest.h>

#include <cstring>

#include "loader/bytecode/bytecodes.h"

namespace mivo::loader {
namespace {

uint32_t OperandBytes(const char* operands) {
  uint32_t n = 0;
  for (const char* p = operands; *p; p++) n += std::strchr("sCJ", *p) ? 2 : *p == 'W' ? 4 : 1;
  return n;
}

TEST(Bytecodes, LengthsMatchOperandsAndEffectsParse) {
  int assigned = 0;
  for (int op = 0; op < 256; op++) {
    const BytecodeInfo& b = kBytecodes[op];
    if (b.name == nullptr) {
      EXPECT_GT(op, int(kLastOpcode));
      continue;
    }
    assigned++;
    if (b.length != 0) { EXPECT_EQ(b.length, 1 + OperandBytes(b.operands)) << b.name; }
    if (b.stack[0] != 0) {
      const char* arrow = std::strchr(b.stack, '>');
      ASSERT_NE(arrow, nullptr) << b.name;
      EXPECT_EQ(std::strchr(arrow + 1, '>'), nullptr) << b.name;
      for (const char* p = b.stack; *p; p++) {
        EXPECT_TRUE(*p == '>' || std::strchr("IJFDNROTijfdcs", *p)) << b.name << " " << *p;
      }
    }
  }
  EXPECT_EQ(assigned, int(kLastOpcode) + 1);
}

// A compiler picks an instruction's code by its family: the family must agree with the flags
// (the branches and the switches are the rows with targets, nothing refused is translated, a
// return ends the flow) and with the operands (a load or a store names its local).
TEST(Bytecodes, FamiliesAgreeWithFlagsAndOperands) {
  for (int op = 0; op <= int(kLastOpcode); op++) {
    const BytecodeInfo& b = kBytecodes[op];
    const BytecodeFamily family = kBytecodeFamilies.of[op];
    EXPECT_EQ(family == kFamBranch || family == kFamSwitch, (b.flags & kBcBranch) != 0) << b.name;
    EXPECT_EQ(family == kFamNone, (b.flags & kBcRefused) != 0 || op == kOp_wide) << b.name;
    if (family == kFamReturn) { EXPECT_NE(b.flags & kBcEndsFlow, 0) << b.name; }
    if (family == kFamLoad || family == kFamStore) {
      EXPECT_TRUE(b.operands[0] == 'L' || b.length == 1) << b.name;
    }
  }
  for (int op = int(kLastOpcode) + 1; op < 256; op++) EXPECT_EQ(kBytecodeFamilies.of[op], kFamNone) << op;
}

}  // namespace
}  // namespace mivo::loader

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

}  // namespace
}  // namespace mivo::loader

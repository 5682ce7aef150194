// Rotated immediates, constant synthesis and instruction words.
#include <gtest/gtest.h>

#include "compiler/arm/arm_encoding.h"
#include "compiler/arm/constants.h"

namespace mivo::compiler::arm {
namespace {

TEST(RotatedImmediate, SmallestRotationWins) {
  struct Case {
    uint32_t value;
    int32_t operand;
  } cases[] = {
      {0x00000000, 0x000},  {0x000000FF, 0x0FF}, {0xFF000000, 0x4FF},  // 255 ROR 8
      {0x00000100, 0xC01},  {0x000003FC, 0xFFF}, {0xF000000F, 0x2FF},  // wraps around bit 31
      {0x00000101, -1},     {0x00FF00FF, -1},    {0x12345678, -1},     {0xFFFFFFFF, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeImmediate(c.value), c.operand) << std::hex << c.value;
}

// IsImmediate answers without EncodeImmediate's search: the same answer for every immediate at
// every rotation, its neighbours and single bits moved around (the wrapping windows among them).
TEST(RotatedImmediate, IsImmediateAgreesWithTheSearch) {
  auto agree = [](uint32_t v) { EXPECT_EQ(IsImmediate(v), EncodeImmediate(v) >= 0) << std::hex << v; };
  for (uint32_t imm = 0; imm < 256; ++imm) {
    for (unsigned r = 0; r < 32; ++r) {
      uint32_t v = RotateRight(imm, r);
      agree(v);
      agree(v + 1);
      agree(v - 1);
      agree(v | 0x100u << (r % 24));
    }
  }
}

TEST(ConstantPlan, PicksTheFirstFormThatFits) {
  struct Case {
    uint32_t value;
    ConstantForm form;
    uint32_t first, second;
  } cases[] = {
      {0x000000FF, ConstantForm::kMov, 0xFF, 0},
      {0xFF000000, ConstantForm::kMov, 0xFF000000, 0},
      {0xFFFFFF00, ConstantForm::kMvn, 0xFF, 0},
      {0xFFFFFFFF, ConstantForm::kMvn, 0, 0},
      {0x00FF00FF, ConstantForm::kMovOrr, 0xFF, 0x00FF0000},
      {0x00001234, ConstantForm::kMovOrr, 0x34, 0x1200},
      {0x0001FFFF, ConstantForm::kMovSub, 0x20000, 1},       // 0x20000 - 1
      {0x00FFFFF0, ConstantForm::kMovSub, 0x01000000, 0x10},
      {0xFF00FF00, ConstantForm::kMovOrr, 0xFF000000, 0xFF00},  // found at rotation 8
      {0xFFFF00FE, ConstantForm::kMovSub, 0xFE, 0x10000},      // 0xFE - 0x10000, wrapping
      {0xF0F0FFFF, ConstantForm::kMvnBic, 0x0F000000, 0x000F0000},  // NOT value = 0x0F0F0000
      {0x12345678, ConstantForm::kPool, 0x12345678, 0},
      {0x80000101, ConstantForm::kMovOrr, 0x80000001, 0x100},  // split at rotation 2
  };
  for (const Case& c : cases) {
    ConstantPlan plan = PlanConstant(c.value);
    EXPECT_EQ(plan.form, c.form) << std::hex << c.value;
    EXPECT_EQ(plan.first, c.first) << std::hex << c.value;
    EXPECT_EQ(plan.second, c.second) << std::hex << c.value;
  }
}

// Every plan must reproduce its value, over a spread of values.
TEST(ConstantPlan, EveryFormComputesItsValue) {
  uint32_t x = 0x9E3779B9;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    uint32_t value = (i & 1) ? x : (x & (0xFFFFu << (i % 17)));
    ConstantPlan p = PlanConstant(value);
    uint32_t got = 0;
    switch (p.form) {
      case ConstantForm::kMov: got = p.first; break;
      case ConstantForm::kMvn: got = ~p.first; break;
      case ConstantForm::kMovOrr: got = p.first | p.second; break;
      case ConstantForm::kMovSub: got = p.first - p.second; break;
      case ConstantForm::kMvnBic: got = ~p.first & ~p.second; break;
      case ConstantForm::kPool: got = p.first; break;
    }
    ASSERT_EQ(got, value) << std::hex << value;
    if (p.form != ConstantForm::kPool) {
      ASSERT_TRUE(IsImmediate(p.first)) << std::hex << value;
      if (p.form >= ConstantForm::kMovOrr) { ASSERT_TRUE(IsImmediate(p.second)) << std::hex << value; }
    }
  }
}

TEST(InstructionWords, MatchTheArchitectureEncodings) {
  EXPECT_EQ(Word(kAl, kAdd, r1, r0, RegisterOperand(r2)), 0xE0810002u);      // add r0, r1, r2
  EXPECT_EQ(DataImmediate(kAl, kMov, 0, r0, 0xFF000000), 0xE3A004FFu);      // mov r0, #0xff000000
  EXPECT_EQ(DataImmediate(kNe, kCmp, r3, 0, 7), 0x13530007u);               // cmpne r3, #7
  EXPECT_EQ(Word(kAl, kMov, 0, r0, ShiftedByConstant(r1, kAsr, 3)), 0xE1A001C1u);  // asr #3
  EXPECT_EQ(Word(kAl, kMov, 0, r0, ShiftedByRegister(r1, kLsl, r2)), 0xE1A00211u);
  EXPECT_EQ(Mul(kAl, r0, r1, r2), 0xE0000291u);                             // mul r0, r1, r2
  EXPECT_EQ(Transfer(kAl, kLdr, r1, r0, 4, true), 0xE5910004u);             // ldr r0, [r1, #4]
  EXPECT_EQ(Transfer(kAl, kStrb, r1, r0, 4, false), 0xE5410004u);           // strb r0, [r1, #-4]
  EXPECT_EQ(HalfTransfer(kAl, true, kHalfUnsigned, r1, r0, 0x2C, true), 0xE1D102BCu);  // ldrh #44
  EXPECT_EQ(HalfTransfer(kAl, true, kByteSigned, r1, r0, 3, false), 0xE15100D3u);      // ldrsb #-3
  EXPECT_EQ(Multiple(kAl, kStmdbWriteback, sp, 1 << fp | 1 << sp | 1 << lr), 0xE92D6800u);
  EXPECT_EQ(Branch(kAl, false, 0x1000, 0x1000), 0xEAFFFFFEu);               // b .
  EXPECT_EQ(Branch(kEq, true, 0x1000, 0x2000), 0x0B0003FEu);
}

// The form-table road to a transfer word gives what the direct encoders give, for every kind,
// register, offset bit and direction (a wrong nibble split or add bit shows here).
TEST(InstructionWords, TransferFromFormMatchesTheEncoders) {
  for (int rn : {r0, r7, sp, pc}) {
    for (int rd : {r0, r5, lr}) {
      for (uint32_t offset = 0; offset < 4096; offset += offset < 300 ? 1 : 97) {
        for (bool add : {true, false}) {
          for (Opcode op : {kLdr, kStr, kLdrb, kStrb}) {
            EXPECT_EQ(TransferFromForm(Transfer(kAl, op, 0, 0, 0, true), rn, rd, offset, add),
                      Transfer(kAl, op, rn, rd, offset, add)) << std::hex << op << " " << offset;
          }
          if (offset > 255) continue;
          for (bool load : {true, false}) {
            for (HalfKind kind : {kHalfUnsigned, kByteSigned, kHalfSigned}) {
              EXPECT_EQ(TransferFromForm(HalfTransfer(kAl, load, kind, 0, 0, 0, true), rn, rd, offset, add),
                        HalfTransfer(kAl, load, kind, rn, rd, offset, add)) << std::hex << kind << " " << offset;
            }
          }
        }
      }
    }
  }
}

TEST(BranchReach, ExactOnBothSides) {
  const uint32_t from = 0x40000000;
  EXPECT_TRUE(BranchReaches(from, from + 0x2000006));
  EXPECT_FALSE(BranchReaches(from, from + 0x2000007));
  EXPECT_TRUE(BranchReaches(from, from - 0x1FFFFF8));   // offset -0x800000 words
  EXPECT_FALSE(BranchReaches(from, from - 0x1FFFFFC));
}

}  // namespace
}  // namespace mivo::compiler::arm

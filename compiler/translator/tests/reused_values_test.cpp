// Which float and double results the scan lets a later operation take, on hand-assembled
// bytecode: the loop shape ecj gives `while (test) body`, and each thing that must make the
// later operation compute again.
#include <gtest/gtest.h>

#include <string>

#include "compiler/translator/reused_values.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

constexpr int kDload1 = 0x27, kDload3 = 0x29, kDstore1 = 0x48, kDstore3 = 0x4A, kIstore2 = 0x3D, kDmul = 0x6B,
              kDadd = 0x63, kFload1 = 0x23, kFmul = 0x6A, kDconst1 = 0x0F, kDcmpg = 0x98, kIfle = 0x9E,
              kIfeq = 0x99, kGoto = 0xA7, kReturn = 0xB1, kIload0 = 0x1A, kPop2 = 0x58, kLdc2w = 0x14;

// The roles as a string, one letter an instruction: P producer, C consumer, . none.
std::string Roles(const std::vector<uint8_t>& code, const std::vector<loader::ExceptionHandler>& handlers = {},
                  ReusedValues* out = nullptr) {
  ReusedValues local;
  ReusedValues& r = out ? *out : local;
  FindReusedValues(Decode(code), 4, &handlers, {}, &r);
  std::string s;
  for (uint8_t role : r.role) s += role == ReusedValues::kProducer ? 'P' : role == ReusedValues::kConsumer ? 'C' : '.';
  return s;
}

// while (x * x <= 1.0) { <body>; x * x }: the test's product is reused by the body, which only
// the test's branch enters. x is the double in local 1.
std::vector<uint8_t> Loop(std::initializer_list<int> body) {
  Asm a;
  a.branch(kGoto, "test").label("body").op(body).op({kDload1, kDload1, kDmul, kPop2});
  a.label("test").op({kDload1, kDload1, kDmul, kDconst1, kDcmpg}).branch(kIfle, "body").op({kReturn});
  return a.Done();
}

TEST(ReusedValues, TheLoopBodyTakesTheTestsResult) {
  ReusedValues r;
  // goto, body: load load mul pop2, test: load load mul const cmp ifle return
  EXPECT_EQ(Roles(Loop({}), {}, &r), "...C" "...P" "....");
  ASSERT_EQ(r.values.size(), 1u);
  EXPECT_TRUE(r.values[0].wide);
  EXPECT_EQ(r.values[0].local, 4);  // past the method's own locals
  EXPECT_EQ(r.words(), 2);
}

TEST(ReusedValues, InOneBlockAndOnlyForTheSameOperands) {
  // x * x twice, then x * 1.0 twice through ldc2_w (the same pool index), then y * x after x * y.
  Asm a;
  a.op({kDload1, kDload1, kDmul, kDload1, kDload1, kDmul, kDadd});
  a.op({kDload1, kLdc2w, 0, 7, kDmul, kDload1, kLdc2w, 0, 7, kDmul, kDadd});
  a.op({kDload1, kDload3, kDmul, kDload3, kDload1, kDmul, kDadd, kPop2});
  a.op({kFload1, kFload1, kFmul, kFload1, kFload1, kFmul, kReturn});
  ReusedValues r;
  EXPECT_EQ(Roles(a.Done(), {}, &r), "..P..C." "..P..C." "........" "..P..C.");
  ASSERT_EQ(r.values.size(), 3u);
  EXPECT_FALSE(r.values[2].wide);
  EXPECT_EQ(r.values[2].local, 8);  // two doubles before it
  EXPECT_EQ(r.words(), 5);
}

TEST(ReusedValues, ComputedAgainAfterAStoreAJoinOrAHandlerEntry) {
  // A store into x (or into its high word, or into the other operand) between the two.
  EXPECT_EQ(Roles(Loop({kDconst1, kDstore1})).find('C'), std::string::npos) << "dstore_1";
  EXPECT_EQ(Roles(Loop({0x03, 0x3C})).find('C'), std::string::npos) << "istore_1 writes x's low word";
  EXPECT_EQ(Roles(Loop({0x03, kIstore2})).find('C'), std::string::npos) << "istore_2 writes x's high word";
  EXPECT_NE(Roles(Loop({kDconst1, kDstore3})).find('C'), std::string::npos) << "local 3 is no operand";
  // The body is also entered from before the loop: a join.
  Asm join;
  join.op({kIload0}).branch(kIfeq, "body").branch(kGoto, "test").label("body").op({kDload1, kDload1, kDmul, kPop2});
  join.label("test").op({kDload1, kDload1, kDmul, kDconst1, kDcmpg}).branch(kIfle, "body").op({kReturn});
  EXPECT_EQ(Roles(join.Done()).find('C'), std::string::npos);
  // The product falls through into a handler's first instruction: a handler entry is a join.
  Asm handled;
  handled.op({kDload1, kDload1, kDmul, kPop2}).label("handler").op({kDload1, kDload1, kDmul, kPop2, kReturn});
  const uint16_t handler = static_cast<uint16_t>(handled.at("handler"));
  EXPECT_EQ(Roles(handled.Done(), {{0, handler, handler, 0}}).find('C'), std::string::npos);
  // A block entered only from a conditional branch's fall-through keeps what came before.
  Asm through;
  through.op({kDload1, kDload1, kDmul, kPop2, kIload0}).branch(kIfeq, "out").op({kDload1, kDload1, kDmul, kPop2});
  through.label("out").op({kDload1, kDload1, kDmul, kPop2, kReturn});
  EXPECT_EQ(Roles(through.Done()), "..P..." "..C." ".....");
}

}  // namespace
}  // namespace mivo::compiler

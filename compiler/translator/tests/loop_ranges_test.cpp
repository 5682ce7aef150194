// Counted loops whose index is proven to stay inside the bounds, on hand-assembled bytecode: the
// shapes ecj (the test at the bottom) and javac (the test at the top) give, and each way such a
// loop can lose its proof.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compiler/translator/loop_ranges.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

constexpr int kIconstM1 = 0x02, kIconst0 = 0x03, kIconst2 = 0x05, kBipush = 0x10, kIload1 = 0x1B, kIload2 = 0x1C,
              kAload1 = 0x2B, kIstore1 = 0x3C, kIstore2 = 0x3D, kAstore1 = 0x4C, kIadd = 0x60, kIinc = 0x84,
              kIfIcmplt = 0xA1, kIfIcmpge = 0xA2, kIfIcmpgt = 0xA3, kIfIcmple = 0xA4, kGoto = 0xA7, kArraylength = 0xBE, kReturn = 0xB1,
              kAconstNull = 0x01, kNop = 0x00;

// for (i = <init>; i <= 100; i += <step>) { <body> }, i in local 1.
std::vector<uint8_t> Counted(std::initializer_list<int> init, int step, std::initializer_list<int> body = {kNop}) {
  Asm a;
  a.op(init).op({kIstore1}).branch(kGoto, "cond").label("body").op(body);
  a.label("inc").op({kIinc, 1, step}).label("cond").op({kIload1, kBipush, 100}).branch(kIfIcmple, "body");
  return a.op({kReturn}).Done();
}

TEST(LoopRanges, ConstantBoundFromConstantStart) {
  std::vector<uint8_t> code = Counted({kIconst2}, 1);
  std::vector<LoopRange> r = ProveLoopRanges(code, nullptr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].local, 1);
  EXPECT_EQ(r[0].lo, 2);
  EXPECT_EQ(r[0].hi, 100);
  EXPECT_EQ(r[0].array, -1);
  EXPECT_EQ(r[0].body, 5u);   // after iconst_2, istore_1, goto
  EXPECT_EQ(r[0].inc, 6u);    // the iinc after the one-byte body
}

TEST(LoopRanges, ArrayLengthBound) {
  // for (i = 0; i < a.length; i++), a in local 1, i in local 2.
  Asm a;
  a.op({kIconst0, kIstore2}).branch(kGoto, "cond").label("body").op({kNop}).op({kIinc, 2, 1});
  a.label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmplt, "body").op({kReturn});
  std::vector<LoopRange> r = ProveLoopRanges(a.Done(), nullptr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].local, 2);
  EXPECT_EQ(r[0].lo, 0);
  EXPECT_EQ(r[0].array, 1);
}

// for (i = <init>; i <op> m; i += <step>) { <body> }, i in local 1, the bound m in local 2.
std::vector<uint8_t> LocalBound(int init, int step, int branch = kIfIcmplt, std::initializer_list<int> body = {kNop}) {
  Asm a;
  a.op({kBipush, init, kIstore1}).branch(kGoto, "cond").label("body").op(body);
  a.op({kIinc, 1, step}).label("cond").op({kIload1, kIload2}).branch(branch, "body");
  return a.op({kReturn}).Done();
}

// The bound may change in the body (m = 0 there): i < m <= INT_MAX at every compare all the same.
TEST(LoopRanges, IntLocalBound) {
  for (int init : {0, 3}) {
    std::vector<LoopRange> r = ProveLoopRanges(LocalBound(init, 1, kIfIcmplt, {kIconst0, kIstore2}), nullptr);
    ASSERT_EQ(r.size(), 1u) << init;
    EXPECT_EQ(r[0].local, 1);
    EXPECT_EQ(r[0].lo, init);
    EXPECT_EQ(r[0].hi, 0x7FFFFFFE);
    EXPECT_EQ(r[0].bound_local, 2);
    EXPECT_EQ(r[0].array, -1);
  }
  const struct {
    const char* name;
    std::vector<uint8_t> code;
  } refused[] = {
      {"step 2 could wrap past INT_MAX", LocalBound(0, 2)},
      {"i <= m could wrap at INT_MAX", LocalBound(0, 1, kIfIcmple)},
      {"index stored in the body", LocalBound(0, 1, kIfIcmplt, {kIconst0, kIstore1})},
  };
  for (const auto& c : refused) EXPECT_TRUE(ProveLoopRanges(c.code, nullptr).empty()) << c.name;
  // Neither a bounds check nor a yield check is left out for a bound that says nothing.
  ScannedCode scanned = ScanInstructions(LocalBound(0, 1));
  EXPECT_TRUE(UncheckedBackEdges(scanned, ProveLoopRanges(scanned, nullptr)).empty());
}

// The translator hands the prover its scan's list of branches: it proves from the list what it
// proves from a walk of every instruction, and nothing where the list holds no loop's end.
TEST(LoopRanges, SameFromTheScansListOfBranches) {
  const std::vector<uint8_t> codes[] = {Counted({kIconst2}, 1), LocalBound(0, 1), LocalBound(0, 2)};
  for (size_t c = 0; c < std::size(codes); ++c) {
    ScannedCode scanned = ScanInstructions(codes[c]);
    std::vector<uint32_t> branches;
    for (size_t k = 0; k < scanned.instrs().size(); ++k) {
      const int op = scanned.instrs()[k].opcode;
      if (op == kGoto || op == kIfIcmplt || op == kIfIcmple) branches.push_back(static_cast<uint32_t>(k));
    }
    const std::vector<LoopRange> walked = ProveLoopRanges(scanned, nullptr);
    scanned.branches = &branches;
    const std::vector<LoopRange> listed = ProveLoopRanges(scanned, nullptr);
    ASSERT_EQ(listed.size(), walked.size()) << c;
    for (size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(listed[i].branch, walked[i].branch) << c;
      EXPECT_EQ(listed[i].lo, walked[i].lo) << c;
      EXPECT_EQ(listed[i].hi, walked[i].hi) << c;
    }
    const std::vector<uint32_t> none;
    scanned.branches = &none;
    EXPECT_TRUE(ProveLoopRanges(scanned, nullptr).empty()) << c;
  }
}

// javac's shape: for (i = <init>; i <cmp> <bound>; i += <step>) { <body> } with the test at the
// top, i in local 2; the bound is `aload_1; arraylength` or the constant 100. `before` comes
// ahead of the init, `after` after the loop (a label "end" marks the loop's exit).
std::vector<uint8_t> TopTested(std::initializer_list<int> body = {kNop}, bool by_length = true, int exit = kIfIcmpge,
                               std::initializer_list<int> init = {kIconst0}, int step = 1) {
  Asm a;
  a.op(init).op({kIstore2}).label("cond").op({kIload2});
  if (by_length) {
    a.op({kAload1, kArraylength});
  } else {
    a.op({kBipush, 100});
  }
  a.branch(exit, "end").label("body").op(body).label("inc").op({kIinc, 2, step}).branch(kGoto, "cond");
  return a.label("end").op({kReturn}).Done();
}

TEST(LoopRanges, TestAtTheTop) {
  // iconst_0 istore_2 | iload_2 aload_1 arraylength if_icmpge | nop | iinc | goto
  std::vector<LoopRange> r = ProveLoopRanges(TopTested(), nullptr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].local, 2);
  EXPECT_EQ(r[0].lo, 0);
  EXPECT_EQ(r[0].array, 1);
  EXPECT_EQ(r[0].body, 8u);
  EXPECT_EQ(r[0].inc, 9u);
  EXPECT_EQ(r[0].branch, 12u) << "the goto back to the test";
  // i <= 100: the body runs up to 100 inclusive; i < 100 up to 99.
  for (const auto& [exit, hi] : {std::pair{kIfIcmpgt, 100}, std::pair{kIfIcmpge, 99}}) {
    std::vector<LoopRange> c = ProveLoopRanges(TopTested({kNop}, false, exit), nullptr);
    ASSERT_EQ(c.size(), 1u) << hi;
    EXPECT_EQ(c[0].hi, hi);
    EXPECT_EQ(c[0].array, -1);
  }
  // A short constant loop's goto goes without a yield check, as the test at the bottom does.
  std::vector<uint8_t> code = TopTested({kNop}, false);
  ScannedCode scanned = ScanInstructions(code);
  std::vector<uint32_t> unchecked = UncheckedBackEdges(scanned, ProveLoopRanges(scanned, nullptr));
  ASSERT_EQ(unchecked.size(), 1u);
  EXPECT_EQ(code[unchecked[0]], kGoto);
}

TEST(LoopRanges, TestAtTheTopRefusedWhenTheProofBreaks) {
  // A second way into the body, past the test.
  Asm side;
  side.op({kIconst0, kIstore2, kIload2}).branch(0x99, "body").label("cond").op({kIload2, kAload1, kArraylength});
  side.branch(kIfIcmpge, "end").label("body").op({kNop, kIinc, 2, 1}).branch(kGoto, "cond");
  side.label("end").op({kReturn});
  // A way into the test from before the init: any value of i reaches it.
  Asm join;
  join.op({kIload2}).branch(0x99, "cond").op({kIconst0, kIstore2}).label("cond").op({kIload2, kAload1, kArraylength});
  join.branch(kIfIcmpge, "end").op({kNop, kIinc, 2, 1}).branch(kGoto, "cond").label("end").op({kReturn});
  // The exit goes elsewhere than past the goto (not the shape).
  Asm exit;
  exit.op({kIconst0, kIstore2}).label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmpge, "far");
  exit.op({kNop, kIinc, 2, 1}).branch(kGoto, "cond").op({kNop}).label("far").op({kReturn});
  std::vector<uint8_t> base = TopTested();
  const struct {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<loader::ExceptionHandler> handlers;
  } cases[] = {
      {"index stored in the body", TopTested({kIconst0, kIstore2}), {}},
      {"array local stored in the body", TopTested({kAconstNull, kAstore1}), {}},
      {"negative start", TopTested({kNop}, true, kIfIcmpge, {kIconstM1}), {}},
      {"negative step", TopTested({kNop}, true, kIfIcmpge, {kIconst0}, 0xFF), {}},
      {"entered past the test", side.Done(), {}},
      {"join at the test from outside", join.Done(), {}},
      {"exit elsewhere", exit.Done(), {}},
      // A handler at the test, its range before the loop.
      {"handler at the test", base, {{0, 2, 2, 0}}},
      // A handler inside the body whose range starts before the loop.
      {"handler in the body entered from outside", base, {{0, 8, 8, 0}}},
  };
  for (const auto& c : cases) EXPECT_TRUE(ProveLoopRanges(c.code, &c.handlers).empty()) << c.name;
  EXPECT_EQ(ProveLoopRanges(base, nullptr).size(), 1u) << "the base of the handler cases";
}

// The sieve's inner loop: k = i + i; k <= 100; k += i, inside i's loop from 2 to 100.
TEST(LoopRanges, InnerLoopStartsAndStepsByTheOuterIndex) {
  Asm a;
  a.op({kIconst2, kIstore1}).branch(kGoto, "outer_cond").label("outer");
  a.op({kIload1, kIload1, kIadd, kIstore2}).branch(kGoto, "inner_cond").label("inner").op({kNop});
  a.op({kIload2, kIload1, kIadd, kIstore2}).label("inner_cond").op({kIload2, kBipush, 100});
  a.branch(kIfIcmple, "inner").op({kIinc, 1, 1}).label("outer_cond").op({kIload1, kBipush, 100});
  a.branch(kIfIcmple, "outer").op({kReturn});
  std::vector<LoopRange> r = ProveLoopRanges(a.Done(), nullptr);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].local, 1);
  EXPECT_EQ(r[1].local, 2);
  EXPECT_EQ(r[1].lo, 4);
  EXPECT_EQ(r[1].hi, 100);
}

TEST(LoopRanges, RefusedWhenTheProofBreaks) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<loader::ExceptionHandler> handlers;
  };
  // Entered from outside: a second way into the body.
  Asm side;
  side.op({kIconst2, kIstore1, kIload1}).branch(0x99, "body");  // ifeq body
  side.branch(kGoto, "cond").label("body").op({kNop}).op({kIinc, 1, 1});
  side.label("cond").op({kIload1, kBipush, 100}).branch(kIfIcmple, "body").op({kReturn});
  // The array local changes inside the loop.
  Asm swap;
  swap.op({kIconst0, kIstore2}).branch(kGoto, "cond").label("body").op({kAconstNull, kAstore1}).op({kIinc, 2, 1});
  swap.label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmplt, "body").op({kReturn});
  // A join at the goto before the body brings any value of i to the condition.
  Asm join;
  join.op({kIload1}).branch(0x99, "jump").op({kIconst2, kIstore1}).label("jump").branch(kGoto, "cond");
  join.label("body").op({kNop}).op({kIinc, 1, 1}).label("cond").op({kIload1, kBipush, 100});
  join.branch(kIfIcmple, "body").op({kReturn});
  // The step reads a local no loop bounds.
  Asm free_step;
  free_step.op({kIconst2, kIstore1}).branch(kGoto, "cond").label("body").op({kNop});
  free_step.op({kIload1, kIload2, kIadd, kIstore1}).label("cond").op({kIload1, kBipush, 100});
  free_step.branch(kIfIcmple, "body").op({kReturn});
  // i <= a.length: the last pass reads one past the last element.
  Asm to_length;
  to_length.op({kIconst0, kIstore2}).branch(kGoto, "cond").label("body").op({kNop}).op({kIinc, 2, 1});
  to_length.label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmple, "body").op({kReturn});
  std::vector<uint8_t> counted = Counted({kIconst2}, 1);
  const Case cases[] = {
      {"up to the length itself", to_length.Done(), {}},
      {"negative start", Counted({kIconstM1}, 1), {}},
      {"start from an unbounded local", Counted({kIload2}, 1), {}},
      {"index stored in the body", Counted({kIconst2}, 1, {kIconst0, kIstore1}), {}},
      {"negative step", Counted({kIconst2}, 0xFF), {}},
      {"entered from outside", side.Done(), {}},
      {"array local stored in the loop", swap.Done(), {}},
      {"join before the condition", join.Done(), {}},
      {"step by an unbounded local", free_step.Done(), {}},
      // A handler inside the body whose range starts before the loop.
      {"handler entered from outside", counted, {{0, 6, 5, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ProveLoopRanges(c.code, &c.handlers).empty()) << c.name;
  }
  EXPECT_EQ(ProveLoopRanges(counted, nullptr).size(), 1u) << "the base of the handler case";
}

// Which back-edges may go without a yield check: short constant-bound loops of straight-line
// work only, so that the enclosing loop's check still comes after a bounded stretch.
TEST(LoopRanges, UncheckedBackEdges) {
  // The sieve's loops: the inner one (steps of at least 2 up to 100) goes unchecked, the outer
  // one, which holds it, keeps its check.
  Asm nested;
  nested.op({kIconst2, kIstore1}).branch(kGoto, "outer_cond").label("outer");
  nested.op({kIload1, kIload1, kIadd, kIstore2}).branch(kGoto, "inner_cond").label("inner").op({kNop});
  nested.op({kIload2, kIload1, kIadd, kIstore2}).label("inner_cond").op({kIload2, kBipush, 100});
  nested.label("inner_branch").branch(kIfIcmple, "inner").op({kIinc, 1, 1}).label("outer_cond");
  nested.op({kIload1, kBipush, 100}).branch(kIfIcmple, "outer").op({kReturn});
  std::vector<uint8_t> code = nested.Done();
  ScannedCode scanned = ScanInstructions(code);
  std::vector<uint32_t> unchecked = UncheckedBackEdges(scanned, ProveLoopRanges(scanned, nullptr));
  ASSERT_EQ(unchecked.size(), 1u);
  EXPECT_EQ(code[unchecked[0]], kIfIcmple);
  EXPECT_EQ(code[unchecked[0] + 3], kIinc) << "the inner loop's branch, before the outer increment";

  // Each of these keeps its check.
  constexpr int kInvokestatic = 0xB8;
  Asm by_length;
  by_length.op({kIconst0, kIstore2}).branch(kGoto, "cond").label("body").op({kNop}).op({kIinc, 2, 1});
  by_length.label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmplt, "body").op({kReturn});
  Asm free_step;  // steps by the outer index, which may be 0
  free_step.op({kIconst0, kIstore1}).branch(kGoto, "outer_cond").label("outer");
  free_step.op({kIconst0, kIstore2}).branch(kGoto, "inner_cond").label("inner").op({kNop});
  free_step.op({kIload2, kIload1, kIadd, kIstore2}).label("inner_cond").op({kIload2, kBipush, 100});
  free_step.branch(kIfIcmple, "inner").op({kIinc, 1, 1}).label("outer_cond");
  free_step.op({kIload1, kBipush, 100}).branch(kIfIcmple, "outer").op({kReturn});
  const struct {
    const char* name;
    std::vector<uint8_t> code;
    size_t proven;
  } kept[] = {
      {"a step of 0", Counted({kIconst2}, 0), 1},
      {"a call in the body", Counted({kIconst2}, 1, {kInvokestatic, 0, 1}), 1},
      {"bound by an array's length", by_length.Done(), 1},
      {"a step the outer index gives, from 0", free_step.Done(), 2},
  };
  for (const auto& c : kept) {
    ScannedCode s = ScanInstructions(c.code);
    std::vector<LoopRange> ranges = ProveLoopRanges(s, nullptr);
    EXPECT_EQ(ranges.size(), c.proven) << c.name;
    EXPECT_TRUE(UncheckedBackEdges(s, ranges).empty()) << c.name;
  }
}

}  // namespace
}  // namespace mivo::compiler

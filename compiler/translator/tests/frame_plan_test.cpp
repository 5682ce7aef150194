// Frame planning: which values get the callee-saved registers, the areas, and where the rest lies.
#include <gtest/gtest.h>

#include "compiler/translator/frame_plan.h"

namespace mivo::compiler {
namespace {

struct Case {
  const char* name;
  FrameShape shape;
  int args_in_registers, locals_in_registers, slots_in_registers, saved, spilled;
  uint32_t frame_area;
  bool dummy;
};

FrameShape Shape(int args, int locals, int stack, bool is_static, bool sync = false, int returns = 0,
                 int callee_saved = 6) {
  FrameShape s;
  s.arg_words = args;
  s.max_locals = locals;
  s.max_stack = stack;
  s.is_static = is_static;
  s.synchronized = sync;
  s.return_words = returns;
  s.callee_saved = callee_saved;
  return s;
}

TEST(FramePlan, RegisterBudgetAndAreas) {
  const Case cases[] = {
      {"empty static", Shape(0, 0, 0, true), 0, 0, 0, 0, 0, 0, false},
      {"one local word too many: dummy push", Shape(0, 7, 0, true), 0, 6, 0, 6, 0, 0, true},
      {"104-byte local area", Shape(0, 32, 0, true), 0, 6, 0, 6, 0, 104, false},
      {"word 4 gets the budget left", Shape(5, 5, 0, false), 5, 0, 0, 5, 0, 0, false},
      {"word 4 stays in the caller's area", Shape(5, 5, 2, false), 4, 0, 2, 6, 0, 0, false},
      {"arguments spilled under locals", Shape(4, 10, 0, true), 0, 6, 0, 6, 4, 0, false},
      {"synchronized long result keeps r5, r6", Shape(0, 0, 0, true, true, 2), 0, 0, 0, 3, 0, 0, false},
      {"five registers by option", Shape(0, 7, 0, true, false, 0, 5), 0, 5, 0, 5, 0, 8, false},
      {"deep stack: outgoing area", Shape(0, 0, 9, true), 0, 0, 6, 6, 0, 20, false},
  };
  for (const Case& c : cases) {
    FramePlan p = PlanFrame(c.shape);
    EXPECT_EQ(p.args_in_registers, c.args_in_registers) << c.name;
    EXPECT_EQ(p.locals_in_registers, c.locals_in_registers) << c.name;
    EXPECT_EQ(p.slots_in_registers, c.slots_in_registers) << c.name;
    EXPECT_EQ(p.saved, c.saved) << c.name;
    EXPECT_EQ(p.spilled_args, c.spilled) << c.name;
    EXPECT_EQ(p.frame_area, c.frame_area) << c.name;
    EXPECT_EQ(p.dummy_word, c.dummy) << c.name;
  }
}

TEST(FramePlan, Locations) {
  // Four argument words spilled below r4-r9: they lie at sp + 0.. above an empty area.
  FramePlan spilled = PlanFrame(Shape(4, 10, 0, true));
  EXPECT_EQ(spilled.Local(2).reg, -1);
  EXPECT_EQ(spilled.Local(2).offset, 8);
  EXPECT_EQ(spilled.Local(4).reg, 4);
  EXPECT_EQ(spilled.PushBytes(), 4u * (4 + 6 + 3));

  // Instance method with a lock: r4 the lock, this in r5, word 4 at fp + 0.
  FrameShape shape = Shape(5, 6, 2, false, true);
  FramePlan sync = PlanFrame(shape);
  EXPECT_EQ(sync.Local(0).reg, 5);
  EXPECT_EQ(sync.Local(4).reg, -1);
  EXPECT_EQ(sync.Local(4).base, 11);
  EXPECT_EQ(sync.Local(4).offset, 0);

  // Memory stack slots count down from the local area; memory locals count up from it.
  FramePlan deep = PlanFrame(Shape(0, 8, 9, true));
  EXPECT_EQ(deep.slots_in_registers, 0);
  EXPECT_EQ(deep.operand_area, 36u);
  EXPECT_EQ(deep.Slot(0).offset, 32);
  EXPECT_EQ(deep.Slot(8).offset, 0);
  EXPECT_EQ(deep.Local(7).offset, 36 + 4);
}


// Locals used in loops take the registers first, the heaviest first; the rest keep the plain
// order. Arguments that lose their register are spilled, each below the saved registers in
// index order, even when the spilled words are not adjacent.
TEST(FramePlan, LoopWeightsChooseTheHomes) {
  // An instance method shaped like a sieve: this (unused), a bound, five locals of the outer
  // loops and the innermost index (local 7), which used to be the one left in memory.
  FrameShape sieve = Shape(2, 8, 3, false);
  sieve.loop_weights = {0, 8, 16, 4096, 16, 64, 4096, 32768};
  FramePlan p = PlanFrame(sieve);
  EXPECT_TRUE(p.Local(7).in_register());
  EXPECT_TRUE(p.Local(3).in_register());
  EXPECT_FALSE(p.Local(1).in_register()) << "the lightest loop local loses";
  EXPECT_FALSE(p.Local(0).in_register()) << "this is not used in a loop";
  EXPECT_EQ(p.args_in_registers, 0);
  EXPECT_EQ(p.locals_in_registers, 6);
  EXPECT_EQ(p.spilled_args, 2);
  // Homes are numbered by index whatever the order of choice: locals 2..7 in r4..r9.
  for (int i = 2; i < 8; ++i) EXPECT_EQ(p.Local(i).reg, 2 + i) << i;
  EXPECT_EQ(p.Local(0).offset, static_cast<int32_t>(p.frame_area));
  EXPECT_EQ(p.Local(1).offset, static_cast<int32_t>(p.frame_area) + 4);
  EXPECT_EQ(p.PushList(false) & 0xF, 0x3u);

  // Words 1 and 3 are used in the loop, 0 and 2 are not: r0 and r2 are pushed, in that order.
  FrameShape spread = Shape(4, 9, 0, true);
  spread.loop_weights = {0, 8, 0, 8, 64, 64, 512, 0, 0};
  FramePlan q = PlanFrame(spread);
  EXPECT_EQ(q.PushList(false) & 0xF, 0x5u);
  EXPECT_EQ(q.spilled_args, 2);
  EXPECT_EQ(q.Local(0).offset, static_cast<int32_t>(q.frame_area));
  EXPECT_EQ(q.Local(2).offset, static_cast<int32_t>(q.frame_area) + 4);
  EXPECT_EQ(q.Local(1).reg, 4);
  EXPECT_EQ(q.Local(3).reg, 5);
  // Local 4..6 in r6..r8, then the first local without loop use takes the last register; the
  // others count up from the operand area.
  EXPECT_EQ(q.Local(6).reg, 8);
  EXPECT_EQ(q.Local(7).reg, 9);
  EXPECT_EQ(q.Local(8).offset, static_cast<int32_t>(q.operand_area));
  EXPECT_EQ(q.ReleaseBytes(), q.frame_area + 8);

  // Weights without any loop use leave the plain plan.
  FrameShape flat = Shape(5, 5, 2, false);
  flat.loop_weights.assign(5, 0);
  FramePlan r = PlanFrame(flat);
  EXPECT_EQ(r.args_in_registers, 4);
  EXPECT_EQ(r.slots_in_registers, 2);
  EXPECT_EQ(r.Local(4).base, 11);
}

// A method with loops keeps the reschedule word's address in the register after its homes: a
// spare one, or the last home when the local it would hold weighs less than the back-edges.
TEST(FramePlan, FlagRegisterForLoops) {
  struct FlagCase {
    const char* name;
    std::vector<uint32_t> weights;
    uint32_t back_edges;
    bool sync;
    int flag;             // expected register, -1: none
    int lost_local;       // a local expected in memory, -1: none checked
  } cases[] = {
      {"registers to spare (after the slot)", {64, 64, 8}, 64, false, 8, -1},
      {"synchronized: after the lock", {64, 64, 8}, 64, true, 9, -1},
      {"six heavy loop locals keep theirs", {512, 512, 512, 512, 512, 512}, 64, false, -1, -1},
      {"a light loop local gives way", {512, 512, 512, 512, 512, 8}, 64, false, 9, 5},
      {"more locals than registers, none used in loops", {0, 0, 0, 0, 0, 0, 0}, 8, false, 9, 5},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    int locals = static_cast<int>(c.weights.size());
    FrameShape s = Shape(0, locals, 1, true, c.sync);
    s.loop_weights = c.weights;
    s.flag_register = true;
    s.back_edge_weight = c.back_edges;
    FramePlan p = PlanFrame(s);
    EXPECT_EQ(p.flag_register, c.flag);
    if (c.flag >= 0) {
      EXPECT_GE(p.saved, c.flag - 3) << "the flag register is pushed like a home";
      for (int i = 0; i < locals; ++i) EXPECT_NE(p.Local(i).reg, c.flag) << i;
      for (int k = 0; k < p.slots_in_registers; ++k) EXPECT_NE(p.Slot(k).reg, c.flag) << k;
    }
    if (c.lost_local >= 0) { EXPECT_FALSE(p.Local(c.lost_local).in_register()); }
  }
  // Without loops no register is taken.
  FrameShape flat = Shape(0, 2, 1, true);
  EXPECT_EQ(PlanFrame(flat).flag_register, -1);
}

// Constants used in loops take the registers the homes leave, heaviest first, between the
// homes and the flag register; they win over lighter locals and slots, lose a tie to the flag
// register and take nothing at weight 0.
TEST(FramePlan, ConstantRegistersForLoops) {
  struct ConstantCase {
    const char* name;
    std::vector<uint32_t> weights;  // of the locals
    std::vector<std::pair<uint32_t, uint32_t>> constants;
    std::vector<std::pair<uint32_t, int>> expected;
    int flag;
    int lost_local;  // a local expected in memory, -1: none checked
  } cases[] = {
      {"spare registers after the slot", {64, 64}, {{8191, 64}, {0x55555556, 8}},
       {{8191, 7}, {0x55555556, 8}}, 9, -1},
      {"the flag register first at a tie", {64, 64, 64, 64}, {{8191, 8}, {7, 8}}, {{8191, 8}}, 9, -1},
      {"a heavier constant takes a light local's register", {512, 512, 512, 512, 8}, {{0, 512}},
       {{0, 8}}, 9, 4},
      {"weight 0 takes nothing", {64}, {{8191, 0}}, {}, 6, -1},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.name);
    int locals = static_cast<int>(c.weights.size());
    FrameShape s = Shape(0, locals, 1, true);
    s.loop_weights = c.weights;
    s.flag_register = true;
    s.back_edge_weight = 8;
    s.constant_weights = c.constants;
    FramePlan p = PlanFrame(s);
    EXPECT_EQ(p.constant_registers, c.expected);
    EXPECT_EQ(p.flag_register, c.flag);
    for (const auto& [value, reg] : p.constant_registers) {
      EXPECT_GE(p.saved, reg - 3) << "pushed like a home";
      for (int i = 0; i < locals; ++i) EXPECT_NE(p.Local(i).reg, reg) << i;
      for (int k = 0; k < p.slots_in_registers; ++k) EXPECT_NE(p.Slot(k).reg, reg) << k;
    }
    if (c.lost_local >= 0) { EXPECT_FALSE(p.Local(c.lost_local).in_register()); }
  }
}

}  // namespace
}  // namespace mivo::compiler

// The operand-stack words of instructions (bytecodes.def's column and the families' rules for the
// rows it leaves empty), and the test build's check failing a compilation whose depth is out of
// step with them.
#include "compiler/translator/stack_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "compiler/emitter/tests/flat_writer.h"
#include "records/object.h"

namespace mivo::compiler {
namespace {

// Pool index 1: an int field (instance or static); 2: a long field; 3: a double field that does
// not link. Calls: index 1 takes three words and returns a long, 2 takes none and returns
// nothing; from the ask `miscount_from` on, every call takes one word more (0: never).
class Members : public TranslationEnvironment {
 public:
  Status ResolveCall(int, uint16_t index, Callee* out) override {
    ++asks;
    out->arg_words = index == 1 ? 3 : 0;
    out->return_type = index == 1 ? kSlotLong : 0;
    if (miscount_from != 0 && asks >= miscount_from) ++out->arg_words;
    out->code_word = &callee_word;
    return Status::Ok();
  }
  Status LoadableConstant(uint16_t, PoolConstant*) override { return Status::Error(); }
  Status ResolveField(int, uint16_t index, FieldAccess* out) override {
    if (index == 3) return Status::Error("no such field");
    out->type = index == 1 ? kTypeInt : kTypeLong;
    return Status::Ok();
  }
  Status FieldFailure(int, uint16_t, LinkFailure* out) override {
    out->message = "no such field";
    out->field_type = kTypeDouble;
    return Status::Ok();
  }
  Status ClassOperand(int, uint16_t, uint32_t*) override { return Status::Error(); }
  Status CatchClass(uint16_t, uint32_t*) override { return Status::Error(); }
  void SetStaticInitialiserEntry(uint32_t, uint32_t) override {}

  int asks = 0;
  int miscount_from = 0;
  uint32_t callee_word = 0x40008000;
};

loader::BytecodeInstruction At(uint32_t pc, int opcode) {
  loader::BytecodeInstruction in;
  in.pc = pc;
  in.opcode = static_cast<uint8_t>(opcode);
  return in;
}

TEST(StackEffects, ColumnAndFamilyRules) {
  struct Case {
    int opcode;
    uint16_t index;
    uint8_t dimensions;
    int change;
  };
  const Case cases[] = {
      // The stack column, a long or double two words.
      {kOp_iadd, 0, 0, -1}, {kOp_lcmp, 0, 0, -3}, {kOp_lastore, 0, 0, -4}, {kOp_i2d, 0, 0, 1},
      {kOp_goto, 0, 0, 0}, {kOp_athrow, 0, 0, -1}, {kOp_dconst_1, 0, 0, 2},
      // Loads and stores by the local's type, iinc none, the ldc forms.
      {kOp_lload, 0, 0, 2}, {kOp_aload_3, 0, 0, 1}, {kOp_dstore_1, 0, 0, -2}, {kOp_istore, 0, 0, -1},
      {kOp_iinc, 0, 0, 0}, {kOp_ldc, 0, 0, 1}, {kOp_ldc2_w, 0, 0, 2},
      // The shuffles by their shape.
      {kOp_pop2, 0, 0, -2}, {kOp_dup_x2, 0, 0, 1}, {kOp_dup2_x1, 0, 0, 2}, {kOp_swap, 0, 0, 0},
      // Elements, switches, returns, objects.
      {kOp_aaload, 0, 0, -1}, {kOp_bastore, 0, 0, -3}, {kOp_arraylength, 0, 0, 0},
      {kOp_lookupswitch, 0, 0, -1}, {kOp_dreturn, 0, 0, -2}, {kOp_areturn, 0, 0, -1}, {kOp_return, 0, 0, 0},
      {kOp_new, 0, 0, 1}, {kOp_anewarray, 0, 0, 0}, {kOp_checkcast, 0, 0, 0}, {kOp_multianewarray, 0, 3, -2},
      // Fields by the resolved type; one that does not link by its failure's.
      {kOp_getfield, 1, 0, 0}, {kOp_putfield, 2, 0, -3}, {kOp_getstatic, 2, 0, 2}, {kOp_putstatic, 1, 0, -1},
      {kOp_putstatic, 3, 0, -2},
      // Calls: the callee's argument words and result.
      {kOp_invokevirtual, 1, 0, -1}, {kOp_invokestatic, 2, 0, 0},
  };
  Members env;
  for (const Case& c : cases) {
    loader::BytecodeInstruction in = At(0, c.opcode);
    in.index = c.index;
    in.dimensions = c.dimensions;
    int change = 99;
    ASSERT_TRUE(StackWordsChange(in, &env, &change).ok()) << loader::kBytecodes[c.opcode].name;
    EXPECT_EQ(change, c.change) << loader::kBytecodes[c.opcode].name << " " << c.index;
  }
  for (int refused : {kOp_jsr, kOp_ret, kOp_unused_ba}) {
    int change = 0;
    EXPECT_FALSE(StackWordsChange(At(0, refused), &env, &change).ok()) << loader::kBytecodes[refused].name;
  }
}

// A group translated as one counts along one path: `a < b ? 1 : 0` is
// if_icmpge L1; iconst_1; goto L2; L1: iconst_0; L2:, two ints in and one out.
TEST(StackEffects, GroupCountsOnePathAndAMismatchIsFatal) {
  std::vector<loader::BytecodeInstruction> group = {At(0, kOp_if_icmpge), At(3, kOp_iconst_1), At(4, kOp_goto),
                                                    At(7, kOp_iconst_0)};
  group[0].branch = 7;
  group[2].branch = 4;  // to 8, past the group
  Members env;
  EXPECT_TRUE(CheckStackWords(group.data(), group.size(), &env, -1).ok());
  Status out_of_step = CheckStackWords(group.data(), group.size(), &env, 0);
  EXPECT_EQ(out_of_step.fault(), Fault::kFatal);
  EXPECT_EQ(out_of_step.message(),
            "operand stack out of step at pc 0 (if_icmpge and the group after it): the translation changed the "
            "depth by 0, the bytecode by -1");
}

// static void m() { f(1); } where the check is told f takes two words: in the test build the
// compilation stops with the check's fault rather than binding the method to its error entry.
TEST(StackEffects, TheTestBuildFailsACompilationOutOfStep) {
  if (!kStackEffectsChecked) GTEST_SKIP() << "the check is built into the test build only";
  std::vector<uint8_t> code = {0x04, 0xB8, 0x00, 0x02, 0xB1};  // iconst_1; invokestatic #2; return
  std::vector<loader::ExceptionHandler> handlers;
  loader::StackMap map;
  std::vector<uint8_t> memory(1 << 16);
  testing::FlatWriter writer(0x40000000, memory.data(), static_cast<uint32_t>(memory.size()));
  Members env;
  TranslatorRoutines routines;
  routines.emitter.throw_error = 0x40100030;
  routines.check_stack = 0x40100100;
  Translator t(&writer, routines, &env);
  MethodSource m;
  m.flags = kMethodStatic | kMethodMakesCalls;
  m.max_stack = 1;
  m.owner = 0x55000100;
  m.code = &code;
  m.handlers = &handlers;
  m.stack_map = &map;
  uint32_t code_word = 0;
  m.code_word = &code_word;

  EXPECT_TRUE(t.CompileMethod(m).ok()) << "a callee of no words: in step";
  env.asks = 0;
  env.miscount_from = 2;  // the translation's own ask is right, the check's says one word more
  Status status = t.CompileMethod(m);
  EXPECT_EQ(status.fault(), Fault::kFatal);
  EXPECT_EQ(status.message(),
            "operand stack out of step at pc 1 (invokestatic): the translation changed the depth by 0, the bytecode by -1");
}

}  // namespace
}  // namespace mivo::compiler

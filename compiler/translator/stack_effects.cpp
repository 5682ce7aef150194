// The operand-stack words of each instruction: bytecodes.def's stack column, else its family's
// rule; and the test build's check of a translated instruction or group against them.
#include "compiler/translator/stack_effects.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "records/object.h"

namespace mivo::compiler {

namespace {

// A row whose stack column is empty: its family's rule decides.
constexpr int8_t kByFamily = INT8_MIN;

// "pops>pushes": words left minus words taken, a long or a double two words.
constexpr int8_t ColumnChange(const char* stack) {
  if (stack[0] == '\0') return kByFamily;
  int taken = 0, left = 0;
  bool pushes = false;
  for (const char* c = stack; *c != '\0'; ++c) {
    if (*c == '>') {
      pushes = true;
      continue;
    }
    (pushes ? left : taken) += *c == 'J' || *c == 'D' ? 2 : 1;
  }
  return static_cast<int8_t>(left - taken);
}

struct ColumnChanges {
  int8_t of[256];
  constexpr ColumnChanges() : of() {
    for (int8_t& change : of) change = kByFamily;
#define BYTECODE(code, name, length, operands, stack, flags, family, effects) of[code] = ColumnChange(stack);
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};
constexpr ColumnChanges kColumnChanges;
static_assert(kColumnChanges.of[kOp_iadd] == -1 && kColumnChanges.of[kOp_lcmp] == -3 &&
              kColumnChanges.of[kOp_lastore] == -4 && kColumnChanges.of[kOp_iload] == kByFamily);

// pop, pop2, dup, dup_x1, dup_x2, dup2, dup2_x1, dup2_x2, swap.
constexpr int8_t kShuffleChanges[] = {-1, -2, 1, 1, 1, 2, 2, 2, 0};
static_assert(std::size(kShuffleChanges) == kOp_swap - kOp_pop + 1);

Status FieldWordsChange(int op, uint16_t index, TranslationEnvironment* env, int* change) {
  FieldAccess field;
  Status resolved = env->ResolveField(op, index, &field);
  int type = field.type;
  if (resolved.fault() == Fault::kError) {
    // A field that does not link still takes and leaves its words (FieldNotLinked).
    LinkFailure failure;
    COMPILER_TRY(env->FieldFailure(op, index, &failure));
    type = failure.field_type;
  } else {
    COMPILER_TRY(resolved);
  }
  const int words = type == kTypeLong || type == kTypeDouble ? 2 : 1;
  const bool put = op == kOp_putstatic || op == kOp_putfield;
  const bool instance = op == kOp_getfield || op == kOp_putfield;
  *change = (put ? -words : words) - (instance ? 1 : 0);
  return Status::Ok();
}

Status FamilyWordsChange(const loader::BytecodeInstruction& in, TranslationEnvironment* env, int* change) {
  const int op = in.opcode;
  switch (FamilyOf(op)) {
    case kFamLoad: *change = SlotWords(kLocalTypes.of[op]); return Status::Ok();
    case kFamStore: *change = op == kOp_iinc ? 0 : -SlotWords(kLocalTypes.of[op]); return Status::Ok();
    case kFamConstant: *change = op == kOp_ldc2_w ? 2 : 1; return Status::Ok();  // the ldc forms
    case kFamStack: *change = kShuffleChanges[op - kOp_pop]; return Status::Ok();
    case kFamArray:  // aaload and baload as iaload, aastore and bastore as iastore, arraylength
      *change = op == kOp_aastore || op == kOp_bastore ? -3 : op == kOp_arraylength ? 0 : -1;
      return Status::Ok();
    case kFamSwitch: *change = -1; return Status::Ok();
    case kFamReturn: *change = op == kOp_return ? 0 : -SlotWords(kFamilyType[op - kOp_ireturn]); return Status::Ok();
    case kFamObject:  // new; newarray, anewarray, checkcast; multianewarray
      *change = op == kOp_new ? 1 : op == kOp_multianewarray ? 1 - in.dimensions : 0;
      return Status::Ok();
    case kFamField: return FieldWordsChange(op, in.index, env, change);
    case kFamCall: {
      Callee callee;
      COMPILER_TRY(env->ResolveCall(op, in.index, &callee));
      *change = SlotWords(callee.return_type) - callee.arg_words;
      return Status::Ok();
    }
    default: break;
  }
  return Status::Error(std::string("no stack effect for ") + loader::kBytecodes[op].name);
}

}  // namespace

Status StackWordsChange(const loader::BytecodeInstruction& in, TranslationEnvironment* env, int* change) {
  const int8_t column = kColumnChanges.of[in.opcode];
  if (column != kByFamily) {
    *change = column;
    return Status::Ok();
  }
  return FamilyWordsChange(in, env, change);
}

Status CheckStackWords(const loader::BytecodeInstruction* group, size_t count, TranslationEnvironment* env, int made) {
  int expected = 0;
  for (size_t i = 0; i < count;) {
    int change = 0;
    COMPILER_TRY(StackWordsChange(group[i], env, &change));
    expected += change;
    const bool jumps = group[i].opcode == kOp_goto || group[i].opcode == kOp_goto_w;
    const uint32_t target = static_cast<uint32_t>(static_cast<int32_t>(group[i].pc) + group[i].branch);
    ++i;
    while (jumps && i < count && group[i].pc != target) ++i;
  }
  if (made == expected) return Status::Ok();
  return Status::Fatal("operand stack out of step at pc " + std::to_string(group[0].pc) + " (" +
                       loader::kBytecodes[group[0].opcode].name + (count > 1 ? " and the group after it" : "") +
                       "): the translation changed the depth by " + std::to_string(made) + ", the bytecode by " +
                       std::to_string(expected));
}

}  // namespace mivo::compiler

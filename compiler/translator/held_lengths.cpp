// The loops whose array bound's length a scratch register holds (held_lengths.h).
#include "compiler/translator/held_lengths.h"

#include "compiler/translator/division_magic.h"
#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

namespace {

// An instruction that never calls a routine that returns, nor needs r0-r3 for one: int and
// reference locals, small constants, int arithmetic (a division only by a constant that needs
// no routine), instance fields, array elements but aastore (its class check may call), the
// length, branches. Invocations pass here; the translator refuses them unless their bodies are
// translated in place. Static fields are left out (their class's initialiser may be called), and
// so are long, float and double operations, whose forms keep to registers of their own.
bool CallsNothing(const loader::BytecodeInstruction& in, const loader::BytecodeInstruction* before) {
  const int op = in.opcode;
  if (op == kOp_iinc || op == kOp_aconst_null || IsSmallConstantOp(op) || IsPushOp(op)) return true;
  if (IsIntLoadOp(op) || IsRefLoadOp(op) || IsIntStoreOp(op)) return true;
  if (op == kOp_astore || (op >= kOp_astore_0 && op <= kOp_astore_3)) return true;
  if (op == kOp_pop || op == kOp_dup || op == kOp_ineg || (op >= kOp_i2b && op <= kOp_i2s)) return true;
  if (IsPlainIntBinaryOp(op) || IsIntShiftOp(op)) return true;
  if (IsIntDivisionOp(op)) {
    return before != nullptr && (IsSmallConstantOp(before->opcode) || IsPushOp(before->opcode)) &&
           IntDivisorFormOf(static_cast<uint32_t>(IsPushOp(before->opcode) ? before->value
                                                                             : before->opcode - kOp_iconst_0)) !=
               IntDivisorForm::kRoutine;
  }
  if (op == kOp_getfield || op == kOp_putfield || op == kOp_arraylength) return true;
  if (IsElementLoadOp(op) || (IsElementStoreOp(op) && op != kOp_aastore)) return true;
  if (IsConditionalBranch(op) || op == kOp_goto) return true;
  return op == kOp_invokevirtual || op == kOp_invokespecial || op == kOp_invokestatic || op == kOp_invokeinterface;
}

// The decoded index of the instruction at pc, or code.size().
size_t IndexOf(const DecodedInstructions& code, uint32_t pc) {
  size_t lo = 0, hi = code.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (code[mid].pc < pc) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < code.size() && code[lo].pc == pc ? lo : code.size();
}

}  // namespace

void FindHeldLengths(const DecodedInstructions& code, const std::vector<LoopRange>& ranges,
                     const std::vector<loader::ExceptionHandler>* handlers, std::vector<HeldLength>* out) {
  out->clear();
  for (const LoopRange& r : ranges) {
    if (r.array < 0 || r.test_at_top) continue;
    const size_t body = IndexOf(code, r.body), branch = IndexOf(code, r.branch);
    if (body == 0 || body >= code.size() || branch >= code.size() || branch < body) continue;
    const loader::BytecodeInstruction& entry = code[body - 1];
    if (!IsGoto(entry.opcode) || static_cast<int64_t>(entry.pc) + entry.branch != r.cond) continue;
    bool held = true;
    for (size_t k = body; k <= branch && held; ++k) {
      // The innermost loops only: a backward branch inside is another loop's.
      const int op = code[k].opcode;
      held = CallsNothing(code[k], &code[k - 1]) && (k == branch || code[k].branch >= 0 || !(IsGoto(op) || IsConditionalBranch(op)));
    }
    for (size_t h = 0; held && handlers != nullptr && h < handlers->size(); ++h) {
      const uint16_t at = (*handlers)[h].handler_pc;
      held = at < entry.pc || at > code[branch].pc;
    }
    if (held) out->push_back({static_cast<uint32_t>(body - 1), static_cast<uint32_t>(branch), r.array});
  }
}

}  // namespace mivo::compiler

// The operand-stack words a method's frame needs beyond max_stack for the bodies with branches
// that stand in for its calls, predicted before the frame is planned.
//
// A body with branches works above the caller's operand stack, and every slot it uses needs a
// home in the frame. The first call whose body would reach past max_stack decides how many words
// the frame gets (later ones wanting more stay calls). Without a prediction the first translation
// meets that call, ends (Retry::kInlineStack) and the method is translated again with the words:
// the first try's work is lost and its code stays behind, dead. The prediction walks the decoded
// instructions with the operand stack's depth (each instruction's words, stack_effects.h; a
// stack-map frame's own depth where one is declared) to the first such call. A prediction that
// falls short of what the translation finds there still ends in the retry.
//
// Only the image build predicts (kOptionPredictInlineStack): its 3400-odd methods have some 130
// such calls, and its code runs everywhere. On the device the walk costs more than the retries
// it spares: the generated 100-class suite has no retry, and predicting took about 0.4 M more
// guest instructions of its 67.4 M.
#include "compiler/translator/stack_effects.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

namespace {

bool IsCallOpcode(int op) { return op >= kOp_invokevirtual && op <= kOp_invokeinterface; }

// The words on the operand stack at stack-map frame `frame`: a long or a double item is two.
int FrameStackWords(const loader::StackMap& map, size_t frame) {
  const size_t n = map[0];
  const uint16_t stack = map[n + 2 + 2 * frame];
  if (stack == 0) return 0;
  int words = 0;
  for (uint16_t k = 1; k <= map[stack]; ++k) words += map[stack + k] == 3 || map[stack + k] == 4 ? 2 : 1;
  return words;
}

}  // namespace

bool Translator::StandsInWithBranches(int op, const Callee& callee) {
  const InlineBody* body = callee.inline_body;
  if (body == nullptr || !body->branches || callee.class_new_instance || !callee.failure.empty()) return false;
  return !DispatchedCall(op, callee) || callee.inline_class != 0;
}

int Translator::PredictedInlineStack() {
  const MethodSource& m = *method_;
  const CodeScan& scan = scan_;
  if (!inline_allowed_ || !has_calls_ || !scan.code.complete) return 0;
  // Most methods call no body with branches: their calls alone are looked at (the environment
  // keeps each call's resolution for the translation), and only a method with one is walked.
  bool any = false;
  Callee callee;
  for (const loader::BytecodeInstruction& in : scan.decoded) {
    if (!IsCallOpcode(in.opcode)) continue;
    if (env_->ResolveCall(in.opcode, in.index, &callee).ok() && StandsInWithBranches(in.opcode, callee)) {
      any = true;
      break;
    }
  }
  if (!any) return 0;
  const loader::StackMap* map = m.stack_map;
  const size_t frames = map != nullptr && !map->empty() ? (*map)[0] : 0;
  size_t frame = 0;
  int depth = 0;
  for (const loader::BytecodeInstruction& in : scan.decoded) {
    while (frame < frames && (*map)[1 + frame] < in.pc) ++frame;
    if (frame < frames && (*map)[1 + frame] == in.pc) depth = FrameStackWords(*map, frame);
    if (IsCallOpcode(in.opcode)) {
      if (!env_->ResolveCall(in.opcode, in.index, &callee).ok()) return 0;
      if (StandsInWithBranches(in.opcode, callee)) {
        const int wanted = depth + callee.inline_body->max_stack - m.max_stack;
        if (wanted > 0) return wanted;
      }
    }
    int change = 0;
    if (!StackWordsChange(in, env_, &change).ok()) return 0;
    depth += change;
  }
  return 0;
}

}  // namespace mivo::compiler

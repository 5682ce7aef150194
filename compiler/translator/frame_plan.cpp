#include "compiler/translator/frame_plan.h"

#include <algorithm>

namespace mivo::compiler {

namespace {
constexpr int kFirstHome = 4;
constexpr int kSp = 13, kFp = 11, kIp = 12, kLr = 14;
}  // namespace

FramePlan PlanFrame(const FrameShape& s) {
  FramePlan p;
  p.shape = s;
  p.sync = s.synchronized ? 1 : 0;
  const int A = s.arg_words, L = std::max(s.max_locals, A), S = s.max_stack;
  int budget = s.callee_saved - p.sync;
  // An instance method keeps one register for this while the locals take theirs.
  int for_locals = std::max(0, budget - (s.is_static ? 0 : 1));
  p.locals_in_registers = std::min(L - A, for_locals);
  int left = budget - p.locals_in_registers;
  p.args_in_registers = std::min(std::min(A, 4), left);
  left -= p.args_in_registers;
  p.slots_in_registers = std::min(S, left);
  left -= p.slots_in_registers;
  // Registers still free go to arguments, those beyond word 3 included.
  int more = std::min(A, p.args_in_registers + left) - p.args_in_registers;
  p.args_in_registers += more;

  p.saved = p.sync + p.args_in_registers + p.locals_in_registers + p.slots_in_registers;
  if (s.synchronized && s.return_words > 0) p.saved = std::max(p.saved, 1 + s.return_words);
  if (s.has_calls && s.returns_reference) p.saved = std::max(p.saved, 1);

  int operand_words = std::max(S > 4 ? S - 4 : 0, S - p.slots_in_registers);
  if (s.count_words > 0) operand_words = std::max(operand_words, S - p.slots_in_registers + s.count_words);
  p.operand_area = static_cast<uint32_t>(operand_words * 4);
  p.local_area = static_cast<uint32_t>((L - A - p.locals_in_registers) * 4);
  p.frame_area = p.operand_area + p.local_area;
  p.spilled_args = std::max(0, std::min(A, 4) - p.args_in_registers);
  if (p.frame_area + 4u * p.spilled_args > 0) p.saved = s.callee_saved;
  if (p.frame_area == 4 && p.spilled_args == 0) {
    p.dummy_word = true;
    p.frame_area = 0;
  }
  return p;
}

FramePlan PlanLeafFrame(const FrameShape& s) {
  FramePlan p;
  p.shape = s;
  p.leaf = true;
  return p;
}

uint32_t FramePlan::PushList(bool frame_word) const {
  uint32_t list = 0;
  for (int i = args_in_registers; i < args_in_registers + spilled_args; ++i) list |= 1u << i;
  if (dummy_word) list |= 1u;
  for (int r = kFirstHome; r < kFirstHome + saved; ++r) list |= 1u << r;
  return list | 1u << kFp | 1u << (frame_word ? kIp : kSp) | 1u << kLr;
}

uint32_t FramePlan::PushBytes() const {
  return 4u * static_cast<uint32_t>(__builtin_popcount(PushList(false)));
}

uint32_t FramePlan::ReleaseBytes() const { return frame_area + (dummy_word ? 4u : 0u) + 4u * spilled_args; }

Location FramePlan::Local(int index) const {
  const int A = shape.arg_words;
  Location at;
  if (leaf) {
    at.reg = index;
    return at;
  }
  if (index < A) {
    if (index < args_in_registers) {
      at.reg = kFirstHome + sync + index;
    } else if (index < 4) {
      at.offset = static_cast<int32_t>(frame_area + (dummy_word ? 4 : 0)) + 4 * (index - args_in_registers);
    } else {
      at.base = kFp;
      at.offset = 4 * (index - 4);
    }
    return at;
  }
  int j = index - A;
  if (j < locals_in_registers) {
    at.reg = kFirstHome + sync + args_in_registers + j;
  } else {
    at.offset = static_cast<int32_t>(operand_area) + 4 * (j - locals_in_registers);
  }
  return at;
}

Location FramePlan::Slot(int slot) const {
  Location at;
  if (slot < slots_in_registers) {
    at.reg = kFirstHome + sync + args_in_registers + locals_in_registers + slot;
  } else {
    at.offset = static_cast<int32_t>(operand_area) - 4 - 4 * (slot - slots_in_registers);
  }
  return at;
}

}  // namespace mivo::compiler

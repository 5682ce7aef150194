#include "compiler/translator/frame_plan.h"

#include <algorithm>

namespace mivo::compiler {

namespace {
constexpr int kFirstHome = kFirstHomeRegister;
constexpr int kSp = 13, kFp = 11, kIp = 12, kLr = 14;

using Candidate = FramePlanLists::Candidate;

// The candidates in the order they get registers when no loop says otherwise: the first n
// entries of *out (n returned). The list only ever grows, so that filling it makes no call.
size_t PlainOrder(const FrameShape& s, int A, int L, int S, int budget, std::vector<Candidate>* out) {
  std::vector<Candidate>& order = *out;
  // An instance method keeps one register for this while the locals take theirs.
  const int for_locals = std::max(0, budget - (s.is_static ? 0 : 1));
  const int first_locals = std::min(L - A, for_locals);
  const size_t count = static_cast<size_t>(std::max(L, 0) + std::max(S, 0)) + s.constant_weights.size();
  if (order.size() < count) order.resize(count);
  size_t n = 0;
  auto add = [&](bool slot, int index, bool constant = false) { order[n++] = {slot, index, constant}; };
  for (int j = A; j < A + first_locals; ++j) add(false, j);
  for (int i = 0; i < std::min(A, 4); ++i) add(false, i);
  for (int k = 0; k < S; ++k) add(true, k);
  for (int i = 4; i < A; ++i) add(false, i);
  for (int j = A + first_locals; j < L; ++j) add(false, j);
  for (size_t c = 0; c < s.constant_weights.size(); ++c) add(false, static_cast<int>(c), true);
  for (size_t k = 0; k < n; ++k) order[k].rank = static_cast<int>(k);
  return n;
}

// *p made a fresh plan of shape s, its vectors keeping their storage.
void Reset(const FrameShape& s, FramePlan* p) {
  FrameShape shape = std::move(p->shape);
  std::vector<std::pair<uint32_t, int>> constants = std::move(p->constant_registers);
  std::vector<Location> homes = std::move(p->local_homes);
  *p = FramePlan();
  shape = s;
  constants.clear();
  homes.clear();
  p->shape = std::move(shape);
  p->constant_registers = std::move(constants);
  p->local_homes = std::move(homes);
}
}  // namespace

FramePlan PlanFrame(const FrameShape& s) {
  FramePlan p;
  FramePlanLists lists;
  PlanFrame(s, &p, &lists);
  return p;
}

void PlanFrame(const FrameShape& s, FramePlan* out, FramePlanLists* lists) {
  FramePlanLists& plan_lists = *lists;
  FramePlan& p = *out;
  Reset(s, &p);
  p.sync = s.synchronized ? 1 : 0;
  const int A = s.arg_words, L = std::max(s.max_locals, A), S = s.max_stack;
  const int budget = std::max(0, s.callee_saved - p.sync);

  // Choose: locals used in loops by weight (the plain order breaks ties), then the plain order.
  std::vector<Candidate>& order = plan_lists.order;
  const size_t candidates = PlainOrder(s, A, L, S, budget, &order);
  const auto order_end = order.begin() + static_cast<std::ptrdiff_t>(candidates);
  auto weight = [&s](const Candidate& c) -> uint32_t {
    if (c.constant) return s.constant_weights[static_cast<size_t>(c.index)].second;
    if (c.slot || static_cast<size_t>(c.index) >= s.loop_weights.size()) return 0;
    return s.loop_weights[static_cast<size_t>(c.index)];
  };
  if (!s.loop_weights.empty()) {
    // Stable by the rank, without the buffer std::stable_sort allocates.
    std::sort(order.begin(), order_end, [&](const Candidate& a, const Candidate& b) {
      uint32_t wa = weight(a), wb = weight(b);
      return wa != wb ? wa > wb : a.rank < b.rank;
    });
  }
  // The reschedule word's register costs no local used in a loop its home, unless that local
  // weighs less than the back-edges that would load the word's address.
  int home_budget = budget;
  // The constants come after it: each saves no more than the flag's register at the same weight.
  if (s.flag_register && budget > 0) {
    std::vector<uint32_t>& weights = plan_lists.weights;  // of the locals and slots, heaviest first
    if (weights.size() < candidates) weights.resize(candidates);
    size_t weighed = 0;
    for (auto c = order.begin(); c != order_end; ++c) {
      if (!c->constant) weights[weighed++] = weight(*c);
    }
    const size_t last = static_cast<size_t>(budget - 1);
    if (last >= weighed || weights[last] == 0 || weights[last] < s.back_edge_weight) {
      home_budget = budget - 1;
    }
  }
  std::vector<uint8_t>& local_home = plan_lists.local_home;
  local_home.assign(static_cast<size_t>(L), 0);
  std::vector<uint32_t>& constants = plan_lists.constants;
  constants.clear();
  int taken = 0;
  for (auto it = order.begin(); it != order_end; ++it) {
    const Candidate& c = *it;
    if (taken == home_budget) break;
    if (c.constant) {
      // A constant only ever saves instructions inside loops.
      if (weight(c) == 0) continue;
      constants.push_back(s.constant_weights[static_cast<size_t>(c.index)].first);
    } else if (c.slot) {
      ++p.slots_in_registers;  // slots come in index order: always 0 .. Sr-1
    } else {
      local_home[static_cast<size_t>(c.index)] = 1;
      ++(c.index < A ? p.args_in_registers : p.locals_in_registers);
    }
    ++taken;
  }

  p.saved = p.sync + taken;
  // The constants' registers follow the homes (the slots' last).
  for (size_t j = 0; j < constants.size(); ++j) {
    p.constant_registers.push_back({constants[j], kFirstHome + p.sync + taken - static_cast<int>(constants.size()) +
                                                      static_cast<int>(j)});
  }
  if (s.flag_register && taken < budget) {
    p.flag_register = kFirstHome + p.sync + taken;
    p.saved = p.sync + taken + 1;
  }
  if (s.synchronized && s.return_words > 0) p.saved = std::max(p.saved, 1 + s.return_words);
  if (s.has_calls && s.returns_reference) p.saved = std::max(p.saved, 1);

  int operand_words = std::max(S > 4 ? S - 4 : 0, S - p.slots_in_registers);
  if (s.count_words > 0) operand_words = std::max(operand_words, S - p.slots_in_registers + s.count_words);
  p.operand_area = static_cast<uint32_t>(operand_words * 4);
  p.local_area = static_cast<uint32_t>((L - A - p.locals_in_registers) * 4);
  p.frame_area = p.operand_area + p.local_area;
  for (int i = 0; i < std::min(A, 4); ++i) p.spilled_args += local_home[static_cast<size_t>(i)] ? 0 : 1;
  if (p.frame_area + 4u * p.spilled_args > 0) p.saved = s.callee_saved;
  if (p.frame_area == 4 && p.spilled_args == 0) {
    p.dummy_word = true;
    p.frame_area = 0;
  }

  // Homes: registers upwards from r4 (after the lock) for the arguments, then the locals, each
  // by index; memory words of spilled arguments (pushed below the saved registers, lowest
  // register lowest) and of locals (upwards from the operand area) likewise by index.
  p.local_homes.assign(static_cast<size_t>(L), Location());
  int next_reg = kFirstHome + p.sync;
  int spilled = 0, in_memory = 0;
  const int32_t spill_base = static_cast<int32_t>(p.frame_area + (p.dummy_word ? 4 : 0));
  for (int i = 0; i < L; ++i) {
    Location& at = p.local_homes[static_cast<size_t>(i)];
    if (local_home[static_cast<size_t>(i)]) {
      at.reg = next_reg++;
    } else if (i < std::min(A, 4)) {
      at.offset = spill_base + 4 * spilled++;
    } else if (i < A) {
      at.base = kFp;
      at.offset = 4 * (i - 4);
    } else {
      at.offset = static_cast<int32_t>(p.operand_area) + 4 * in_memory++;
    }
  }
}

FramePlan PlanLeafFrame(const FrameShape& s) {
  FramePlan p;
  PlanLeafFrame(s, &p);
  return p;
}

void PlanLeafFrame(const FrameShape& s, FramePlan* out) {
  FramePlan& p = *out;
  Reset(s, &p);
  p.leaf = true;
  // Argument words and locals stay where the caller put them: local i in ri.
  p.local_homes.resize(static_cast<size_t>(std::max(s.max_locals, s.arg_words)));
  for (size_t i = 0; i < p.local_homes.size(); ++i) p.local_homes[i].reg = static_cast<int>(i);
}

uint32_t FramePlan::PushList(bool frame_word) const {
  uint32_t list = 0;
  for (int i = 0; i < std::min(shape.arg_words, 4); ++i) {
    if (!local_homes[static_cast<size_t>(i)].in_register()) list |= 1u << i;
  }
  if (dummy_word) list |= 1u;
  for (int r = kFirstHome; r < kFirstHome + saved; ++r) list |= 1u << r;
  return list | 1u << kFp | 1u << (frame_word ? kIp : kSp) | 1u << kLr;
}

uint32_t FramePlan::PushBytes() const {
  return 4u * static_cast<uint32_t>(__builtin_popcount(PushList(false)));
}

uint32_t FramePlan::ReleaseBytes() const { return frame_area + (dummy_word ? 4u : 0u) + 4u * spilled_args; }


}  // namespace mivo::compiler

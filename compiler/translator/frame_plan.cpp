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

// What a candidate saves in a register: a constant's and a local's weight in loops; slots and
// locals used in no loop weigh nothing.
uint32_t Weight(const FrameShape& s, const Candidate& c) {
  if (c.constant) return s.constant_weights[static_cast<size_t>(c.index)].second;
  if (c.slot || static_cast<size_t>(c.index) >= s.loop_weights.size()) return 0;
  return s.loop_weights[static_cast<size_t>(c.index)];
}

// The registers left for homes and constants. The reschedule word's register costs no local
// used in a loop its home, unless that local weighs less than the back-edges that would load
// the word's address. The constants come after it: each saves no more than the flag's register
// at the same weight.
int HomeBudget(const FrameShape& s, const std::vector<Candidate>& order, size_t candidates, int budget,
               std::vector<uint32_t>* weights_list) {
  if (!s.flag_register || budget <= 0) return budget;
  std::vector<uint32_t>& weights = *weights_list;  // of the locals and slots, heaviest first
  if (weights.size() < candidates) weights.resize(candidates);
  size_t weighed = 0;
  for (size_t k = 0; k < candidates; ++k) {
    if (!order[k].constant) weights[weighed++] = Weight(s, order[k]);
  }
  const size_t last = static_cast<size_t>(budget - 1);
  if (last >= weighed || weights[last] == 0 || weights[last] < s.back_edge_weight) return budget - 1;
  return budget;
}

// The first candidates in order take the home registers, home_budget of them at most (a
// constant only where it weighs something: it saves instructions inside loops alone). Returns
// how many were taken; the locals taken are marked in local_home, the constants listed.
int TakeRegisters(const FrameShape& s, const std::vector<Candidate>& order, size_t candidates, int home_budget,
                  FramePlan* p, FramePlanLists* lists) {
  const int A = s.arg_words;
  lists->constants.clear();
  int taken = 0;
  for (size_t k = 0; k < candidates && taken != home_budget; ++k) {
    const Candidate& c = order[k];
    if (c.constant) {
      if (Weight(s, c) == 0) continue;
      lists->constants.push_back(s.constant_weights[static_cast<size_t>(c.index)].first);
    } else if (c.slot) {
      ++p->slots_in_registers;  // slots come in index order: always 0 .. Sr-1
    } else {
      lists->local_home[static_cast<size_t>(c.index)] = 1;
      ++(c.index < A ? p->args_in_registers : p->locals_in_registers);
    }
    ++taken;
  }
  return taken;
}

// The registers saved (the constants' follow the homes, the slots' last; then the flag's) and
// the frame's memory: the operand area, the locals' words, the spilled arguments.
void SizeFrame(const FrameShape& s, int taken, int budget, const FramePlanLists& lists, FramePlan* out) {
  FramePlan& p = *out;
  const int A = s.arg_words, L = std::max(s.max_locals, A), S = s.max_stack;
  p.saved = p.sync + taken;
  const std::vector<uint32_t>& constants = lists.constants;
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
  for (int i = 0; i < std::min(A, 4); ++i) p.spilled_args += lists.local_home[static_cast<size_t>(i)] ? 0 : 1;
  if (p.frame_area + 4u * p.spilled_args > 0) p.saved = s.callee_saved;
  if (p.frame_area == 4 && p.spilled_args == 0) {
    p.dummy_word = true;
    p.frame_area = 0;
  }
}

// Homes: registers upwards from r4 (after the lock) for the arguments, then the locals, each
// by index; memory words of spilled arguments (pushed below the saved registers, lowest
// register lowest) and of locals (upwards from the operand area) likewise by index.
void PlaceHomes(const FrameShape& s, const std::vector<uint8_t>& local_home, FramePlan* out) {
  FramePlan& p = *out;
  const int A = s.arg_words, L = std::max(s.max_locals, A);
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
}  // namespace

FramePlan PlanFrame(const FrameShape& s) {
  FramePlan p;
  FramePlanLists lists;
  PlanFrame(s, &p, &lists);
  return p;
}

void PlanFrame(const FrameShape& s, FramePlan* out, FramePlanLists* lists) {
  FramePlan& p = *out;
  Reset(s, &p);
  p.sync = s.synchronized ? 1 : 0;
  const int A = s.arg_words, L = std::max(s.max_locals, A), S = s.max_stack;
  const int budget = std::max(0, s.callee_saved - p.sync);

  // Choose: locals used in loops by weight (the plain order breaks ties), then the plain order.
  std::vector<Candidate>& order = lists->order;
  const size_t candidates = PlainOrder(s, A, L, S, budget, &order);
  if (!s.loop_weights.empty()) {
    // Stable by the rank, without the buffer std::stable_sort allocates.
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(candidates),
              [&](const Candidate& a, const Candidate& b) {
                uint32_t wa = Weight(s, a), wb = Weight(s, b);
                return wa != wb ? wa > wb : a.rank < b.rank;
              });
  }
  const int home_budget = HomeBudget(s, order, candidates, budget, &lists->weights);
  lists->local_home.assign(static_cast<size_t>(L), 0);
  const int taken = TakeRegisters(s, order, candidates, home_budget, &p, lists);
  SizeFrame(s, taken, budget, *lists, &p);
  PlaceHomes(s, lists->local_home, &p);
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

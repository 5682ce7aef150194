// The scan of a method's code before its translation: the decoded instructions, the stores
// into each local, the loops and the weights of the locals and constants used in them.
#include <algorithm>

#include "compiler/arm/constants.h"
#include "compiler/support/small_sort.h"
#include "compiler/translator/checked_locals.h"
#include "compiler/translator/code_scan.h"
#include "compiler/translator/division_magic.h"
#include "compiler/translator/int_operations.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

using namespace arm;

namespace {

using CodeScan = MethodState::CodeScan;
using DecodedList = MethodState::DecodedList;

bool LeafInstruction(int op) { return op >= 0 && op < 256 && (kScanOpcodes.rows[op].flags & kScanLeaf); }

// An instruction that may make a call that returns: invocations, allocation, class checks,
// monitors, aastore, the long, float and double routines (not the long operations written out
// in place) and an int division by anything but a constant other than 0 that the instruction
// before pushes. Branches, switches, array elements and athrow make none (their checks and
// athrow never return), nor do the leaves' instructions; getstatic and putstatic may call a
// static initialiser, which the scan cannot tell.
bool MayCallAndReturn(const loader::BytecodeInstruction& in, const loader::BytecodeInstruction* before) {
  const int op = in.opcode;
  if (IsIntDivisionOp(op)) {
    int32_t divisor = 0;
    return before == nullptr || !IntConstant(*before, &divisor) ||
           IntDivisorFormOf(static_cast<uint32_t>(divisor)) == IntDivisorForm::kRoutine;
  }
  if (LeafInstruction(op) || IsInlineLongOp(op)) return false;
  return !(IsConditionalBranch(op) || IsGoto(op) || IsSwitch(op) || IsElementLoadOp(op) ||
           (IsElementStoreOp(op) && op != kOp_aastore) || op == kOp_athrow);
}

// Per local: 1 when every load of it reads an element (aload; int loads, constants and int
// arithmetic; aaload) or the length (aload; arraylength) and nothing else. No reference to the
// array such a local holds leaves the method's stack through it, so what the method stored into
// the array before storing it there stays.
void MarkElementReadsOnly(DecodedInstructions decoded, std::vector<uint8_t>* out) {
  constexpr size_t kMostIndexInstructions = 8;
  out->assign(out->size(), 1);
  for (size_t k = 0; k < decoded.size(); ++k) {
    const loader::BytecodeInstruction& in = decoded[k];
    if (!IsRefLoadOp(in.opcode)) continue;
    if (in.local >= out->size()) continue;
    bool read_only = false;
    int ints = 0;  // int values pushed above the array
    for (size_t j = k + 1; j < decoded.size() && j <= k + 1 + kMostIndexInstructions; ++j) {
      const int op = decoded[j].opcode;
      const uint16_t effects = EffectsOf(op);
      if (j == k + 1 && op == kOp_arraylength) {
        read_only = true;
      } else if (op == kOp_aaload) {
        read_only = ints == 1;
      } else if (effects == kFxReadsLocal || effects == kFxConstant) {  // an int load or constant
        ++ints;
        continue;
      } else if (OnlyEffects(op, kFxIntArithmetic | kFxMultiplies | kFxShifts) && ints >= 2) {  // two ints to one
        --ints;
        continue;
      }
      break;
    }
    if (!read_only) (*out)[in.local] = 0;
  }
}

// The scan's lists emptied for a method of `locals` local words; they keep their storage.
void StartScan(int locals, CodeScan* out) {
  CodeScan& scan = *out;
  scan.decoded.clear();
  scan.code.first = nullptr;
  scan.code.count = 0;
  scan.code.edges.clear();
  scan.code.branches = nullptr;
  scan.code.complete = true;
  scan.loop_weights.clear();
  scan.count_words = 0;
  scan.straight_line = true;
  scan.counted_loops = false;
  scan.object_arrays = false;
  scan.dispatched_calls = false;
  scan.dereferenced = 0;
  scan.backward_branches = false;
  scan.calls_in_loops = false;
  scan.constant_weights.clear();
  scan.extra_code = 0;
  scan.stores.assign(static_cast<size_t>(std::max(locals, 0)), 0);
  scan.loops.clear();
  scan.loop_weights_by_edge.clear();
  scan.depth.clear();  // filled for methods with loops and locals alone
  scan.loop_first = scan.loop_end = 0;
  scan.branches.clear();
  scan.group_starts.clear();
}

// What instruction k tells the scan: a store into a local, a branch, a loop's backward branch,
// code longer than its bytecode, the dimensions of a multianewarray, an array initialiser.
void NoteInstruction(const loader::BytecodeInstruction& in, size_t k, CodeScan* out) {
  CodeScan& scan = *out;
  const int op = in.opcode;
  const ScanOpcode row = kScanOpcodes.rows[op];
  // A constructor's first call (`aload_0; invokespecial`) of an empty constructor translates as
  // no code (EmptyConstructor): the leaf is tried, and a call made after all redoes it with a frame.
  const bool first_call = op == kOp_invokespecial && in.pc == 1;
  if ((!(row.flags & kScanLeaf) && !first_call) || in.wide) scan.straight_line = false;
  if (row.flags & (kScanEnters | kScanSwitch)) scan.branches.push_back(static_cast<uint32_t>(k));
  if (row.flags & kScanGroupStart) scan.group_starts.push_back(static_cast<uint32_t>(k));
  if (row.flags & kScanStore) {
    // A store into local n (an index past the locals: the verifier refused it).
    for (size_t w = in.local; w < in.local + size_t{row.words} && w < scan.stores.size(); ++w) {
      scan.stores[w] = static_cast<uint8_t>(std::min(scan.stores[w] + 1, 2));
    }
  } else if (row.flags & kScanLoopBranch) {
    // Backward branches: [target, branch pc] is a loop's extent.
    if (in.branch <= 0 && static_cast<int64_t>(in.pc) + in.branch >= 0) {
      scan.loops.push_back({in.pc + static_cast<uint32_t>(in.branch), in.pc});
      // A counted loop closes with its test (ecj) or with a goto back to it (javac).
      if (op == kOp_if_icmplt || op == kOp_if_icmple || op == kOp_goto) scan.counted_loops = true;
    }
  } else if (!(row.notes & kNoteOwnCase)) {
    return;  // most instructions: nothing more to note
  } else if (row.notes & kNoteDereferences) {
    scan.dereferenced |= DereferenceCandidates({scan.decoded.begin(), scan.decoded.size()}, k);
  } else if (op == kOp_ldiv || op == kOp_lrem) {
    // A long division or remainder by a constant is about 120 bytes of code (10 a bytecode
    // byte are reckoned): 12 more bytes each.
    scan.extra_code += 12;
  } else if (op == kOp_monitorenter || op == kOp_monitorexit) {
    // The thin lock tested and set inline: up to 36 bytes of code and a literal.
    scan.extra_code += 3;
  } else if (op == kOp_aastore) {
    // The element's class checked inline before the call of the rest: up to 60 bytes more.
    scan.extra_code += 6;
  } else if (op == kOp_multianewarray) {
    scan.count_words = std::max<int>(scan.count_words, in.dimensions);
  } else if (op == kOp_anewarray) {
    scan.object_arrays = true;
  } else if (op == kOp_invokevirtual || op == kOp_invokeinterface) {
    scan.dispatched_calls = true;
  }
}

// Decodes the method into the scan's list, each instruction in its place, noting what each
// tells. A decode error ends the scan: the verifier refused the method anyway.
void DecodeAndNote(const std::vector<uint8_t>& code, CodeScan* scan) {
  DecodedList& decoded = scan->decoded;
  loader::BytecodeDecoder decoder(code);
  while (!decoder.done()) {
    loader::BytecodeInstruction& in = decoded.Append();
    if (decoder.Next(&in) != loader::DecodeError::kNone) {
      decoded.DropLast();
      scan->code.complete = false;
      break;
    }
    NoteInstruction(in, decoded.size() - 1, scan);
  }
}

// The decoded instructions from the first loop's target to the last backward branch: the
// weights below walk these alone, every other instruction lying outside all loops.
void LoopSpan(CodeScan* scan) {
  uint32_t first = UINT32_MAX, last = 0;
  for (auto [target, end] : scan->loops) {
    first = std::min(first, target);
    last = std::max(last, end);
  }
  const DecodedList& d = scan->decoded;
  auto by_pc = [](const loader::BytecodeInstruction& in, uint32_t pc) { return in.pc < pc; };
  scan->loop_first = static_cast<size_t>(std::lower_bound(d.begin(), d.end(), first, by_pc) - d.begin());
  scan->loop_end = static_cast<size_t>(std::lower_bound(d.begin(), d.end(), last + 1, by_pc) - d.begin());
}

// The loop depth at every pc of `length` bytes of code: +1 from each loop's target, -1 after
// its backward branch.
void LoopDepths(size_t length, CodeScan* scan) {
  std::vector<int32_t>& depth = scan->depth;
  depth.assign(length + 1, 0);
  uint32_t first = UINT32_MAX, last = 0;
  for (auto [target, end] : scan->loops) {
    ++depth[target];
    --depth[end + 1];
    first = std::min(first, target);
    last = std::max(last, end + 1);
  }
  // The running sum in a register, from the first loop's target on: before it every step is 0,
  // and past the last loop's end the sum is back at 0.
  int32_t sum = 0;
  for (int32_t* d = depth.data() + first; d <= depth.data() + last; ++d) *d = sum += *d;
}

// Whether an instruction inside a loop may make a call that returns, and the weight of each
// loop's back-edge.
void WeighLoopCallsAndEdges(CodeScan* out) {
  CodeScan& scan = *out;
  const std::vector<int32_t>& depth = scan.depth;
  for (size_t k = scan.loop_first; k < scan.loop_end && !scan.calls_in_loops; ++k) {
    scan.calls_in_loops = depth[scan.decoded[k].pc] > 0 && MayCallAndReturn(scan.decoded[k], k > 0 ? &scan.decoded[k - 1] : nullptr);
  }
  for (auto [target, end] : scan.loops) {
    uint32_t weight = 1u << (3 * std::min(depth[end], kWeightedDepth));
    scan.loop_weights_by_edge.push_back(weight);
  }
}

// Every load and store inside loops weighs 8 per loop level (iinc counts twice).
void WeighLoopLocals(CodeScan* out) {
  CodeScan& scan = *out;
  const std::vector<int32_t>& depth = scan.depth;
  scan.loop_weights.assign(scan.stores.size(), 0);
  for (size_t k = scan.loop_first; k < scan.loop_end; ++k) {
    const loader::BytecodeInstruction& x = scan.decoded[k];
    const ScanOpcode row = kScanOpcodes.rows[x.opcode];
    if (!(row.flags & (kScanLoad | kScanStore))) continue;
    int d = std::min(depth[x.pc], kWeightedDepth);
    if (d <= 0) continue;
    const int local = static_cast<int>(x.local), words = row.words;
    uint32_t weight = (x.opcode == kOp_iinc ? 2u : 1u) << (3 * d);
    for (size_t w = static_cast<size_t>(local); w < static_cast<size_t>(local + words) && w < scan.loop_weights.size(); ++w) {
      scan.loop_weights[w] = scan.loop_weights[w] > UINT32_MAX - weight ? UINT32_MAX : scan.loop_weights[w] + weight;
    }
  }
}

// The instructions that build c where it is used: 2 for a two-part form, else 1 (one MOV, MVN
// or literal load).
int ConstantInstructions(uint32_t c) {
  const ConstantForm form = PlanConstant(c).form;
  return form == ConstantForm::kMovOrr || form == ConstantForm::kMovSub || form == ConstantForm::kMvnBic ? 2 : 1;
}
// An ldc or ldc_w inside a loop whose value the next instruction takes as an int (an operand
// of add, sub, and, or, eor or a compare, a factor, a divisor or an int element): true with the
// value. Only such an entry is asked for, an int by the verifier's rules, so the look-up never
// makes a String or resolves a class.
bool LoopPoolInt(const loader::BytecodeInstruction& in, int next, const std::vector<int32_t>& depth,
                 TranslationEnvironment* env, uint32_t* out) {
  if ((in.opcode != kOp_ldc && in.opcode != kOp_ldc_w) || env == nullptr || depth[in.pc] <= 0) {
    return false;
  }
  const bool int_use = IsPlainIntBinaryOp(next) || IsIntDivisionOp(next) || next == kOp_iastore ||
                       (next >= kOp_if_icmpeq && next <= kOp_if_icmple);
  PoolConstant c;
  if (!int_use || !env->LoadableConstant(in.index, &c).ok() || c.type != kSlotInt) return false;
  *out = c.low;
  return true;
}

}  // namespace

// The scan is the translator's own, so that its lists keep their storage from one method to
// the next.
void Translator::ScanCode(const std::vector<uint8_t>& code, int locals, TranslationEnvironment* env, CodeScan* out) {
  CodeScan& scan = *out;
  StartScan(locals, &scan);
  DecodeAndNote(code, &scan);
  scan.backward_branches = !scan.loops.empty();
  // Only an array initialiser's local can use it (fields_arrays.cpp, FilledInto): empty, and so
  // no local's, in a method without one.
  scan.element_reads_only.clear();
  if (scan.object_arrays && scan.code.complete) {
    scan.element_reads_only.resize(scan.stores.size());
    MarkElementReadsOnly({scan.decoded.begin(), scan.decoded.size()}, &scan.element_reads_only);
  }
  FindFusedGroups(&scan);
  if (scan.loops.empty()) return;
  // The counted-loop prover reads the decoded list in place, with the branch edges, for
  // methods where it may prove a loop.
  if (scan.counted_loops) {
    // Only the listed branches and switches have edges.
    for (uint32_t k : scan.branches) AddScannedEdges(scan.decoded[k], &scan.code);
    scan.code.first = scan.decoded.begin();
    scan.code.count = scan.decoded.size();
    scan.code.branches = &scan.branches;
  }
  if (scan.stores.empty()) return;
  LoopSpan(&scan);
  LoopDepths(code.size(), &scan);
  WeighLoopCallsAndEdges(&scan);
  WeighLoopConstants(scan.depth, &scan, env);
  WeighLoopLocals(&scan);
}

// The int constants that a loop would build again at every use, weighed 8 per loop level like
// the locals: a value stored (array element, field) or passed on, whatever its form; an operand
// of add, sub, and, or, eor or a compare that has no immediate form (itself, negated or
// inverted); a factor that is no power of two (or one more than one); and the magic number of
// a division or remainder by a constant (and the divisor of a remainder that has no shifted
// form). Each use weighs as many times as building the constant takes instructions, a local in
// memory once per load or store. An ldc constant counts where an int operation takes it.
void Translator::WeighLoopConstants(const std::vector<int32_t>& depth, CodeScan* scan, TranslationEnvironment* env) {
  const DecodedList& d = scan->decoded;
  auto add = [scan](uint32_t value, uint32_t weight) {
    if (ConstantInstructions(value) == 2) weight = weight > UINT32_MAX / 2 ? UINT32_MAX : 2 * weight;
    for (auto& [v, w] : scan->constant_weights) {
      if (v == value) {
        w = w > UINT32_MAX - weight ? UINT32_MAX : w + weight;
        return;
      }
    }
    scan->constant_weights.push_back({value, weight});
  };
  // Outside the loops' span every level is 0.
  for (size_t k = scan->loop_first; k < scan->loop_end && k + 1 < d.size(); ++k) {
    const loader::BytecodeInstruction& in = d[k];
    int op = in.opcode;
    uint32_t c = 0;
    if (IsSmallConstantOp(op)) {
      c = static_cast<uint32_t>(op - kOp_iconst_0);
    } else if (IsPushOp(op)) {
      c = static_cast<uint32_t>(in.value);
    } else if (!LoopPoolInt(in, d[k + 1].opcode, depth, env, &c)) {
      continue;
    }
    int level = std::min(depth[in.pc], kWeightedDepth);
    if (level <= 0) continue;
    const uint32_t weight = 1u << (3 * level);
    const int next = d[k + 1].opcode;
    const bool stored = IsElementStoreOp(next) || next == kOp_putstatic || next == kOp_putfield;
    const bool operand = IntOperationOf(next) != nullptr || (next >= kOp_if_icmpeq && next <= kOp_if_icmple);
    const bool power = c != 0 && (c & (c - 1)) == 0;
    const bool power_plus_one = c > 2 && ((c - 1) & (c - 2)) == 0;
    if (stored || (operand && NoOneInstructionConstant(c)) || (next == kOp_imul && c > 1 && !power && !power_plus_one)) {
      add(c, weight);
    } else if (IsIntDivisionOp(next) && IntDivisorFormOf(c) == IntDivisorForm::kMagic) {
      const uint32_t magic = static_cast<uint32_t>(SignedDivisionMagic(static_cast<int32_t>(c)).multiplier);
      if (!IsImmediate(magic) && !IsImmediate(~magic)) add(magic, weight);
      if (next == kOp_irem && !ShiftedMultipleOf(c).found) add(c, weight);
    }
  }
  SmallStableSort(scan->constant_weights.begin(), scan->constant_weights.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
}

// The class an interface call inside a loop guesses is compared with at every call: it is
// weighed like a loop constant (an int constant of the same value keeps its place instead, so
// that a register never holds both kinds: a stored unit relocates the class address). So is the
// class a dispatched call tests before a synchronized body stands in for it (LockedEntry).
void Translator::WeighGuessedClasses(CodeScan* scan) {
  guessed_classes_.clear();
  // A method with loops but no dispatched call is not walked, nor the instructions outside its
  // loops. Both kinds of call count: a synchronized body's class test in a loop compares with
  // the held class too.
  if (scan->loops.empty() || scan->depth.empty() || !scan->dispatched_calls) return;
  for (size_t k = scan->loop_first; k < scan->loop_end; ++k) {
    const loader::BytecodeInstruction& in = scan->decoded[k];
    if (in.opcode != kOp_invokeinterface && in.opcode != kOp_invokevirtual) continue;
    const int level = std::min(scan->depth[in.pc], kWeightedDepth);
    if (level <= 0) continue;
    Callee callee;
    if (!env_->ResolveCall(in.opcode, in.index, &callee).ok() || callee.slot_offset < 0) continue;
    const uint32_t tested = in.opcode == kOp_invokeinterface ? callee.sole_class : callee.inline_class;
    if (tested == 0) continue;
    const uint32_t weight = 1u << (3 * level);
    auto known = std::find_if(scan->constant_weights.begin(), scan->constant_weights.end(),
                              [&](const auto& entry) { return entry.first == tested; });
    if (known == scan->constant_weights.end()) {
      scan->constant_weights.push_back({tested, weight});
      guessed_classes_.push_back(tested);
    } else if (GuessedClassConstant(tested)) {
      known->second = known->second > UINT32_MAX - weight ? UINT32_MAX : known->second + weight;
    }
  }
  if (guessed_classes_.empty()) return;
  SmallStableSort(scan->constant_weights.begin(), scan->constant_weights.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
}

}  // namespace mivo::compiler

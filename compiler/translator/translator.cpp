#include "compiler/translator/translator.h"

#include <algorithm>

#include "compiler/arm/constants.h"
#include "compiler/translator/division_magic.h"
#include "compiler/translator/opcode_kinds.h"


namespace mivo::compiler {

using namespace arm;

namespace {

constexpr int kScratchCycle[] = {r0, r1, r2, r3, ip, lr};
constexpr uint32_t kLargeFrame = 100;

bool IsWide(int type) { return type == kSlotLong || type == kSlotDouble; }
int HighOf(int type) { return type == kSlotLong ? kSlotLongHigh : kSlotDoubleHigh; }
int Words(int type) { return type == 0 ? 0 : IsWide(type) ? 2 : 1; }

// Slot type of a stack-map item; a long or double gives its first word.
int ItemType(uint16_t item) {
  switch (item) {
    case 1: return kSlotInt;
    case 2: return kSlotFloat;
    case 3: return kSlotDouble;
    case 4: return kSlotLong;
    case 0: return 0;
    default: return kSlotReference;
  }
}

// Loads and stores weigh 8 per loop level they sit in, up to this depth.
constexpr int kWeightedDepth = 5;

// A method with loops whose code likely takes at most kOnePageMethodBytes (kLikelyCodePerBytecode
// bytes per bytecode byte, plus its prologue and epilogue) is kept on one 4 KB page.
constexpr uint32_t kLikelyCodePerBytecode = 4;
constexpr uint32_t kOnePageMethodBytes = 1024;

// Bytecode of at most this many bytes may be tried as a leaf without a frame: its code then
// fits the piece reserved for it and places no literal pool before it ends.
constexpr size_t kMaxLeafBytecode = 64;

// Instructions that neither call nor branch: constants, locals (not array elements, which
// always need a bounds check), stack shuffles, int arithmetic and conversions, field access,
// arraylength and returns. Field access, arraylength and a division may still need a check or
// a call, which ends the leaf try.
constexpr bool IsLeafOpcode(int op) {
  return op <= 0x2D || (op >= 0x36 && op <= 0x4E) || (op >= 0x57 && op <= 0x5F) ||
         op == 0x60 || op == 0x64 || op == 0x68 || op == 0x6C || op == 0x70 || op == 0x74 ||
         op == 0x78 || op == 0x7A || op == 0x7C || op == 0x7E || op == 0x80 || op == 0x82 ||
         op == 0x84 || op == 0x85 || op == 0x88 || (op >= 0x91 && op <= 0x93) ||
         (op >= 0xAC && op <= 0xB5) || op == 0xBE;
}

// What the scan asks of every instruction, by opcode: one lookup instead of the comparisons.
enum ScanFlags : uint8_t {
  kScanLeaf = 1,         // IsLeafOpcode
  kScanStore = 2,        // stores into a local (xstore, xstore_<n>, iinc): `words` words
  kScanLoad = 4,         // loads a local (xload, xload_<n>): `words` words
  kScanLoopBranch = 8,   // if*, goto, goto_w, ifnull, ifnonnull: backward, it closes a loop
  kScanEnters = 16,      // its branch offset enters another instruction (the above, jsr, jsr_w)
  kScanSwitch = 32,      // tableswitch, lookupswitch
  kScanGroupStart = 64,  // may start a group FindFusedGroups fuses
};
struct ScanOpcode {
  uint8_t flags;
  uint8_t words;  // of a local load or store
};
struct ScanOpcodes {
  ScanOpcode rows[256];
  constexpr ScanOpcodes() : rows() {
    // xload n and xload_<n>: the families i, l, f, d, a; l and d take two words.
    constexpr uint8_t kFamilyWords[] = {1, 2, 1, 2, 1};
    for (int op = 0; op < 256; ++op) {
      ScanOpcode& r = rows[op];
      r = ScanOpcode{0, 0};
      if (IsLeafOpcode(op)) r.flags |= kScanLeaf;
      if (op >= 0x15 && op <= 0x19) r = {uint8_t(r.flags | kScanLoad), kFamilyWords[op - 0x15]};
      if (op >= 0x1A && op <= 0x2D) r = {uint8_t(r.flags | kScanLoad), kFamilyWords[(op - 0x1A) / 4]};
      if (const int words = LocalStoreWords(op)) r = {uint8_t(r.flags | kScanStore), uint8_t(words)};
      const bool conditional = IsConditionalBranch(op);
      if (conditional || IsGoto(op)) r.flags |= kScanLoopBranch;
      if (conditional || IsGoto(op) || op == 0xA8 || op == 0xC9) r.flags |= kScanEnters;
      if (IsSwitch(op)) r.flags |= kScanSwitch;
      // iload, iload_<n>; a conditional branch; iand, ixor, ior, iadd, isub; ishl, ishr, iushr; imul.
      if (op == 0x15 || (op >= 0x1A && op <= 0x1D) || conditional || op == 0x7E || op == 0x82 || op == 0x80 ||
          op == 0x60 || op == 0x64 || op == 0x78 || op == 0x7A || op == 0x7C || op == 0x68) {
        r.flags |= kScanGroupStart;
      }
    }
  }
};
constexpr ScanOpcodes kScanOpcodes;

bool LeafInstruction(int op) { return op >= 0 && op < 256 && (kScanOpcodes.rows[op].flags & kScanLeaf); }

// iconst_<n>, bipush or sipush: true with the value.
bool IntConstant(const loader::BytecodeInstruction& in, int32_t* value) {
  if (in.opcode >= 0x02 && in.opcode <= 0x08) {
    *value = in.opcode - 0x03;
    return true;
  }
  *value = in.value;
  return in.opcode == 0x10 || in.opcode == 0x11;
}

// An instruction that may make a call that returns: invocations, allocation, class checks,
// monitors, aastore, the long, float and double routines (not the long operations written out
// in place) and an int division by anything but a constant other than 0 that the instruction
// before pushes. Branches, switches, array elements and athrow make none (their checks and
// athrow never return), nor do the leaves' instructions; getstatic and putstatic may call a
// static initialiser, which the scan cannot tell.
bool MayCallAndReturn(const loader::BytecodeInstruction& in, const loader::BytecodeInstruction* before) {
  const int op = in.opcode;
  if (op == 0x6C || op == 0x70) {
    int32_t divisor = 0;
    return before == nullptr || !IntConstant(*before, &divisor) || divisor == 0;
  }
  if (LeafInstruction(op) || IsInlineLongOp(op)) return false;
  return !((op >= 0x99 && op <= 0xA7) || (op >= 0xC6 && op <= 0xC8) || op == 0xAA || op == 0xAB ||
           (op >= 0x2E && op <= 0x35) || (op >= 0x4F && op <= 0x56 && op != 0x53) || op == 0xBF);
}

void MarkElementReadsOnly(DecodedInstructions decoded, std::vector<uint8_t>* out);

}  // namespace

// The scan is the translator's own, so that its lists keep their storage from one method to
// the next.
void Translator::ScanCode(const std::vector<uint8_t>& code, int locals, TranslationEnvironment* env, CodeScan* out) {
  CodeScan& scan = *out;
  scan.decoded.clear();
  scan.code.instrs.clear();
  scan.code.edges.clear();
  scan.code.complete = true;
  scan.loop_weights.clear();
  scan.count_words = 0;
  scan.straight_line = true;
  scan.counted_loops = false;
  scan.object_arrays = false;
  scan.backward_branches = false;
  scan.calls_in_loops = false;
  scan.constant_weights.clear();
  scan.extra_code = 0;
  scan.stores.assign(static_cast<size_t>(std::max(locals, 0)), 0);
  // Backward branches: [target, branch pc] is a loop's extent.
  std::vector<std::pair<uint32_t, uint32_t>>& loops = scan.loops;
  loops.clear();
  scan.loop_weights_by_edge.clear();
  // A store of `words` words into local n (an index past the locals: the verifier refused it).
  auto store = [&scan](size_t n, int words) {
    for (size_t w = n; w < n + static_cast<size_t>(words) && w < scan.stores.size(); ++w) {
      scan.stores[w] = static_cast<uint8_t>(std::min(scan.stores[w] + 1, 2));
    }
  };
  DecodedList& decoded = scan.decoded;
  loader::BytecodeDecoder decoder(code);
  scan.enters = false;
  // A decode error ends the scan: the verifier refused the method anyway. Each instruction is
  // decoded in its place in the list.
  while (!decoder.done()) {
    loader::BytecodeInstruction& in = decoded.Append();
    if (decoder.Next(&in) != loader::DecodeError::kNone) {
      decoded.DropLast();
      scan.code.complete = false;
      break;
    }
    const int op = in.opcode;
    const ScanOpcode row = kScanOpcodes.rows[op];
    if (!(row.flags & kScanLeaf) || in.wide) scan.straight_line = false;
    if (row.flags & (kScanEnters | kScanSwitch)) scan.enters = true;
    if (row.flags & kScanStore) {
      store(in.local, row.words);
    } else if (row.flags & kScanLoopBranch) {
      if (in.branch <= 0 && static_cast<int64_t>(in.pc) + in.branch >= 0) {
        loops.push_back({in.pc + static_cast<uint32_t>(in.branch), in.pc});
        if (op == 0xA1 || op == 0xA4) scan.counted_loops = true;
      }
    } else if (op == 0x6D || op == 0x71) {
      // A long division or remainder by a constant is about 120 bytes of code (10 a bytecode
      // byte are reckoned): 12 more bytes each.
      scan.extra_code += 12;
    } else if (op == 0xC5) {
      scan.count_words = std::max<int>(scan.count_words, in.dimensions);
    } else if (op == 0xBD) {
      scan.object_arrays = true;
    }
  }
  scan.backward_branches = !loops.empty();
  // Only an array initialiser's local can use it (instructions.cpp, FilledInto): empty, and so
  // no local's, in a method without one.
  scan.element_reads_only.clear();
  if (scan.object_arrays && scan.code.complete) {
    scan.element_reads_only.resize(scan.stores.size());
    MarkElementReadsOnly({scan.decoded.begin(), scan.decoded.size()}, &scan.element_reads_only);
  }
  FindFusedGroups(&scan);
  if (loops.empty()) return;
  // The counted-loop prover's list, for methods where it may prove a loop.
  if (scan.counted_loops) {
    for (const loader::BytecodeInstruction& x : scan.decoded) AddScanned(x, &scan.code);
  }
  if (scan.stores.empty()) return;
  // Loop depth at every pc: +1 from each loop's target, -1 after its backward branch.
  std::vector<int32_t>& depth = scan.depth;
  depth.assign(code.size() + 1, 0);
  for (auto [target, end] : loops) {
    ++depth[target];
    --depth[end + 1];
  }
  for (size_t pc = 1; pc < depth.size(); ++pc) depth[pc] += depth[pc - 1];
  for (size_t k = 0; k < scan.decoded.size() && !scan.calls_in_loops; ++k) {
    scan.calls_in_loops = depth[scan.decoded[k].pc] > 0 && MayCallAndReturn(scan.decoded[k], k > 0 ? &scan.decoded[k - 1] : nullptr);
  }
  for (auto [target, end] : loops) {
    uint32_t weight = 1u << (3 * std::min(depth[end], kWeightedDepth));
    scan.loop_weights_by_edge.push_back(weight);
  }
  WeighLoopConstants(depth, &scan, env);
  // Second pass, loops only: every load and store weighs 8 per loop level (iinc counts twice).
  scan.loop_weights.assign(scan.stores.size(), 0);
  for (const loader::BytecodeInstruction& x : scan.decoded) {
    const ScanOpcode row = kScanOpcodes.rows[x.opcode];
    if (!(row.flags & (kScanLoad | kScanStore))) continue;
    int d = std::min(depth[x.pc], kWeightedDepth);
    if (d <= 0) continue;
    const int local = static_cast<int>(x.local), words = row.words;
    uint32_t weight = (x.opcode == 0x84 ? 2u : 1u) << (3 * d);
    for (size_t w = static_cast<size_t>(local); w < static_cast<size_t>(local + words) && w < scan.loop_weights.size(); ++w) {
      scan.loop_weights[w] = scan.loop_weights[w] > UINT32_MAX - weight ? UINT32_MAX : scan.loop_weights[w] + weight;
    }
  }
}

namespace {
constexpr uint8_t kFusedBoolean = 1;  // if<cond> L1; iconst a; goto L2; L1: iconst b; L2:
constexpr uint8_t kFusedTest = 2;     // iand, ixor, ior, iadd or isub; ifeq or ifne (forwards)
constexpr uint8_t kFusedShift = 3;    // ishl, ishr or iushr; iadd, isub, iand, ior or ixor
constexpr uint8_t kFusedShiftFirst = 4;  // the same with one int pushed between them
// iload x; push c; irem; T; iload x; push c; idiv, for a c that divides by its magic number and
// a short T of int loads, stores (not of x), constants and add, sub, mul, and, or and eor.
constexpr uint8_t kFusedRemainderQuotient = 5;
constexpr size_t kMostBetweenRemainderAndQuotient = 4;
// A boolean from bit tests: [iand|ixor] ifeq|ifne L; [M; [iand|ixor] ifeq|ifne Lb;] iconst a;
// goto E; Lb: iconst b; E: (`(x & m) != 0`, or two such tests joined by && or ||, the first
// branching to L, which is the iconst a or Lb). M: int loads, constants and int arithmetic.
constexpr uint8_t kFusedBitBoolean = 6;
// imul; [P;] iadd, P one int load or aload_<n>/aload; getfield: one MLA.
constexpr uint8_t kFusedMultiplyAdd = 7;
// [iand|ixor] if<cond> L; iinc; L: (`if (c) n++;`): the increment under the inverse condition.
constexpr uint8_t kFusedConditionalIncrement = 8;
constexpr size_t kMostBetweenBitTests = 8;
// [iand|ixor|ior] if<cond> Lb; A; goto E; Lb: B; E: (a short if/else, ConditionalArms): the
// test and its branch; both arms run as conditional instructions.
constexpr uint8_t kFusedConditionalArms = 9;
constexpr size_t kMostArmInstructions = 8;

bool SmallIntConstant(int op) { return op >= 0x03 && op <= 0x08; }  // iconst_0 .. iconst_5
bool TestedAgainstZero(int op) { return op == 0x7E || op == 0x82 || op == 0x80 || op == 0x60 || op == 0x64; }
bool ShiftByConstant(int op) { return op == 0x78 || op == 0x7A || op == 0x7C; }
// iload or iload_<n> (not wide): the local, else -1.
int IntLoad(const loader::BytecodeInstruction& in) {
  return !in.wide && (in.opcode == 0x15 || (in.opcode >= 0x1A && in.opcode <= 0x1D)) ? static_cast<int>(in.local) : -1;
}
// A divisor that DivideByConstant divides by its magic number.
bool MagicDivisor(int32_t c) {
  const uint32_t u = static_cast<uint32_t>(c);
  return c != 0 && c != 1 && c != -1 && !((u & (u - 1)) == 0 && u >= 2 && u <= 0x40000000u);
}
// An instruction that may stand between a remainder and the quotient of the same operands: it
// neither branches nor calls nor throws, needs few registers and does not store local x.
bool BetweenRemainderAndQuotient(const loader::BytecodeInstruction& in, int x) {
  const int op = in.opcode;
  if (in.wide) return false;
  if (op == 0x36 || (op >= 0x3B && op <= 0x3E)) return static_cast<int>(in.local) != x;  // istore
  int32_t ignored = 0;
  return IntLoad(in) >= 0 || IntConstant(in, &ignored) || op == 0x60 || op == 0x64 || op == 0x68 ||
         op == 0x7E || op == 0x80 || op == 0x82;
}
bool TakesShiftedOperand(int op) { return TestedAgainstZero(op); }
bool ZeroTest(int op) { return op == loader::kOp_ifeq || op == loader::kOp_ifne; }
// Neither branches, calls, throws nor stores, and sets no flags as translated one by one.
bool BetweenBitTests(const loader::BytecodeInstruction& in) {
  const int op = in.opcode;
  int32_t ignored = 0;
  // ldc pushes an int here: the test takes it.
  return IntLoad(in) >= 0 || IntConstant(in, &ignored) || op == loader::kOp_ldc || op == loader::kOp_ldc_w ||
         op == loader::kOp_iadd || op == loader::kOp_isub ||
         op == loader::kOp_iand || op == loader::kOp_ior || op == loader::kOp_ixor || ShiftByConstant(op);
}
// An instruction that pushes one int and nothing else: iload, iload_<n>, ldc (an int where an int
// operation follows), or a constant that has no rotated-immediate form (the others fold into
// the operation's immediate anyway, and iconst_m1 folds into MVN under ixor).
bool PushesOneInt(const loader::BytecodeInstruction& in, int next_op) {
  int op = in.opcode;
  if (op == 0x15 || (op >= 0x1A && op <= 0x1D) || op == 0x12 || op == 0x13) return true;
  if (op == 0x02) return next_op == 0x82;
  if (op == 0x10 || op == 0x11) return !arm::IsImmediate(static_cast<uint32_t>(in.value));
  return false;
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
  if ((in.opcode != loader::kOp_ldc && in.opcode != loader::kOp_ldc_w) || env == nullptr || depth[in.pc] <= 0) {
    return false;
  }
  const bool int_use = next == loader::kOp_iadd || next == loader::kOp_isub || next == loader::kOp_iand ||
                       next == loader::kOp_ior || next == loader::kOp_ixor || next == loader::kOp_imul ||
                       next == loader::kOp_idiv || next == loader::kOp_irem || next == loader::kOp_iastore ||
                       (next >= loader::kOp_if_icmpeq && next <= loader::kOp_if_icmple);
  PoolConstant c;
  if (!int_use || !env->LoadableConstant(in.index, &c).ok() || c.type != kSlotInt) return false;
  *out = c.low;
  return true;
}
// An arm of a short if/else, d[from, to): 1 to kMostArmInstructions int loads, constants
// (ldc here pushes an int: only int operations and istore take it), istore, iinc and int
// arithmetic other than division (shifts by a constant), leaving the stack as it found it and
// never reaching below it. Nothing there branches, calls, throws or touches memory but locals.
bool SimpleArm(DecodedInstructions d, size_t from, size_t to) {
  if (to <= from || to - from > kMostArmInstructions) return false;
  int depth = 0;
  for (size_t i = from; i < to; ++i) {
    const loader::BytecodeInstruction& in = d[i];
    const int op = in.opcode;
    int32_t ignored = 0;
    if (in.wide) return false;
    if (IntLoad(in) >= 0 || IntConstant(in, &ignored) || op == loader::kOp_ldc || op == loader::kOp_ldc_w) {
      ++depth;
    } else if (op == loader::kOp_istore || (op >= loader::kOp_istore_0 && op <= loader::kOp_istore_3) ||
               op == loader::kOp_iadd || op == loader::kOp_isub || op == loader::kOp_imul ||
               op == loader::kOp_iand || op == loader::kOp_ior || op == loader::kOp_ixor) {
      --depth;
    } else if (ShiftByConstant(op)) {
      if (i == from || !IntConstant(d[i - 1], &ignored)) return false;
      --depth;
    } else if (op != loader::kOp_iinc && op != loader::kOp_ineg) {
      return false;
    }
    if (depth < 0) return false;
  }
  return depth == 0;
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
    if (in.opcode != 0x19 && !(in.opcode >= 0x2A && in.opcode <= 0x2D)) continue;
    if (in.local >= out->size()) continue;
    bool read_only = false;
    int ints = 0;  // int values pushed above the array
    for (size_t j = k + 1; j < decoded.size() && j <= k + 1 + kMostIndexInstructions; ++j) {
      const int op = decoded[j].opcode;
      int32_t ignored = 0;
      if (j == k + 1 && op == 0xBE) {
        read_only = true;
      } else if (op == 0x32) {
        read_only = ints == 1;
      } else if (IntLoad(decoded[j]) >= 0 || (op == 0x15 && decoded[j].wide) || IntConstant(decoded[j], &ignored)) {
        ++ints;
        continue;
      } else if ((op == 0x60 || op == 0x64 || op == 0x68 || op == 0x78 || op == 0x7A || op == 0x7C || op == 0x7E ||
                  op == 0x80 || op == 0x82) && ints >= 2) {
        --ints;
        continue;
      }
      break;
    }
    if (!read_only) (*out)[in.local] = 0;
  }
}
}  // namespace

// The int constants that a loop would build again at every use, weighed 8 per loop level like
// the locals: a value stored (array element, field) or passed on, whatever its form; an operand
// of add, sub, and, or, eor or a compare that has no immediate form (itself, negated or
// inverted); a factor that is no power of two (or one more than one); and the magic number of
// a division or remainder by a constant (and the divisor of a remainder that has no shifted
// form). Each use weighs as many times as building the constant takes instructions, a local in
// memory once per load or store. An ldc constant counts where an int operation takes it.
void Translator::WeighLoopConstants(const std::vector<int32_t>& depth, CodeScan* scan, TranslationEnvironment* env) {
  const DecodedList& d = scan->decoded;
  auto costly = [](uint32_t c) { return !IsImmediate(c) && !IsImmediate(~c) && !IsImmediate(0u - c); };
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
  for (size_t k = 0; k + 1 < d.size(); ++k) {
    const loader::BytecodeInstruction& in = d[k];
    int op = in.opcode;
    uint32_t c = 0;
    if (op >= 0x02 && op <= 0x08) {
      c = static_cast<uint32_t>(op - 0x03);
    } else if (op == 0x10 || op == 0x11) {
      c = static_cast<uint32_t>(in.value);
    } else if (!LoopPoolInt(in, d[k + 1].opcode, depth, env, &c)) {
      continue;
    }
    int level = std::min(depth[in.pc], kWeightedDepth);
    if (level <= 0) continue;
    const uint32_t weight = 1u << (3 * level);
    const int next = d[k + 1].opcode;
    const bool stored = (next >= 0x4F && next <= 0x56) || next == 0xB3 || next == 0xB5;
    const bool operand = next == 0x60 || next == 0x64 || next == 0x7E || next == 0x80 || next == 0x82 ||
                         (next >= 0x9F && next <= 0xA4);
    const bool power = c != 0 && (c & (c - 1)) == 0;
    const bool power_plus_one = c > 2 && ((c - 1) & (c - 2)) == 0;
    if (stored || (operand && costly(c)) || (next == 0x68 && c > 1 && !power && !power_plus_one)) {
      add(c, weight);
    } else if ((next == 0x6C || next == 0x70) && static_cast<int32_t>(c) != 0 && c != 1 && c != 0xFFFFFFFFu &&
               !(power && c <= 0x40000000u)) {
      const uint32_t magic = static_cast<uint32_t>(SignedDivisionMagic(static_cast<int32_t>(c)).multiplier);
      if (!IsImmediate(magic) && !IsImmediate(~magic)) add(magic, weight);
      const uint32_t odd = static_cast<int32_t>(c) > 0 ? c >> __builtin_ctz(c) : 0;
      const bool shifted_form = odd > 1 && (((odd - 1) & (odd - 2)) == 0 || (odd & (odd + 1)) == 0);
      if (next == 0x70 && !shifted_form) add(c, weight);
    }
  }
  std::stable_sort(scan->constant_weights.begin(), scan->constant_weights.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
}

// Groups of instructions that translate better together: a boolean made from a compare (what
// javac and ecj make of `x < y` as a value) becomes CMP and two MOVs, and a test of an and or
// eor result against 0 sets the flags with TST or TEQ. A group is fused only when no branch
// other than its own enters it.
void Translator::FindFusedGroups(CodeScan* scan) {
  const DecodedList& d = scan->decoded;
  // Empty lists say that no group starts anywhere: they get their size at the first group.
  scan->fused.clear();
  scan->fused_length.clear();
  auto fuse = [&](size_t k, uint8_t kind) {
    if (scan->fused.empty()) {
      scan->fused.assign(d.size(), 0);
      scan->fused_length.assign(d.size(), 0);
    }
    scan->fused[k] = kind;
  };
  if (!scan->code.complete || d.size() < 2) return;
  uint32_t end = d.back().next();
  // Branches into each pc (at most 3 counted), counted where a branch or switch may enter.
  std::vector<uint8_t>& entries = scan->entries;
  if (scan->enters) entries.assign(end + 1, 0);
  auto entered = [&](uint32_t pc) -> int { return scan->enters ? entries[pc] : 0; };
  auto enter = [&](int64_t target) {
    if (target >= 0 && target <= end && entries[target] < 3) ++entries[target];
  };
  for (size_t k = 0; k < d.size() && scan->enters; ++k) {
    const loader::BytecodeInstruction& in = d[k];
    const uint8_t flags = kScanOpcodes.rows[in.opcode].flags;
    if (flags & kScanEnters) {
      enter(int64_t{in.pc} + in.branch);
    } else if (flags & kScanSwitch) {
      enter(int64_t{in.pc} + in.table.default_offset());
      for (uint32_t i = 0; i < in.table.count(); ++i) enter(int64_t{in.pc} + in.table.offset(i));
    }
  }
  // The remainder's group: k .. k + 2 the remainder, then T, then the division (end - 3 .. end - 1).
  auto remainder_group = [&](size_t k) -> size_t {
    int32_t c = 0, c2 = 0;
    const int x = IntLoad(d[k]);
    if (x < 0 || k + 6 >= d.size() || !IntConstant(d[k + 1], &c) || !MagicDivisor(c) || d[k + 2].opcode != 0x70) {
      return 0;
    }
    for (size_t j = k + 3; j <= k + 3 + kMostBetweenRemainderAndQuotient && j + 2 < d.size(); ++j) {
      if (IntLoad(d[j]) == x && IntConstant(d[j + 1], &c2) && c2 == c && d[j + 2].opcode == 0x6C) {
        for (size_t i = k + 1; i <= j + 2; ++i) {
          if (entered(d[i].pc) != 0) return 0;
        }
        return j + 3 - k;
      }
      if (!BetweenRemainderAndQuotient(d[j], x)) return 0;
    }
    return 0;
  };
  // The boolean tail at g: ifeq|ifne Lb; iconst a; goto E; Lb: iconst b; E:, entered only by
  // its own branches and, at Lb, by `extra` more.
  auto boolean_tail = [&](size_t g, int extra) {
    return g + 4 < d.size() && ZeroTest(d[g].opcode) && SmallIntConstant(d[g + 1].opcode) &&
           d[g + 2].opcode == loader::kOp_goto && SmallIntConstant(d[g + 3].opcode) &&
           int64_t{d[g].pc} + d[g].branch == d[g + 3].pc && int64_t{d[g + 2].pc} + d[g + 2].branch == d[g + 4].pc &&
           entered(d[g + 2].pc) == 0 && entered(d[g + 3].pc) == 1 + extra && entered(d[g + 4].pc) == 1;
  };
  // The bit-test boolean starting at k: its length, or 0.
  auto bit_boolean = [&](size_t k) -> size_t {
    const size_t j = IsBitTestOp(d[k].opcode) ? k + 1 : k;  // the first test's branch
    if (j + 1 >= d.size() || !ZeroTest(d[j].opcode) || d[j].branch <= 0 || (j != k && entered(d[j].pc) != 0)) return 0;
    if (j != k && boolean_tail(j, 0) && entered(d[j + 1].pc) == 0) return 5;
    for (size_t g = j + 1; g <= j + 1 + kMostBetweenBitTests && g < d.size(); ++g) {
      if (!ZeroTest(d[g].opcode)) {
        if (!BetweenBitTests(d[g]) || entered(d[g].pc) != 0) return 0;
        continue;
      }
      if (g == j + 1 || entered(d[g].pc) != 0) return 0;
      const int64_t first_target = int64_t{d[j].pc} + d[j].branch;
      const bool to_a = g + 1 < d.size() && first_target == d[g + 1].pc;
      const bool to_b = g + 3 < d.size() && first_target == d[g + 3].pc;
      // Translated without branches unless the first test goes to the iconst a under the same
      // condition as the second goes to b (BooleanFromBitTests).
      if (!(to_a ? entered(d[g + 1].pc) == 1 && d[j].opcode != d[g].opcode
                 : to_b && entered(d[g + 1].pc) == 0) ||
          !boolean_tail(g, to_b ? 1 : 0)) {
        return 0;
      }
      // The result may go straight into the local stored next: M must not read that local.
      const int stored = g + 4 < d.size() && !d[g + 4].wide ? LocalStoreWords(d[g + 4].opcode) : 0;
      for (size_t m = j + 1; m < g && stored != 0; ++m) {
        if (IntLoad(d[m]) >= 0 && IntLoad(d[m]) == static_cast<int>(d[g + 4].local)) return 0;
      }
      return g + 4 - k;
    }
    return 0;
  };
  // The conditional increment at k: its length, or 0. The branch is an int test (not of
  // references), forward over the iinc alone, and nothing else enters the iinc or L.
  auto conditional_increment = [&](size_t k) -> size_t {
    const size_t j = IsBitTestOp(d[k].opcode) ? k + 1 : k;
    if (j + 2 >= d.size() || (j != k && !ZeroTest(d[j].opcode))) return 0;
    const int op = d[j].opcode;
    if (op < loader::kOp_ifeq || op > loader::kOp_if_icmple) return 0;
    const loader::BytecodeInstruction& inc = d[j + 1];
    if (inc.opcode != loader::kOp_iinc || inc.wide || int64_t{d[j].pc} + d[j].branch != d[j + 2].pc) return 0;
    if ((j != k && entered(d[j].pc) != 0) || entered(inc.pc) != 0 || entered(d[j + 2].pc) != 1) return 0;
    return j + 2 - k;
  };
  // The short if/else whose test or branch is at k: the length of the test and branch, or 0.
  // Its arms are SimpleArm's, and no branch but its own enters it.
  auto conditional_arms = [&](size_t k) -> size_t {
    const int first = d[k].opcode;
    const size_t j = IsBitTestOp(first) || first == loader::kOp_ior ? k + 1 : k;  // the branch
    if (j + 3 >= d.size()) return 0;
    const int op = d[j].opcode;
    if (j != k ? !ZeroTest(op) : op < loader::kOp_ifeq || op > loader::kOp_if_icmple) return 0;
    if (d[j].branch <= 0 || (j != k && entered(d[j].pc) != 0)) return 0;
    const int64_t else_pc = int64_t{d[j].pc} + d[j].branch;
    size_t g = j + 1;  // the goto that ends the first arm
    while (g < d.size() && d[g].next() < else_pc) ++g;
    if (g + 1 >= d.size() || d[g].next() != else_pc || d[g].opcode != loader::kOp_goto || d[g].branch <= 0) return 0;
    const int64_t end_pc = int64_t{d[g].pc} + d[g].branch;
    size_t e = g + 1;  // the instruction after the second arm
    while (e < d.size() && d[e].pc < end_pc) ++e;
    if (e >= d.size() || d[e].pc != end_pc || !SimpleArm({d.begin(), d.size()}, j + 1, g) ||
        !SimpleArm({d.begin(), d.size()}, g + 1, e)) {
      return 0;
    }
    if (entered(d[g + 1].pc) != 1 || entered(d[e].pc) != 1) return 0;
    for (size_t i = j + 1; i < e; ++i) {
      if (i != g + 1 && entered(d[i].pc) != 0) return 0;
    }
    return j + 1 - k;
  };
  // The multiply-add at k (an imul): its length, or 0.
  auto multiply_add = [&](size_t k) -> size_t {
    size_t n = 2;
    if (k + 2 < d.size() && IntLoad(d[k + 1]) >= 0) {
      n = 3;
    } else if (k + 3 < d.size() && !d[k + 1].wide && (d[k + 1].opcode == loader::kOp_aload ||
               (d[k + 1].opcode >= loader::kOp_aload_0 && d[k + 1].opcode <= loader::kOp_aload_3)) &&
               d[k + 2].opcode == loader::kOp_getfield) {
      n = 4;
    }
    if (k + n - 1 >= d.size() || d[k + n - 1].opcode != loader::kOp_iadd) return 0;
    for (size_t i = k + 1; i < k + n; ++i) {
      if (entered(d[i].pc) != 0) return 0;
    }
    return n;
  };
  for (size_t k = 0; k + 1 < d.size(); ++k) {
    const loader::BytecodeInstruction& a = d[k];
    if (!(kScanOpcodes.rows[a.opcode].flags & kScanGroupStart)) continue;
    if (a.opcode == loader::kOp_imul) {
      if (const size_t n = multiply_add(k); n != 0) {
        fuse(k, kFusedMultiplyAdd);
        scan->fused_length[k] = static_cast<uint8_t>(n);
        k += n - 1;
      }
      continue;
    }
    const loader::BytecodeInstruction& b = d[k + 1];
    if (const size_t n = (IsBitTestOp(a.opcode) || ZeroTest(a.opcode)) ? bit_boolean(k) : 0; n > 4) {
      fuse(k, kFusedBitBoolean);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (const size_t n = IsBitTestOp(a.opcode) || IsConditionalBranch(a.opcode) ? conditional_increment(k) : 0;
               n != 0) {
      fuse(k, kFusedConditionalIncrement);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (const size_t n = conditional_arms(k); n != 0) {
      fuse(k, kFusedConditionalArms);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (const size_t n = remainder_group(k); n != 0) {
      fuse(k, kFusedRemainderQuotient);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (k + 4 < d.size() && IsConditionalBranch(a.opcode) && SmallIntConstant(b.opcode) && d[k + 2].opcode == 0xA7 &&
        SmallIntConstant(d[k + 3].opcode) && int64_t{a.pc} + a.branch == d[k + 3].pc &&
        int64_t{d[k + 2].pc} + d[k + 2].branch == d[k + 4].pc && entered(b.pc) == 0 && entered(d[k + 2].pc) == 0 &&
        entered(d[k + 3].pc) == 1 && entered(d[k + 4].pc) == 1) {
      fuse(k, kFusedBoolean);
      k += 3;
    } else if (TestedAgainstZero(a.opcode) && (b.opcode == 0x99 || b.opcode == 0x9A) && b.branch > 0 &&
               entered(b.pc) == 0) {
      fuse(k, kFusedTest);
      k += 1;
    } else if (ShiftByConstant(a.opcode) && TakesShiftedOperand(b.opcode) && entered(b.pc) == 0) {
      fuse(k, kFusedShift);
      k += 1;
    } else if (k + 2 < d.size() && ShiftByConstant(a.opcode) && TakesShiftedOperand(d[k + 2].opcode) &&
               PushesOneInt(b, d[k + 2].opcode) && entered(b.pc) == 0 && entered(d[k + 2].pc) == 0) {
      fuse(k, kFusedShiftFirst);
      k += 2;
    }
  }
}

size_t Translator::GroupLength(size_t k) const {
  if (scan_.fused[k] == kFusedConditionalArms) return ArmsLength(k, scan_.fused_length[k]);
  size_t n = scan_.fused[k] == kFusedBoolean ? 4 : scan_.fused[k] == kFusedShiftFirst ? 3 : 2;
  if (scan_.fused[k] == kFusedRemainderQuotient || scan_.fused[k] == kFusedBitBoolean ||
      scan_.fused[k] == kFusedMultiplyAdd || scan_.fused[k] == kFusedConditionalIncrement) {
    n = scan_.fused_length[k];
  }
  if (method_->handlers) {
    for (const auto& h : *method_->handlers) {
      for (size_t i = k + 1; i < k + n; ++i) {
        uint32_t pc = scan_.decoded[i].pc;
        if (h.start_pc == pc || h.end_pc == pc || h.handler_pc == pc) return 0;
      }
    }
  }
  return n;
}

Translator::Translator(ImageWriter* writer, const TranslatorRoutines& routines, TranslationEnvironment* env,
                       int callee_saved, uint32_t options)
    : writer_(writer), routines_(routines), env_(env), callee_saved_(callee_saved), options_(options),
      emitter_(writer, routines.emitter, this) {}

// --- driver

Status Translator::CompileMethod(const MethodSource& method) {
  method_ = &method;
  waiting_ = method.code_word ? *method.code_word : 0;
  if (method.code_word) *method.code_word = 0;
  uint32_t entry = routines_.emitter.throw_error;
  code_start_ = code_length_ = length_word_ = 0;
  split_ = false;
  failure_.clear();
  if (method.code != nullptr) {
    leaf_allowed_ = true;
    lr_flag_allowed_ = true;
    arms_allowed_ = true;
    keep_piece_ = false;
    Status status = Translate();
    emitter_.EndConditional();  // a failed try may end inside an if/else's arms
    if (!status.ok() && status.fault() == Fault::kError && plan_.leaf) {
      // The try without a frame met a call, a check or a spill, or ran out of registers: the
      // method gets its frame. Its code gave the writer nothing to remember, so it is taken
      // back while its piece (reserved for the method as a whole) is still the open one.
      leaf_allowed_ = false;
      keep_piece_ = emitter_.piece_open() && emitter_.piece_start() == code_start_;
      if (keep_piece_) {
        emitter_.Rewind(code_start_);
      } else {
        if (emitter_.piece_open()) COMPILER_TRY(emitter_.EndPiece());
        emitter_.DropPool();
      }
      status = Translate();
      emitter_.EndConditional();
      keep_piece_ = false;
    }
    if (!status.ok() && status.fault() == Fault::kError && lr_flag_ && status.message() == kLrTaken) {
      // Its code stays behind, dead, as after any failure.
      lr_flag_allowed_ = false;
      if (emitter_.piece_open()) COMPILER_TRY(emitter_.EndPiece());
      emitter_.DropPool();
      DropDeferredLabels();
      status = Translate();
      emitter_.EndConditional();
    }
    if (!status.ok() && status.fault() == Fault::kError && status.message() == ArmEmitter::kStretchBroken) {
      // An if/else's arms met something that cannot run conditionally (ArmsLength's checks
      // leave that to the emitter): translated again with branches.
      arms_allowed_ = false;
      if (emitter_.piece_open()) COMPILER_TRY(emitter_.EndPiece());
      emitter_.DropPool();
      DropDeferredLabels();
      status = Translate();
    }
    if (status.ok()) {
      entry = code_start_;
      // Only now: a try that was taken back or failed left no code that runs.
      for (const auto& [at, routine] : direct_calls_) writer_->NoteDirectCall(at, routine);
    } else if (status.fault() != Fault::kError) {
      return status;
    } else {
      // The method stays callable: it throws when it runs.
      failure_ = status.message().empty() ? "internal error" : status.message();
      if (emitter_.piece_open()) COMPILER_TRY(emitter_.EndPiece());
      emitter_.DropPool();  // the failed code is dead: its literals need no place
      DropDeferredLabels();
      COMPILER_TRY(FailureStub(&entry));
      code_length_ = length_word_ = 0;
      split_ = false;
      handler_literal_ = handler_addend_ = 0;
      if (method.flags & kMethodStaticInitialiser) env_->SetStaticInitialiserEntry(method.owner, entry);
    }
  }
  if (method.code_word) *method.code_word = entry;
  uint32_t waiting = waiting_;
  waiting_ = 0;
  method_ = nullptr;
  auto deferred = deferred_calls_.find(method.code_word);
  if (deferred != deferred_calls_.end()) {
    writer_->SetPatchValue(deferred->second, emitter_.BoundTarget(entry));
    deferred_calls_.erase(deferred);
  }
  return emitter_.InstallMethod(waiting, entry);
}

Status Translator::LeafNeedsFrame() { return Status::Error("a leaf without a frame cannot hold this method"); }

Status Translator::FailureStub(uint32_t* entry) {
  const MethodSource& m = *method_;
  uint32_t text = 0;
  if (routines_.method_not_compiled == 0 || m.name.empty()) return Status::Ok();
  Status made = env_->MessageString("method not compiled: " + m.name + env_->Descriptor(m.signature) + ": " + failure_, &text);
  if (made.fault() == Fault::kError) return Status::Ok();
  COMPILER_TRY(made);
  COMPILER_TRY(emitter_.ReservePiece(m.owner, ArmEmitter::kMinimumPiece, ArmEmitter::kMinimumPiece));
  uint32_t start = emitter_.position();
  COMPILER_TRY(emitter_.EnsureRoom(12));
  COMPILER_TRY(emitter_.LoadLiteral(r0, text, LiteralKind::kObject));
  uint32_t ignored = 0;
  COMPILER_TRY(emitter_.Branch(kAl, false, routines_.method_not_compiled, &ignored));
  COMPILER_TRY(emitter_.FlushPool());
  COMPILER_TRY(emitter_.EmitFarStubs());
  COMPILER_TRY(emitter_.EndPiece());
  *entry = start;
  return Status::Ok();
}

Status Translator::SettleCodeWord(uint32_t* code_word, uint32_t limit) {
  if ((*code_word & 1) == 0) return Status::Ok();
  uint32_t& handle = deferred_calls_[code_word];
  return emitter_.SettleChain(*code_word, limit, &handle, code_word);
}

Status Translator::SettleOwnChains(uint32_t limit) {
  COMPILER_TRY(emitter_.SettleFarChains(limit));
  if (method_ == nullptr) return Status::Ok();
  for (size_t f = next_frame_; f < frame_chains_.size(); ++f) COMPILER_TRY(SettleLabel(&frame_chains_[f], limit));
  COMPILER_TRY(SettleLabel(&return_chain_, limit));
  for (uint32_t* home : open_labels_) COMPILER_TRY(SettleLabel(home, limit));
  if (handler_literal_ != 0 && handler_literal_ < limit && handler_patch_ == 0) {
    COMPILER_TRY(writer_->NewPatch(handler_literal_, 0, &handler_patch_));
  }
  if ((waiting_ & 1) == 0) return Status::Ok();
  uint32_t& handle = deferred_calls_[method_->code_word];
  return emitter_.SettleChain(waiting_, limit, &handle, &waiting_);
}

Status Translator::SettleLabel(uint32_t* home, uint32_t limit) {
  if ((*home & 1) == 0) return Status::Ok();
  uint32_t& handle = deferred_labels_[home];
  return emitter_.SettleChain(*home, limit, &handle, home);
}

Status Translator::BindLabel(uint32_t* home, uint32_t* bound) {
  COMPILER_TRY(emitter_.BindHere(*home, bound));
  auto deferred = deferred_labels_.find(home);
  if (deferred != deferred_labels_.end()) {
    writer_->SetPatchValue(deferred->second, *bound);
    deferred_labels_.erase(deferred);
  }
  return Status::Ok();
}

void Translator::DropDeferredLabels() {
  // The failed code is dead: any address in it completes what was handed over.
  for (const auto& deferred : deferred_labels_) writer_->SetPatchValue(deferred.second, code_start_);
  if (handler_patch_ != 0) writer_->SetPatchValue(handler_patch_, code_start_);
  deferred_labels_.clear();
  open_labels_.clear();
  handler_patch_ = 0;
}

Status Translator::Translate() {
  const MethodSource& m = *method_;
  code_ = m.code;
  has_calls_ = (m.flags & kMethodMakesCalls) != 0;
  CodeScan& scan = scan_;
  ScanCode(*m.code, std::max<int>(m.max_locals, static_cast<int>(m.arg_types.size())), env_, &scan);
  // this stays non-null unless the method stores into local 0.
  this_non_null_ = !(m.flags & kMethodStatic) && (scan.stores.empty() || scan.stores[0] == 0);
  always_.assign(scan.stores.size(), AlwaysFacts());
  filling_ = FillingArray();
  loop_ranges_.clear();
  if (scan.counted_loops) loop_ranges_ = ProveLoopRanges(scan.code, m.handlers);
  unchecked_back_edges_.clear();
  if (!loop_ranges_.empty()) unchecked_back_edges_ = UncheckedBackEdges(scan.code, loop_ranges_);
  // Back-edges that check for a yield: only they need the reschedule word's address at hand.
  bool checked_back_edges = false;
  uint32_t back_edge_weight = 0;
  for (size_t k = 0; k < scan.loops.size(); ++k) {
    if (UncheckedBackEdge(scan.loops[k].second)) continue;
    checked_back_edges = true;
    if (k < scan.loop_weights_by_edge.size()) {
      uint32_t weight = scan.loop_weights_by_edge[k];
      back_edge_weight = back_edge_weight > UINT32_MAX - weight ? UINT32_MAX : back_edge_weight + weight;
    }
  }
  ClearFacts();
  pieces_.clear();
  direct_calls_.clear();
  unit_calls_with_calls_ = 0;
  outgoing_references_.reset();
  store_target_ = -1;
  return_chain_ = 0;
  handler_literal_ = handler_addend_ = handler_table_ = 0;
  handler_patch_ = 0;
  deferred_labels_.clear();
  open_labels_.clear();
  ranges_.clear();
  EndArms();
  size_t handlers = m.handlers ? m.handlers->size() : 0;
  open_range_.clear();  // assign would call out of line even for no handler
  handler_address_.clear();
  if (handlers != 0) {
    open_range_.assign(handlers, -1);
    handler_address_.assign(handlers, 0);
  }
  next_range_event_ = 0;

  // Results used again live in locals of their own past the method's.
  const int own_locals = std::max<int>(m.max_locals, static_cast<int>(m.arg_types.size()));
  static const std::vector<int32_t> kNoLoops;
  if (scan.code.complete) {
    FindReusedValues({scan.decoded.begin(), scan.decoded.size()}, own_locals, m.handlers, scan.loops.empty() ? kNoLoops : scan.depth, &reused_);
  } else {
    reused_.values.clear();
    reused_.role.clear();
  }

  FrameShape shape;
  shape.arg_words = static_cast<int>(m.arg_types.size());
  shape.max_locals = m.max_locals;
  if (!reused_.values.empty()) {
    shape.max_locals = own_locals + reused_.words();
    if (!scan.loop_weights.empty()) {
      scan.loop_weights.resize(static_cast<size_t>(shape.max_locals), 0);
      for (const ReusedValues::Value& v : reused_.values) {
        for (int w = 0; w < (v.wide ? 2 : 1); ++w) scan.loop_weights[static_cast<size_t>(v.local + w)] = v.weight;
      }
    }
  }
  shape.max_stack = m.max_stack;
  shape.is_static = (m.flags & kMethodStatic) != 0;
  shape.synchronized = (m.flags & kMethodSynchronized) != 0;
  shape.return_words = Words(m.return_type);
  shape.returns_reference = m.return_type == kSlotReference;
  shape.has_calls = has_calls_;
  shape.callee_saved = callee_saved_;
  shape.count_words = scan.count_words;
  shape.loop_weights = std::move(scan.loop_weights);
  shape.flag_register = checked_back_edges;
  shape.back_edge_weight = back_edge_weight;
  WeighGuessedClasses(&scan);
  shape.constant_weights = std::move(scan.constant_weights);
  const int locals = std::max(m.max_locals, shape.arg_words);
  const bool leaf = leaf_allowed_ && scan.straight_line && reused_.values.empty() && m.code->size() <= kMaxLeafBytecode &&
                    !shape.synchronized && !(m.flags & kMethodStaticInitialiser) && handlers == 0 &&
                    locals <= kMaxLeafLocals;
  if (leaf) {
    PlanLeafFrame(shape, &plan_);
  } else {
    PlanFrame(shape, &plan_, &plan_lists_);
  }
  // The plan keeps its copy: the scan's lists get their storage back for the next method.
  scan.loop_weights = std::move(shape.loop_weights);
  scan.constant_weights = std::move(shape.constant_weights);
  // No callee-saved register left for the reschedule word's address: lr keeps it where no call
  // inside a loop would take lr (and no handler would enter with lr lost).
  lr_flag_ = !leaf && lr_flag_allowed_ && plan_.flag_register < 0 && checked_back_edges &&
             !scan.calls_in_loops && handlers == 0;
  if (lr_flag_) plan_.flag_register = lr;
  // A leaf's locals' registers and the return address are no scratch registers, nor lr where
  // it holds the word's address.
  reserved_scratch_ = leaf ? ((1u << locals) - 1) | 1u << lr : lr_flag_ ? 1u << lr : 0;

  slots_.assign(static_cast<size_t>(m.max_stack) + 3, Slot());
  depth_ = depth_before_ = 0;
  local_refs_.assign(static_cast<size_t>(std::max(shape.max_locals, shape.arg_words)), 0);
  for (size_t i = 0; i < m.arg_types.size(); ++i) local_refs_[i] = m.arg_types[i] == kSlotReference;
  locals_map_stale_ = true;

  frame_pcs_.clear();
  if (m.stack_map && !m.stack_map->empty()) {
    uint16_t n = (*m.stack_map)[0];
    frame_pcs_.assign(m.stack_map->begin() + 1, m.stack_map->begin() + 1 + n);
  }
  frame_chains_.assign(frame_pcs_.size(), 0);
  next_frame_ = 0;

  std::vector<StaticConstant> constants;
  const bool static_initialiser = (m.flags & kMethodStaticInitialiser) != 0;
  if (static_initialiser) COMPILER_TRY(env_->StaticConstants(m.owner, &constants));
  // A small method with loops starts on a fresh page when its code would cross a page boundary
  // (the likely size: a few bytes of code per bytecode byte; the piece asks for the padding too).
  const uint32_t likely_bytes = scan.backward_branches ? kLikelyCodePerBytecode * static_cast<uint32_t>(code_->size()) + 64 : 0;
  const bool one_page = likely_bytes != 0 && likely_bytes <= kOnePageMethodBytes;
  if (!keep_piece_) {
    COMPILER_TRY(emitter_.ReservePiece(
        m.owner,
        emitter_.PieceEstimate(static_cast<uint32_t>(code_->size()) + scan_.extra_code,
                               static_initialiser ? static_cast<int>(constants.size()) : -1,
                               static_cast<uint32_t>(m.max_stack)) +
            (one_page ? likely_bytes : 0),
        ArmEmitter::kMinimumPiece));
    if (one_page) COMPILER_TRY(emitter_.StartOnOnePage(likely_bytes));
  }
  COMPILER_TRY(Prologue());
  if (m.code_word) *m.code_word = code_start_;  // recursive calls go straight to the entry
  COMPILER_TRY(StoreStaticConstants(constants));

  bool falls_in = true;
  // The scan decoded the method; a method it could not decode whole is decoded again here, to
  // meet its error where it is.
  const bool decoded = scan.code.complete;
  size_t next = 0;
  loader::BytecodeDecoder decoder(*code_);
  loader::BytecodeInstruction in;  // the decoder fills it whole for every instruction
  for (pc_ = 0; decoded ? next < scan.decoded.size() : !decoder.done();) {
    start_pc_ = pc_;
    if (pc_ == arms_end_) EndArms();
    temp_registers_ = 0;
    depth_before_ = depth_;
    if (next_frame_ < frame_pcs_.size() && frame_pcs_[next_frame_] == pc_) {
      if (falls_in) COMPILER_TRY(Canonicalise(depth_, 0));
      COMPILER_TRY(StartLoopOnOnePage(falls_in));
      uint32_t bound = 0;
      COMPILER_TRY(BindLabel(&frame_chains_[next_frame_], &bound));
      frame_chains_[next_frame_] = bound;
      EnterFrame(static_cast<int>(next_frame_));
      ++next_frame_;
      depth_before_ = depth_;
      temp_registers_ = 0;  // what the fall-in layout took is free again
    }
    if (filling_.tag != 0) FollowFilling();
    RangeEvents(pc_);
    const loader::BytecodeInstruction* current = &in;
    if (decoded) {
      if (next == arms_goto_) {
        // The first arm's goto: no branch, the second arm runs under the other condition.
        SecondArm();
        pc_ = scan.decoded[next++].next();
        next_index_ = next;
        falls_in = false;
        continue;
      }
      size_t group = FusedLength(next);
      if (group != 0) {
        const DecodedList& d = scan.decoded;
        const loader::BytecodeInstruction& first = d[next];
        pc_ = d[next + group - 1].next();
        // The group's inner frames (L1 and L2 of a boolean) see only its own paths, which no
        // longer branch.
        next_index_ = next + group;
        const uint8_t kind = scan.fused[next];
        const uint32_t inner_end =
            kind == kFusedBoolean || kind == kFusedBitBoolean || kind == kFusedConditionalIncrement ? pc_
                                                                                                    : d[next + group - 1].pc;
        while (next_frame_ < frame_pcs_.size() && frame_pcs_[next_frame_] <= inner_end) ++next_frame_;
        if (kind == kFusedBoolean) {
          COMPILER_TRY(BooleanFromCompare(first, d[next + 1].opcode - 0x03, d[next + 3].opcode - 0x03));
        } else if (kind == kFusedTest) {
          COMPILER_TRY(TestAndBranch(first.opcode, d[next + 1]));
        } else if (kind == kFusedConditionalIncrement) {
          COMPILER_TRY(ConditionalIncrement(&d[next], group));
        } else if (kind == kFusedConditionalArms) {
          COMPILER_TRY(ConditionalArms(&d[next], group));
        } else if (kind == kFusedMultiplyAdd) {
          COMPILER_TRY(MultiplyAdd(&d[next], group));
        } else if (kind == kFusedBitBoolean) {
          COMPILER_TRY(BooleanFromBitTests(&d[next], group));
        } else if (kind == kFusedRemainderQuotient) {
          COMPILER_TRY(RemainderThenQuotient(&d[next], group));
        } else {
          COMPILER_TRY(ShiftIntoOperand(&d[next], group));
        }
        next += group;
        falls_in = true;
        continue;
      }
      current = &scan.decoded[next++];
      next_index_ = next;
    } else {
      loader::DecodeError error = decoder.Next(&in);
      if (error != loader::DecodeError::kNone) return Status::Error(loader::DecodeErrorText(error));
    }
    pc_ = current->next();
    if (decoded && reused_.role.size() == scan.decoded.size() && reused_.role[next - 1] != ReusedValues::kNone) {
      COMPILER_TRY(ReusedInstruction(*current, next - 1));
    } else {
      COMPILER_TRY(Instruction(*current));
    }
    falls_in = FallsThrough(current->opcode);
  }
  start_pc_ = pc_;
  RangeEvents(pc_);
  uint32_t bound = 0;
  COMPILER_TRY(BindLabel(&return_chain_, &bound));
  return_chain_ = 0;
  COMPILER_TRY(Epilogue());
  code_length_ = emitter_.position() - code_start_;
  COMPILER_TRY(emitter_.FlushPool());
  COMPILER_TRY(emitter_.EmitFarStubs());
  COMPILER_TRY(FinishLength());
  return EmitHandlerTable();
}

// Ends the last piece and decides the method's length word. In split mode a method that left a
// piece, or whose code reaches 64 KB, has every piece in the code-range table, then the (0, 0)
// pair that ends the method's list; its length word is the first one's position.
Status Translator::FinishLength() {
  const uint32_t last_start = emitter_.piece_start(), last_end = emitter_.position();
  COMPILER_TRY(emitter_.EndPiece());
  pieces_.push_back({last_start, last_end});
  if (!(options_ & kOptionSplitRanges)) {
    length_word_ = std::min<uint32_t>(code_length_, 0xFFFF);
    return Status::Ok();
  }
  if (pieces_.size() == 1 && last_end - last_start < 0x10000) {
    length_word_ = last_end - last_start;
    return Status::Ok();
  }
  int32_t first = -1, id = 0;
  for (const CodePiece& piece : pieces_) {
    COMPILER_TRY(env_->RegisterCodeRange(piece.start, piece.end, &id));
    if (first < 0) first = id;
  }
  COMPILER_TRY(env_->RegisterCodeRange(0, 0, &id));
  length_word_ = static_cast<uint32_t>(first);
  split_ = true;
  return Status::Ok();
}

bool Translator::FallsThrough(int op) const {
  switch (op) {
    case 0xA7: case 0xC8:                         // goto, goto_w
    case 0xAA: case 0xAB:                         // switches
    case 0xAC: case 0xAD: case 0xAE: case 0xAF:   // returns
    case 0xB0: case 0xB1:
    case 0xBF:                                    // athrow
      return false;
    default:
      return true;
  }
}

// A loop whose code would cross a page boundary starts on the next page when it is small (its
// likely size from the bytecode it spans): see ArmEmitter::StartLoopOnOnePage.
Status Translator::StartLoopOnOnePage(bool falls_in) {
  uint32_t end = 0;
  for (const auto& [target, back] : scan_.loops) {
    if (target == pc_) end = std::max(end, back + 3);
  }
  if (end == 0) return Status::Ok();
  return emitter_.StartLoopOnOnePage(kLikelyCodePerBytecode * (end - pc_) + 16, falls_in);
}

// --- prologue and epilogue

Status Translator::Prologue() {
  const MethodSource& m = *method_;
  code_start_ = emitter_.position();
  if (plan_.leaf) return Status::Ok();
  if (m.flags & kMethodStaticInitialiser) {
    COMPILER_TRY(emitter_.EnsureRoom(12));
    COMPILER_TRY(emitter_.LoadLiteral(r0, m.owner, LiteralKind::kObject));
    uint32_t ignored = 0;
    COMPILER_TRY(emitter_.Branch(kAl, false, routines_.initialize_class, &ignored));
    COMPILER_TRY(emitter_.FlushPool());
    env_->SetStaticInitialiserEntry(m.owner, emitter_.position());
  }

  bool has_handlers = m.handlers && !m.handlers->empty();
  uint32_t frame_word = (has_handlers ? 1u : 0u) + (plan_.sync ? 2u : 0u);
  if (frame_word & 1) {
    COMPILER_TRY(emitter_.LoadHandlerTableLiteral(ip, frame_word));
  } else if (frame_word == 2) {
    COMPILER_TRY(emitter_.OpImmediate(kMov, ip, 0, 2));
  }
  COMPILER_TRY(emitter_.Push(plan_.PushList(frame_word != 0)));
  uint32_t push = plan_.PushBytes();

  // Arguments to their home registers; word i >= 4 from the caller's outgoing area.
  for (int i = 0; i < static_cast<int>(m.arg_types.size()); ++i) {
    int home = plan_.Local(i).reg;
    if (home < 0) continue;
    if (i < 4) {
      COMPILER_TRY(emitter_.Move(home, i));
    } else {
      COMPILER_TRY(emitter_.EnsureRoom(4));
      COMPILER_TRY(emitter_.Emit(Transfer(kAl, kLdr, sp, home, push + 4u * static_cast<uint32_t>(i - 4), true)));
    }
  }
  if (plan_.sync) {
    if (m.flags & kMethodStatic) {
      COMPILER_TRY(emitter_.LoadLiteral(r4, m.owner, LiteralKind::kObject));
    } else {
      COMPILER_TRY(emitter_.Move(r4, r0));
    }
  }
  COMPILER_TRY(emitter_.OpImmediate(kAdd, fp, sp, push));
  if (plan_.flag_register >= 0 && !lr_flag_) {
    COMPILER_TRY(emitter_.LoadLiteral(plan_.flag_register, routines_.emitter.reschedule_word,
                                      LiteralKind::kDataAddress));
  }
  for (const auto& [value, reg] : plan_.constant_registers) {
    if (GuessedClassConstant(value)) {
      COMPILER_TRY(emitter_.LoadLiteral(reg, value, LiteralKind::kObject));
    } else {
      COMPILER_TRY(emitter_.LoadConstant(reg, value));
    }
  }

  uint32_t area = plan_.frame_area;
  if (area > kLargeFrame) {
    COMPILER_TRY(emitter_.EnsureRoom(20));
    COMPILER_TRY(emitter_.AddConstant(r0, sp, 0u - area));
    COMPILER_TRY(emitter_.Emit(Word(kAl, kCmp, sl, 0, RegisterOperand(r0))));
    map_adjust_ = static_cast<int32_t>(area);
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, 0));
    map_adjust_ = 0;
    COMPILER_TRY(emitter_.CallRuntime(kHi, routines_.check_stack_large));
    COMPILER_TRY(emitter_.Move(sp, r0));
  } else {
    if (area != 0) COMPILER_TRY(emitter_.AddConstant(sp, sp, 0u - area));
    if (has_calls_) {
      COMPILER_TRY(emitter_.EnsureRoom(8));
      COMPILER_TRY(emitter_.Emit(Word(kAl, kCmp, sl, 0, RegisterOperand(sp))));
      COMPILER_TRY(RecordCallSite(emitter_.position() + 4, 0));
      COMPILER_TRY(emitter_.CallRuntime(kHi, routines_.check_stack));
    }
  }
  if (plan_.sync) {
    COMPILER_TRY(emitter_.EnsureRoom(8));
    COMPILER_TRY(emitter_.Move(r0, r4));
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, 0));
    COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.monitor_enter));
  }
  return ReloadFlagRegister();  // after the prologue's calls
}

Status Translator::Epilogue() {
  const MethodSource& m = *method_;
  if (plan_.leaf) {
    COMPILER_TRY(emitter_.EnsureRoom(4));
    return emitter_.Move(pc, lr);
  }
  if (plan_.sync) {
    COMPILER_TRY(emitter_.EnsureRoom(16));
    COMPILER_TRY(emitter_.Move(r0, r4));
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, -2));
    COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.monitor_exit));
    int words = Words(m.return_type);
    if (words >= 1) COMPILER_TRY(emitter_.Move(r0, r5));
    if (words == 2) COMPILER_TRY(emitter_.Move(r1, r6));
  } else if (has_calls_ && unit_calls_with_calls_ >= 2) {
    bool park = m.return_type == kSlotReference;
    if (park) COMPILER_TRY(emitter_.Move(r4, r0));
    COMPILER_TRY(emitter_.YieldCheck(-1, plan_.flag_register));
    if (park) COMPILER_TRY(emitter_.Move(r0, r4));
  }
  uint32_t release = plan_.ReleaseBytes();
  uint32_t pop = plan_.PushList(true) & ~((1u << r4) - 1) & ~(1u << lr);
  pop |= 1u << pc;
  if (release == 4) {
    pop |= 1u << r3;
  } else if (release != 0) {
    COMPILER_TRY(emitter_.AddConstant(sp, sp, release));
  }
  return emitter_.Pop(pop);
}

// --- operand stack

// Scratch registers held by slots below `below`, and those the instruction took.
uint32_t Translator::HeldRegisters(int below) const {
  uint32_t held = temp_registers_ | reserved_scratch_;
  for (int i = 0; i < below; ++i) {
    if (slots_[static_cast<size_t>(i)].kind == kInScratch) held |= 1u << slots_[static_cast<size_t>(i)].value;
  }
  return held;
}

Status Translator::ChooseFree(uint32_t avoid, int* reg) {
  uint32_t held = HeldRegisters(std::max(depth_before_, depth_)) | avoid;
  for (int r : kScratchCycle) {
    if (!(held & (1u << r))) {
      *reg = r;
      temp_registers_ |= 1u << r;
      return Status::Ok();
    }
  }
  // All taken: the lowest slot in a scratch register that the instruction did not take goes home.
  for (int i = 0; i < depth_; ++i) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.kind == kInScratch && !(temp_registers_ & (1u << s.value)) && !(avoid & (1u << s.value))) {
      int r = s.value;
      COMPILER_TRY(Spill(i));
      *reg = r;
      temp_registers_ |= 1u << r;
      return Status::Ok();
    }
  }
  return Status::Error("no scratch register");
}

// A scratch register for `slot`, trying the cycle from r(slot & 3).
Status Translator::ChooseRegister(int slot, int* reg) {
  uint32_t held = HeldRegisters(std::max(depth_before_, depth_));
  for (int k = 0; k < 6; ++k) {
    int r = kScratchCycle[(slot % 4 + k) % 6];
    if (!(held & (1u << r))) {
      *reg = r;
      temp_registers_ |= 1u << r;
      return Status::Ok();
    }
  }
  return ChooseFree(0, reg);
}

int Translator::ConstantRegister(uint32_t value) const {
  for (const auto& [v, reg] : plan_.constant_registers) {
    if (v == value) return GuessedClassConstant(value) ? kNoRegister : reg;
  }
  return kNoRegister;
}

int Translator::GuessedClassRegister(uint32_t address) const {
  for (const auto& [v, reg] : plan_.constant_registers) {
    if (v == address) return GuessedClassConstant(address) ? reg : kNoRegister;
  }
  return kNoRegister;
}

// The class an interface call inside a loop guesses is compared with at every call: it is
// weighed like a loop constant (an int constant of the same value keeps its place instead, so
// that a register never holds both kinds: a stored unit relocates the class address).
void Translator::WeighGuessedClasses(CodeScan* scan) {
  guessed_classes_.clear();
  if (scan->loops.empty() || scan->depth.empty()) return;
  for (const loader::BytecodeInstruction& in : scan->decoded) {
    if (in.opcode != loader::kOp_invokeinterface) continue;
    const int level = std::min(scan->depth[in.pc], kWeightedDepth);
    if (level <= 0) continue;
    Callee callee;
    if (!env_->ResolveCall(in.opcode, in.index, &callee).ok() || callee.sole_class == 0 || callee.slot_offset < 0) {
      continue;
    }
    const uint32_t weight = 1u << (3 * level);
    auto known = std::find_if(scan->constant_weights.begin(), scan->constant_weights.end(),
                              [&](const auto& entry) { return entry.first == callee.sole_class; });
    if (known == scan->constant_weights.end()) {
      scan->constant_weights.push_back({callee.sole_class, weight});
      guessed_classes_.push_back(callee.sole_class);
    } else if (GuessedClassConstant(callee.sole_class)) {
      known->second = known->second > UINT32_MAX - weight ? UINT32_MAX : known->second + weight;
    }
  }
  if (guessed_classes_.empty()) return;
  std::stable_sort(scan->constant_weights.begin(), scan->constant_weights.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
}

Status Translator::LoadInto(int reg, int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  switch (s.kind) {
    case kConstant: {
      const int held = ConstantRegister(static_cast<uint32_t>(s.value));
      if (held != kNoRegister) return emitter_.Move(reg, held);
      return emitter_.LoadConstant(reg, static_cast<uint32_t>(s.value));
    }
    case kObjectConstant: return emitter_.LoadLiteral(reg, static_cast<uint32_t>(s.value), LiteralKind::kObject);
    case kInScratch: return emitter_.Move(reg, s.value);
    default: break;
  }
  Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(slot);
  if (at.in_register()) return emitter_.Move(reg, at.reg);
  MemOperand mem;
  COMPILER_TRY(emitter_.FormOperand(at.base, at.offset, TransferSize::kWord, reg, &mem));
  return emitter_.Load(kSlotInt, reg, 0, mem);
}

Status Translator::RegisterLoaded(int slot, int* reg) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  // A constant held in a register since the prologue: read there, like a local's home.
  if (s.kind == kConstant) {
    const int held = ConstantRegister(static_cast<uint32_t>(s.value));
    if (held != kNoRegister) {
      *reg = held;
      return Status::Ok();
    }
  }
  COMPILER_TRY(ChooseRegister(slot, reg));
  COMPILER_TRY(LoadInto(*reg, slot));
  s.kind = kInScratch;
  s.value = *reg;
  return Status::Ok();
}

Status Translator::StoreHome(int reg, const Location& at) {
  if (at.in_register()) return emitter_.Move(at.reg, reg);
  MemOperand mem;
  COMPILER_TRY(emitter_.FormOperand(at.base, at.offset, TransferSize::kWord, ip == reg ? lr : ip, &mem));
  COMPILER_TRY(emitter_.Store(kSlotInt, reg, 0, mem));
  return mem.base == lr ? ReloadFlagRegister() : Status::Ok();
}

Status Translator::Spill(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.kind == kInHome) return Status::Ok();
  if (plan_.leaf) return LeafNeedsFrame();
  Location home = plan_.Slot(slot);
  if (home.in_register() && s.kind != kInScratch) {
    COMPILER_TRY(LoadInto(home.reg, slot));
  } else {
    // The register gives way unless the instruction took it for itself: spilling a deep stack
    // must not use up the instruction's scratch registers.
    const uint32_t taken = temp_registers_;
    int reg = 0;
    COMPILER_TRY(Register(slot, &reg));
    COMPILER_TRY(StoreHome(reg, home));
    temp_registers_ = (temp_registers_ & ~(1u << reg)) | (taken & (1u << reg));
  }
  s.kind = kInHome;
  return Status::Ok();
}

// Moves slots into given registers as one parallel move: register sources first (a free
// scratch register breaks cycles), then constants and memory loaded straight into place.
Status Translator::MoveSlotsTo(const RegisterMoves& moves, uint32_t avoid) {
  struct Pending {
    int dst, src, slot;
  };
  Pending regs[RegisterMoves::kMax];
  RegisterMoves loads;
  int reg_count = 0;
  for (auto [dst, slot] : moves) {
    const Slot& s = slots_[static_cast<size_t>(slot)];
    int src = -1;
    if (s.kind == kInScratch) src = s.value;
    if (s.kind == kInLocal || s.kind == kInHome) {
      Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(slot);
      if (at.in_register()) src = at.reg;
    }
    if (src >= 0) {
      regs[reg_count++] = {dst, src, slot};
    } else {
      loads.Add(dst, slot);
    }
  }
  uint32_t involved = avoid;
  for (int i = 0; i < reg_count; ++i) involved |= 1u << regs[i].dst | 1u << regs[i].src;
  for (const auto& l : loads) involved |= 1u << l.dst;
  // The register moves still to make, by index: made ones leave the set, the others keep their
  // order (no copying down, which would be a memmove call).
  unsigned left = (1u << reg_count) - 1;
  auto pending = [&left](int i) { return (left >> i & 1) != 0; };
  while (left != 0) {
    int ready = -1;
    for (int i = 0; i < reg_count && ready < 0; ++i) {
      if (!pending(i)) continue;
      bool blocked = false;
      for (int j = 0; j < reg_count; ++j) {
        if (j != i && pending(j) && regs[j].src == regs[i].dst) blocked = true;
      }
      if (!blocked) ready = i;
    }
    if (ready >= 0) {
      COMPILER_TRY(emitter_.Move(regs[ready].dst, regs[ready].src));
      left &= ~(1u << ready);
      continue;
    }
    const int first = __builtin_ctz(left);
    // A cycle: park one source in a free register.
    int temp = -1;
    for (int r : kScratchCycle) {
      if (!(involved & (1u << r)) && !(HeldRegisters(depth_) & (1u << r))) {
        temp = r;
        break;
      }
    }
    if (temp < 0) {
      // Every scratch register is in the cycle or held: swap the first move's two registers in
      // place (three EORs), which completes that move, and let the moves that read either one
      // read it where it went.
      const int d = regs[first].dst, s = regs[first].src;
      COMPILER_TRY(emitter_.Op(arm::kEor, d, d, arm::RegisterOperand(s)));
      COMPILER_TRY(emitter_.Op(arm::kEor, s, s, arm::RegisterOperand(d)));
      COMPILER_TRY(emitter_.Op(arm::kEor, d, d, arm::RegisterOperand(s)));
      left &= ~(1u << first);
      for (int i = 0; i < reg_count; ++i) {
        if (!pending(i)) continue;
        if (regs[i].src == d) {
          regs[i].src = s;
        } else if (regs[i].src == s) {
          regs[i].src = d;
        }
      }
      continue;
    }
    int src = regs[first].src;
    COMPILER_TRY(emitter_.Move(temp, src));
    for (int i = 0; i < reg_count; ++i) {
      if (pending(i) && regs[i].src == src) regs[i].src = temp;
    }
  }
  for (auto [dst, slot] : loads) COMPILER_TRY(LoadInto(dst, slot));
  for (auto [dst, slot] : moves) {
    slots_[static_cast<size_t>(slot)].kind = kInScratch;
    slots_[static_cast<size_t>(slot)].value = dst;
  }
  return Status::Ok();
}

// Establishes the layout of branch targets for slots below `below`: deeper slots in their
// homes, slots 0 and 1 in r0 and r1. The `kept` operands above stay readable: they end up in
// r2, r3 or lr (or stay where they are when that is a callee-saved register or a constant).
Status Translator::Canonicalise(int below, int kept) {
  for (int i = 2; i < below; ++i) COMPILER_TRY(Spill(i));
  uint32_t kept_regs = 0;
  for (int i = below; i < below + kept; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.kind == kConstant) continue;
    bool in_callee_saved = false;
    if (s.kind == kInLocal || s.kind == kInHome) {
      Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(i);
      in_callee_saved = at.in_register();
    }
    if (in_callee_saved) continue;
    bool fine = s.kind == kInScratch && (s.value == r2 || s.value == r3 || s.value == lr);
    if (!fine) {
      uint32_t held = HeldRegisters(std::min(below, 2)) | kept_regs;
      for (int i2 = below; i2 < below + kept; ++i2) {
        const Slot& k = slots_[static_cast<size_t>(i2)];
        if (k.kind == kInScratch && i2 != i) held |= 1u << k.value;
      }
      int reg = -1;
      for (int r : {r2, r3, lr}) {
        if (!(held & (1u << r))) {
          reg = r;
          break;
        }
      }
      if (reg < 0) return Status::Error("no register for a branch operand");
      COMPILER_TRY(LoadInto(reg, i));
      s.kind = kInScratch;
      s.value = reg;
    }
    kept_regs |= 1u << s.value;
    temp_registers_ |= 1u << s.value;
  }
  RegisterMoves moves;
  for (int i = 0; i < std::min(below, 2); ++i) moves.Add(i, i);
  return MoveSlotsTo(moves, kept_regs | 1u << ip);
}

// Before local n changes, slots still standing for it take its current value.
Status Translator::MaterialiseReferents(int local) {
  for (int i = 0; i < depth_; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.kind == kInLocal && s.value == local) {
      int reg = 0;
      COMPILER_TRY(ChooseRegister(i, &reg));
      COMPILER_TRY(LoadInto(reg, i));
      s.kind = kInScratch;
      s.value = reg;
    }
  }
  return Status::Ok();
}

// --- stack-map frames

int Translator::FrameIndex(uint32_t pc) const {
  auto at = std::lower_bound(frame_pcs_.begin(), frame_pcs_.end(), pc);
  if (at == frame_pcs_.end() || *at != pc) return -1;
  return static_cast<int>(at - frame_pcs_.begin());
}

// Reloads the local reference flags and the slot types from frame `frame`; the stack is canonical.
void Translator::EnterFrame(int frame) {
  const loader::StackMap& map = *method_->stack_map;
  size_t n = map[0];
  uint16_t locals = map[n + 1 + 2 * static_cast<size_t>(frame)];
  uint16_t stack = map[n + 2 + 2 * static_cast<size_t>(frame)];
  ClearFacts();
  // Few flags are set: clearing those alone needs no call of memset.
  for (uint8_t& is_reference : local_refs_) {
    if (is_reference) is_reference = 0;
  }
  locals_map_stale_ = true;
  if (locals != 0) {
    size_t slot = 0;
    for (uint16_t k = 1; k <= map[locals] && slot < local_refs_.size(); ++k) {
      int type = ItemType(map[locals + k]);
      if (type == kSlotReference && map[locals + k] != 5) local_refs_[slot] = 1;
      slot += IsWide(type) ? 2 : 1;
    }
  }
  depth_ = 0;
  if (stack != 0) {
    for (uint16_t k = 1; k <= map[stack]; ++k) {
      int type = ItemType(map[stack + k]);
      if (type == 0) type = kSlotInt;
      Push(kInHome, 0, type);
      if (IsWide(type)) Push(kInHome, 0, HighOf(type));
    }
  }
  for (int i = 0; i < std::min(depth_, 2); ++i) {
    slots_[static_cast<size_t>(i)].kind = kInScratch;
    slots_[static_cast<size_t>(i)].value = i;
  }
}

Status Translator::BranchToFrame(Condition cond, uint32_t pc) {
  int frame = FrameIndex(pc);
  if (frame < 0) return Status::Error("branch target without a frame");
  uint32_t* chain = FrameChain(frame);
  return emitter_.Branch(cond, false, *chain, chain);
}

// --- call-site maps

Status Translator::RecordCallSite(uint32_t return_address, int depth) {
  if (plan_.leaf) return LeafNeedsFrame();
  // The map is built in last_map_ itself: a piece switch records it again.
  std::vector<uint32_t>& words = last_map_;
  words.clear();  // keeps its storage: no fill call per call site
  auto set = [&](int bit) {
    if (bit < 0) return;
    size_t w = static_cast<size_t>(bit) / 31;
    if (words.size() <= w) words.resize(w + 1, 0);
    words[w] |= 1u << (bit % 31);
  };
  auto set_location = [&](const Location& at) {
    if (at.in_register()) {
      set(at.reg - 4);
    } else if (at.base == sp) {
      int32_t offset = at.offset - map_adjust_;
      if (offset >= 0) set(offset / 4 + 6);
    }
  };
  const MethodSource& m = *method_;
  if (depth < 0) {
    words.push_back(0);
    if (m.return_type == kSlotReference) set(depth == -1 ? 0 : 1);
  } else {
    // The locals' part changes only where a local's reference-ness does: it is kept from one
    // call site to the next.
    if (locals_map_stale_ || locals_map_adjust_ != map_adjust_) {
      words.push_back(0);
      for (size_t i = 0; i < local_refs_.size(); ++i) {
        if (local_refs_[i]) set_location(plan_.Local(static_cast<int>(i)));
      }
      if (words.size() == 1) {  // the usual map: no call to copy it
        locals_map_.clear();
        locals_map_.push_back(words[0]);
      } else {
        locals_map_ = words;
      }
      locals_map_stale_ = false;
      locals_map_adjust_ = map_adjust_;
    } else if (locals_map_.size() == 1) {
      words.push_back(locals_map_[0]);
    } else {
      words.assign(locals_map_.begin(), locals_map_.end());
    }
    if (plan_.sync) set(0);
    for (int i = 0; i < depth && i < depth_; ++i) {
      const Slot& s = slots_[static_cast<size_t>(i)];
      if (s.type == kSlotReference && s.kind == kInHome) set_location(plan_.Slot(i));
    }
    for (size_t k = 0; k < outgoing_references_.end; ++k) {
      if (outgoing_references_.bits.test(k)) set(6 + static_cast<int>(k));
    }
    outgoing_references_.reset();
  }
  if (words.size() > 1 || words[0] >= 1024) {
    return writer_->RecordCallSiteMapWords(return_address, words.data(), static_cast<uint32_t>(words.size()));
  }
  return writer_->RecordCallSiteMap(return_address, words[0]);
}

uint32_t Translator::ContinuationEstimate() {
  uint32_t left = code_ ? static_cast<uint32_t>(code_->size()) - std::min<uint32_t>(pc_, code_->size()) : 0;
  return emitter_.PieceEstimate(left + scan_.extra_code, -1, static_cast<uint32_t>(method_ ? method_->max_stack : 0));
}

Status Translator::PieceSwitched(uint32_t piece_start, uint32_t end, uint32_t next_start) {
  pieces_.push_back({piece_start, end});
  for (size_t e = 0; e < open_range_.size(); ++e) {
    if (open_range_[e] < 0) continue;
    ranges_[static_cast<size_t>(open_range_[e])].end = end - 1;
    open_range_[e] = static_cast<int>(ranges_.size());
    ranges_.push_back({static_cast<int>(e), next_start, 0});
  }
  if (last_map_.size() > 1 || (!last_map_.empty() && last_map_[0] >= 1024)) {
    return writer_->RecordCallSiteMapWords(next_start, last_map_.data(), static_cast<uint32_t>(last_map_.size()));
  }
  return writer_->RecordCallSiteMap(next_start, last_map_.empty() ? 0 : last_map_[0]);
}

void Translator::HandlerTableLiteralPlaced(uint32_t position, uint32_t addend) {
  handler_literal_ = position;
  handler_addend_ = addend;
}

// --- exception ranges

void Translator::RangeEventsAt(uint32_t pc) {
  // The pcs come in ascending order: no handler boundary lies before the next one found.
  if (!method_->handlers) {
    next_range_event_ = UINT32_MAX;
    return;
  }
  const auto& handlers = *method_->handlers;
  uint32_t here = emitter_.position();
  next_range_event_ = UINT32_MAX;
  auto after = [this, pc](uint32_t boundary) {
    if (boundary > pc) next_range_event_ = std::min(next_range_event_, boundary);
  };
  for (size_t e = 0; e < handlers.size(); ++e) {
    after(handlers[e].start_pc);
    after(handlers[e].end_pc);
    after(handlers[e].handler_pc);
    if (handlers[e].end_pc == pc && open_range_[e] >= 0) {
      ranges_[static_cast<size_t>(open_range_[e])].end = here;
      open_range_[e] = -1;
    }
    if (handlers[e].start_pc == pc && pc < code_->size()) {
      open_range_[e] = static_cast<int>(ranges_.size());
      ranges_.push_back({static_cast<int>(e), here, 0});
    }
    if (handlers[e].handler_pc == pc) handler_address_[e] = here;
  }
}

Status Translator::EmitHandlerTable() {
  if (ranges_.empty()) return Status::Ok();
  uint32_t table = 0;
  COMPILER_TRY(writer_->ReserveData(method_->owner, static_cast<uint32_t>(ranges_.size()) * 16 + 4, &table));
  if (table == 0) return Status::CompilerOutOfMemory();
  if (handler_patch_ != 0) {
    writer_->SetPatchValue(handler_patch_, table + handler_addend_);
    handler_patch_ = 0;
  } else if (handler_literal_ == 0) {
    return Status::Error();
  } else {
    COMPILER_TRY(writer_->WriteCodeAddressWord(handler_literal_, table + handler_addend_, CodeAddressKind::kUnitCode));
  }
  handler_table_ = table;
  uint32_t at = table;
  const auto& handlers = *method_->handlers;
  for (size_t e = 0; e < handlers.size(); ++e) {
    uint32_t cls = 0;
    if (handlers[e].catch_type != 0) {
      COMPILER_TRY(env_->CatchClass(handlers[e].catch_type, &cls));
      if (cls == 0) continue;  // a class that cannot exist: nothing it catches is ever thrown
    }
    for (const Range& r : ranges_) {
      if (r.entry != static_cast<int>(e) || r.start >= r.end) continue;
      COMPILER_TRY(writer_->WriteCodeAddressWord(at, r.start, CodeAddressKind::kUnitCode));
      COMPILER_TRY(writer_->WriteCodeAddressWord(at + 4, r.end, CodeAddressKind::kUnitCode));
      COMPILER_TRY(writer_->WriteCodeAddressWord(at + 8, handler_address_[e], CodeAddressKind::kUnitCode));
      if (cls != 0) {
        COMPILER_TRY(writer_->WriteObjectWord(at + 12, cls));
      } else {
        writer_->WriteWord(at + 12, 0);
      }
      at += 16;
    }
  }
  writer_->WriteWord(at, 0);
  return Status::Ok();
}

}  // namespace mivo::compiler

// The bytecode families: constants, locals, stack shuffles, int arithmetic and its idioms,
// calls of the arithmetic routines, calls, branches, switches and returns.
#include <algorithm>

#include "compiler/translator/division_magic.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

namespace {

bool IsWide(int type) { return type == kSlotLong || type == kSlotDouble; }
int HighOf(int type) { return type == kSlotLong ? kSlotLongHigh : kSlotDoubleHigh; }
bool PowerOfTwo(uint32_t c) { return c != 0 && (c & (c - 1)) == 0; }
unsigned Log2(uint32_t c) { return static_cast<unsigned>(__builtin_ctz(c)); }
Opcode WithFlags(Opcode op) { return static_cast<Opcode>(op | kSetFlagsBit); }

// Origin tags of the fact lists. The low 16 bits name a local (n + 1) or none (0); above them:
//   n + 1                    the value of local n
//   (f << 16) + n + 1        a reference read from the field at byte offset f of the object in
//                            local n (a field tag)
//   (c << 16) + n + 1        an int that is local n plus c
//   kTagConstant + (c << 16) the int constant c (an array index)
// A reference tag above 0xFFFF is a field tag; an int tag never is looked at as one.
constexpr int64_t kTagConstant = int64_t{1} << 48;
// A new array an initialiser fills: kTagNewArray + (n << 16) for the method's n-th such array;
// it names no local and is no field tag.
constexpr int64_t kTagNewArray = int64_t{2} << 48;
constexpr int32_t kMostFilledElements = 32;
constexpr size_t kFactListLength = 16;
// Branch words of one run of a switch's jump table: 4 KB, so a run and its few instructions fit
// in a piece of code (a piece never crosses an 8 KB code page).
constexpr uint32_t kJumpTableRun = 1024;
// A guessed interface call: the class test (5 words and a literal), two branches, the null
// check, the inline interface lookup with its call (VirtualCall: at most 14 words and a
// literal) and the direct call, with room to spare.
constexpr uint32_t kGuessedCallBytes = 128;
int64_t LocalTag(int n) { return n + 1; }
bool IsLocalTag(int64_t tag) { return tag > 0 && tag <= 0xFFFF; }
bool NamesLocal(int64_t tag, int n) { return tag != 0 && (tag & 0xFFFF) == n + 1; }
bool IsFieldTag(int64_t tag) { return tag > 0xFFFF && tag < kTagConstant; }
int64_t OffsetTag(int32_t c, int64_t local_tag) { return int64_t{c} * 0x10000 + local_tag; }
bool Fits16(int64_t c) { return c >= -0x8000 && c <= 0x7FFF; }

// Drops the entries of a fact list that pred names, keeping the others in their order. Most
// calls drop none: they then make no call (vector::erase calls out of line even for none).
template <typename T, typename Pred>
inline void EraseIf(std::vector<T>& list, Pred pred) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!pred(list[i])) list[kept++] = list[i];
  }
  while (list.size() > kept) list.pop_back();
}

// Slot type by the opcode family's position (i, l, f, d, a).
constexpr int kFamilyType[] = {kSlotInt, kSlotLong, kSlotFloat, kSlotDouble, kSlotReference};

// The arithmetic routines of the long, float and double forms of iadd..lxor (by opcode).
int RoutineOf(int op) {
  switch (op) {
    case 0x61: return kLongAdd;   case 0x62: return kFloatAdd;  case 0x63: return kDoubleAdd;
    case 0x65: return kLongSub;   case 0x66: return kFloatSub;  case 0x67: return kDoubleSub;
    case 0x69: return kLongMul;   case 0x6A: return kFloatMul;  case 0x6B: return kDoubleMul;
    case 0x6D: return kLongDiv;   case 0x6E: return kFloatDiv;  case 0x6F: return kDoubleDiv;
    case 0x71: return kLongRem;   case 0x72: return kFloatRem;  case 0x73: return kDoubleRem;
    case 0x75: return kLongNeg;   case 0x76: return kFloatNeg;  case 0x77: return kDoubleNeg;
    case 0x79: return kLongShl;   case 0x7B: return kLongShr;   case 0x7D: return kLongUshr;
    case 0x7F: return kLongAnd;   case 0x81: return kLongOr;    case 0x83: return kLongXor;
    case 0x86: return kIntToFloat;    case 0x87: return kIntToDouble;
    case 0x89: return kLongToFloat;   case 0x8A: return kLongToDouble;
    case 0x8B: return kFloatToInt;    case 0x8C: return kFloatToLong;   case 0x8D: return kFloatToDouble;
    case 0x8E: return kDoubleToInt;   case 0x8F: return kDoubleToLong;  case 0x90: return kDoubleToFloat;
    case 0x94: return kLongCmp;
    case 0x95: return kFloatCmpL;     case 0x96: return kFloatCmpG;
    case 0x97: return kDoubleCmpL;    case 0x98: return kDoubleCmpG;
    default: return -1;
  }
}

// Argument words and result of a routine-backed opcode.
void RoutineShape(int op, int* words, int* result) {
  static const struct {
    int first, last, words, result;
  } kShapes[] = {
      {0x61, 0x61, 4, kSlotLong}, {0x65, 0x65, 4, kSlotLong}, {0x69, 0x69, 4, kSlotLong},
      {0x6D, 0x6D, 4, kSlotLong}, {0x71, 0x71, 4, kSlotLong}, {0x7F, 0x7F, 4, kSlotLong},
      {0x81, 0x81, 4, kSlotLong}, {0x83, 0x83, 4, kSlotLong}, {0x75, 0x75, 2, kSlotLong},
      {0x79, 0x79, 3, kSlotLong}, {0x7B, 0x7B, 3, kSlotLong}, {0x7D, 0x7D, 3, kSlotLong},
      {0x62, 0x62, 2, kSlotFloat}, {0x66, 0x66, 2, kSlotFloat}, {0x6A, 0x6A, 2, kSlotFloat},
      {0x6E, 0x6E, 2, kSlotFloat}, {0x72, 0x72, 2, kSlotFloat}, {0x76, 0x76, 1, kSlotFloat},
      {0x63, 0x63, 4, kSlotDouble}, {0x67, 0x67, 4, kSlotDouble}, {0x6B, 0x6B, 4, kSlotDouble},
      {0x6F, 0x6F, 4, kSlotDouble}, {0x73, 0x73, 4, kSlotDouble}, {0x77, 0x77, 2, kSlotDouble},
      {0x86, 0x86, 1, kSlotFloat}, {0x87, 0x87, 1, kSlotDouble}, {0x89, 0x89, 2, kSlotFloat},
      {0x8A, 0x8A, 2, kSlotDouble}, {0x8B, 0x8B, 1, kSlotInt}, {0x8C, 0x8C, 1, kSlotLong},
      {0x8D, 0x8D, 1, kSlotDouble}, {0x8E, 0x8E, 2, kSlotInt}, {0x8F, 0x8F, 2, kSlotLong},
      {0x90, 0x90, 2, kSlotFloat}, {0x94, 0x94, 4, kSlotInt}, {0x95, 0x96, 2, kSlotInt},
      {0x97, 0x98, 4, kSlotInt},
  };
  for (const auto& s : kShapes) {
    if (op >= s.first && op <= s.last) {
      *words = s.words;
      *result = s.result;
      return;
    }
  }
  *words = 0;
  *result = 0;
}

}  // namespace

// After a call or a yield: any field may have changed. Inline in the calls, which follow it
// with more work (a call and a return cost more than its few list entries and slots).
[[gnu::always_inline]] inline void Translator::ForgetFieldFacts() {
  EraseIf(null_checked_, [](int64_t tag) { return IsFieldTag(tag); });
  EraseIf(bounds_checked_, [](const auto& pair) { return IsFieldTag(pair.first); });
  for (int i = 0; i < depth_; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.type == kSlotReference && IsFieldTag(s.tag)) s.tag = 0;
  }
}

// pc_ is already the next instruction's pc (the store-target peek and the emitter's estimate
// read it). Where it lies on the target's pages is compiler/compile_path_layout.ld's matter.
Status Translator::Instruction(const loader::BytecodeInstruction& in) {
  const int op = in.opcode;
  // The loads of locals, the most frequent instructions, before the switch: one inline copy of
  // LoadLocal serves both forms (with an index, and _0 to _3).
  if (op >= 0x15 && op <= 0x2D) {
    const int type = op <= 0x19 ? kFamilyType[op - 0x15] : kFamilyType[(op - 0x1A) / 4];
    return LoadLocal(type, static_cast<int>(in.local));
  }
  switch (op) {
    case 0x00: return Status::Ok();
    case 0x01: PushConstant(kSlotReference, 0); return Status::Ok();
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
      PushConstant(kSlotInt, static_cast<uint32_t>(op - 0x03));
      return Status::Ok();
    case 0x09: case 0x0A:
      PushConstant(kSlotLong, static_cast<uint32_t>(op - 0x09));
      PushConstant(kSlotLongHigh, 0);
      return Status::Ok();
    case 0x0B: case 0x0C: case 0x0D: {
      static constexpr uint32_t kBits[] = {0, 0x3F800000, 0x40000000};
      PushConstant(kSlotFloat, kBits[op - 0x0B]);
      return Status::Ok();
    }
    case 0x0E: case 0x0F:
      PushConstant(kSlotDouble, 0);
      PushConstant(kSlotDoubleHigh, op == 0x0F ? 0x3FF00000u : 0u);
      return Status::Ok();
    case 0x10: case 0x11: PushConstant(kSlotInt, static_cast<uint32_t>(in.value)); return Status::Ok();
    case 0x12: case 0x13: case 0x14: {
      PoolConstant c;
      COMPILER_TRY(env_->LoadableConstant(in.index, &c));
      if (c.type == kSlotReference) {
        Push(kObjectConstant, static_cast<int32_t>(c.low), kSlotReference);
      } else {
        PushConstant(c.type, c.low);
        if (IsWide(c.type)) PushConstant(HighOf(c.type), c.high);
      }
      return Status::Ok();
    }
    case 0x36: case 0x37: case 0x38: case 0x39: case 0x3A:
      return StoreLocal(kFamilyType[op - 0x36], static_cast<int>(in.local));
    case 0x57: depth_ -= 1; return Status::Ok();
    case 0x58: depth_ -= 2; return Status::Ok();
    case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x5F: {
      static const struct {
        int taken;
        int order[6];
        int made;
      } kShuffles[] = {
          {1, {0, 0}, 2},             // dup: a -> a a
          {2, {1, 0, 1}, 3},          // dup_x1: b a -> a b a
          {3, {2, 0, 1, 2}, 4},       // dup_x2
          {2, {0, 1, 0, 1}, 4},       // dup2
          {3, {1, 2, 0, 1, 2}, 5},    // dup2_x1
          {4, {2, 3, 0, 1, 2, 3}, 6}, // dup2_x2
          {2, {1, 0}, 2},             // swap
      };
      const auto& shape = kShuffles[op - 0x59];
      int base = depth_ - shape.taken;
      // A home belongs to one slot: copied or moved values go to scratch registers first.
      for (int i = base; i < depth_; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.kind != kInHome) continue;
        int reg = 0;
        COMPILER_TRY(ChooseRegister(i, &reg));
        COMPILER_TRY(LoadInto(reg, i));
        s.kind = kInScratch;
        s.value = reg;
      }
      for (int i = base; i < depth_; ++i) {
        if (slots_[static_cast<size_t>(i)].kind == kInHome) return Status::Error("stack shuffle out of registers");
      }
      Slot taken[4];  // a shuffle takes at most four slots
      std::copy(slots_.begin() + base, slots_.begin() + depth_, taken);
      for (int k = 0; k < shape.made; ++k) slots_[static_cast<size_t>(base + k)] = taken[shape.order[k]];
      depth_ = base + shape.made;
      return Status::Ok();
    }
    case 0x60: case 0x64: case 0x68: case 0x6C: case 0x70: case 0x78: case 0x7A: case 0x7C:
    case 0x7E: case 0x80: case 0x82:
      return IntBinary(op);
    case 0x74: case 0x85: case 0x88: case 0x91: case 0x92: case 0x93:
      return Unary(op);
    case 0x84: {  // iinc
      int n = static_cast<int>(in.local);
      int32_t c = in.value;
      COMPILER_TRY(MaterialiseReferents(n));
      ForgetLocal(n);
      Location loc = plan_.Local(n);
      int scratch = 0;
      COMPILER_TRY(ChooseFree(0, &scratch));
      if (loc.in_register()) return emitter_.AddConstant(loc.reg, loc.reg, static_cast<uint32_t>(c), scratch);
      int reg = 0;
      COMPILER_TRY(ChooseFree(0, &reg));
      Push(kInLocal, n, kSlotInt);
      COMPILER_TRY(LoadInto(reg, depth_ - 1));
      --depth_;
      COMPILER_TRY(emitter_.AddConstant(reg, reg, static_cast<uint32_t>(c), scratch));
      return StoreHome(reg, loc);
    }
    case 0x99: case 0x9A: case 0x9B: case 0x9C: case 0x9D: case 0x9E: case 0x9F: case 0xA0:
    case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA6: case 0xA7: case 0xC6:
    case 0xC7: case 0xC8:
      return BranchOp(op, in.branch);
    case 0xA8: case 0xA9: case 0xBA:
      return Status::Error("opcode never verified");
    case 0xAA: return TableSwitch(in.table);
    case 0xAB: return LookupSwitch(in.table);
    case 0xAC: case 0xAD: case 0xAE: case 0xAF: case 0xB0: case 0xB1:
      return ReturnValue(op);
    case 0x2E: case 0x2F: case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35:
    case 0x4F: case 0x50: case 0x51: case 0x52: case 0x54: case 0x55: case 0x56:
      return ArrayOp(op);
    case 0x53:  // aastore: the run-time routine checks the element's class
      if (filling_.tag != 0) FillElement();
      return CallRoutine(routines_.store_array_element, 3, 0);
    case 0xBE:
      return ArrayLength();
    case 0xBC:
      return ClassCall(op, in.element_type);
    case 0xBB: case 0xBD: case 0xC0: case 0xC1:
      return ClassCall(op, in.index);
    case 0xC5:
      return MultiNewArray(in.index, in.dimensions);
    case 0xB2: case 0xB3: case 0xB4: case 0xB5:
      return FieldOp(op, in.index);
    case 0xB6: case 0xB7: case 0xB8:
      return Invoke(op, in.index);
    case 0xB9:  // the count and zero bytes were checked by the verifier
      return Invoke(op, in.index);
    case 0xBF:
      return CallRoutine(routines_.athrow, 1, 0);
    case 0xC2: case 0xC3:
      return CallRoutine(op == 0xC2 ? routines_.monitor_enter : routines_.monitor_exit, 1, 0);
    default:
      break;
  }
  if (op >= 0x3B && op <= 0x4E) return StoreLocal(kFamilyType[(op - 0x3B) / 4], static_cast<int>(in.local));
  int routine = RoutineOf(op);
  if ((op == 0x6D || op == 0x71) && LongConstant(depth_ - 2)) return LongDivideByConstant(op);
  if (IsInlineLongOp(op)) return LongInline(op);
  if (routine >= 0) {
    int words = 0, result = 0;
    RoutineShape(op, &words, &result);
    if ((op == 0x6A || op == 0x6B) && TimesTwoAsAdd(words / 2)) routine = op == 0x6A ? kFloatAdd : kDoubleAdd;
    return CallRoutine(routines_.arith[routine], words, result, true);
  }
  // No verified method reaches here (the verifier refuses jsr, ret and the unassigned codes);
  // a method that does is bound to its error entry.
  return Status::Error("bytecode not translated");
}

// --- float and double results used again

Status Translator::ReusedInstruction(const loader::BytecodeInstruction& in, size_t k) {
  const ReusedValues::Value& v = reused_.values[reused_.value[k]];
  const int type = v.wide ? kSlotDouble : kSlotFloat;
  if (reused_.role[k] == ReusedValues::kConsumer) {
    // The scan proved the operands just pushed to be what the producer read; they were only
    // pushed (loads and constants emit nothing until used), so dropping them costs nothing.
    depth_ -= v.wide ? 4 : 2;
    return LoadLocal(type, v.local);
  }
  COMPILER_TRY(Instruction(in));
  COMPILER_TRY(StoreLocal(type, v.local));
  return LoadLocal(type, v.local);
}

bool Translator::TimesTwoAsAdd(int words) {
  auto two = [&](int base) {
    // 2.0f, and the high word of 2.0 (its low word is 0).
    const Slot& high = slots_[static_cast<size_t>(base + words - 1)];
    return high.kind == kConstant && static_cast<uint32_t>(high.value) == 0x40000000u &&
           (words == 1 || (slots_[static_cast<size_t>(base)].kind == kConstant && slots_[static_cast<size_t>(base)].value == 0));
  };
  // The other operand is copied: a local or a scratch register may stand in two slots, a home
  // may not (it belongs to one slot).
  auto copyable = [&](int base) {
    for (int w = 0; w < words; ++w) {
      const int kind = slots_[static_cast<size_t>(base + w)].kind;
      if (kind != kInLocal && kind != kInScratch && kind != kConstant) return false;
    }
    return true;
  };
  const int a = depth_ - 2 * words, b = depth_ - words;
  int constant = -1, other = -1;
  if (two(b) && copyable(a)) {
    constant = b, other = a;
  } else if (two(a) && copyable(b)) {
    constant = a, other = b;
  } else {
    return false;
  }
  for (int w = 0; w < words; ++w) slots_[static_cast<size_t>(constant + w)] = slots_[static_cast<size_t>(other + w)];
  return true;
}

// --- locals

Status Translator::StoreLocal(int type, int n) {
  int words = IsWide(type) ? 2 : 1;
  int base = depth_ - words;
  for (int w = 0; w < words; ++w) {
    const Slot& s = slots_[static_cast<size_t>(base + w)];
    if (s.kind == kInLocal && s.value == n + w) continue;  // stored into itself
    COMPILER_TRY(MaterialiseReferents(n + w));
  }
  for (int w = 0; w < words; ++w) {
    int slot = base + w;
    const Slot& s = slots_[static_cast<size_t>(slot)];
    if (s.kind == kInLocal && s.value == n + w) continue;
    Location loc = plan_.Local(n + w);
    if (loc.in_register()) {
      COMPILER_TRY(LoadInto(loc.reg, slot));
    } else {
      int reg = 0;
      COMPILER_TRY(Register(slot, &reg));
      COMPILER_TRY(StoreHome(reg, loc));
    }
  }
  const uint8_t is_reference = type == kSlotReference;
  if (local_refs_[static_cast<size_t>(n)] != is_reference || (words == 2 && local_refs_[static_cast<size_t>(n + 1)])) {
    local_refs_[static_cast<size_t>(n)] = is_reference;
    if (words == 2) local_refs_[static_cast<size_t>(n + 1)] = 0;
    locals_map_stale_ = true;
  }
  if (filling_.tag != 0 && slots_[static_cast<size_t>(base)].tag == filling_.tag) FilledInto(n);
  // The stored value's facts become the local's: known non-null, known length.
  const bool non_null = type == kSlotReference && KnownNonNull(base);
  const int32_t length = type == kSlotReference ? KnownLength(base) : -1;
  if (n >= static_cast<int>(method_->arg_types.size()) && static_cast<size_t>(n) < scan_.stores.size() &&
      scan_.stores[static_cast<size_t>(n)] == 1) {
    if (non_null) always_[static_cast<size_t>(n)].non_null = true;
    if (length >= 0) always_[static_cast<size_t>(n)].length = length;
  }
  for (int w = 0; w < words; ++w) ForgetLocal(n + w);
  if (non_null) NoteNonNull(LocalTag(n));
  if (length >= 0 && known_lengths_.size() < kFactListLength) known_lengths_.push_back({LocalTag(n), length});
  depth_ = base;
  return Status::Ok();
}

// --- the store target

// The next instruction (at pc_), or null where a frame starts there. The scan's list holds it
// (Translate keeps the index it expects, a fused group moves pc_ inside its own instructions); a
// method the scan could not decode whole is decoded here again.
const loader::BytecodeInstruction* Translator::NextInstruction() {
  if (pc_ >= code_->size() || (next_frame_ < frame_pcs_.size() && frame_pcs_[next_frame_] == pc_)) return nullptr;
  const DecodedList& d = scan_.decoded;
  if (next_index_ < d.size() && d[next_index_].pc == pc_) return &d[next_index_];
  const loader::BytecodeInstruction* at =
      std::lower_bound(d.begin(), d.end(), pc_, [](const loader::BytecodeInstruction& in, uint32_t pc) { return in.pc < pc; });
  if (at != d.end() && at->pc == pc_) return at;
  if (loader::BytecodeDecoder(*code_).DecodeAt(pc_, &peeked_) != loader::DecodeError::kNone) return nullptr;
  return &peeked_;
}

// The result register of an int operation on the operand slots from `base`: the register of
// local n when the next instruction is istore n of a register-held local, else a scratch
// register. `operands` holds the operand registers; the local's register may be one of them only
// when `one_instruction` (the operation reads all operands before it writes its result).
Status Translator::ResultRegister(int base, uint32_t operands, bool one_instruction, int* d) {
  store_target_ = -1;
  if (const loader::BytecodeInstruction* store = NextInstruction()) {
    // istore n or istore_<n>; not the wide form.
    int op = store->wide ? -1 : store->opcode;
    int n = op == 0x36 || (op >= 0x3B && op <= 0x3E) ? static_cast<int>(store->local) : -1;
    Location at = n >= 0 ? plan_.Local(n) : Location{};
    if (n >= 0 && at.in_register() && (one_instruction || !(operands & (1u << at.reg)))) {
      for (int i = 0; i < base; ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        if (s.kind == kInLocal && s.value == n) {
          int reg = 0;
          COMPILER_TRY(ChooseRegister(i, &reg));
          COMPILER_TRY(LoadInto(reg, i));
          slots_[static_cast<size_t>(i)].kind = kInScratch;
          slots_[static_cast<size_t>(i)].value = reg;
        }
      }
      store_target_ = n;
      *d = at.reg;
      return Status::Ok();
    }
    // ireturn next: straight into the result register (no slot below is read again).
    if (op == 0xAC && !plan_.sync && (one_instruction || !(operands & (1u << r0)))) {
      temp_registers_ |= 1u << r0;
      *d = r0;
      return Status::Ok();
    }
  }
  return ChooseRegister(base, d);
}

// Pushes an int result computed into d (a store target's register or a scratch register).
void Translator::PushIntResult(int d) {
  if (store_target_ >= 0 && plan_.Local(store_target_).reg == d) {
    Push(kInLocal, store_target_, kSlotInt);
  } else {
    PushScratch(d, kSlotInt);
  }
  store_target_ = -1;
}

// --- int arithmetic

Status Translator::Shifted(int d, int x, Shift shift, unsigned count) {
  return emitter_.Op(kMov, d, 0, ShiftedByConstant(x, shift, count));
}

Status Translator::IntBinary(int op) {
  int xs = depth_ - 2, ys = depth_ - 1;
  Slot& xslot = slots_[static_cast<size_t>(xs)];
  Slot& yslot = slots_[static_cast<size_t>(ys)];
  bool commutative = op == 0x60 || op == 0x68 || op == 0x7E || op == 0x80 || op == 0x82;
  if (xslot.kind == kConstant && yslot.kind != kConstant && (commutative || op == 0x64)) {
    int y = 0;
    COMPILER_TRY(Register(ys, &y));
    uint32_t c = static_cast<uint32_t>(xslot.value);
    return IntWithConstant(op, ys, y, c, op == 0x64);
  }
  if (yslot.kind == kConstant) {
    uint32_t c = static_cast<uint32_t>(yslot.value);
    bool by_zero = (op == 0x6C || op == 0x70) && c == 0;  // the routine throws ArithmeticException
    if (!by_zero) {
      int x = 0;
      COMPILER_TRY(Register(xs, &x));
      return IntWithConstant(op, xs, x, c, false);
    }
  }
  if (op == 0x6C || op == 0x70) return CallRoutine(routines_.arith[op == 0x6C ? kIntDiv : kIntRem], 2, kSlotInt, true);
  int x = 0, y = 0, d = 0;
  COMPILER_TRY(Register(xs, &x));
  COMPILER_TRY(Register(ys, &y));
  bool one_instruction = op == 0x60 || op == 0x64 || op == 0x7E || op == 0x80 || op == 0x82;
  COMPILER_TRY(ResultRegister(xs, 1u << x | 1u << y, one_instruction, &d));
  switch (op) {
    case 0x60: COMPILER_TRY(emitter_.Op(kAdd, d, x, RegisterOperand(y))); break;
    case 0x64: COMPILER_TRY(emitter_.Op(kSub, d, x, RegisterOperand(y))); break;
    case 0x68: COMPILER_TRY(emitter_.Multiply(d, y, x)); break;
    case 0x7E: COMPILER_TRY(emitter_.Op(kAnd, d, x, RegisterOperand(y))); break;
    case 0x80: COMPILER_TRY(emitter_.Op(kOrr, d, x, RegisterOperand(y))); break;
    case 0x82: COMPILER_TRY(emitter_.Op(kEor, d, x, RegisterOperand(y))); break;
    default: {  // shifts by register: the count is taken mod 32
      Shift shift = op == 0x78 ? kLsl : op == 0x7A ? kAsr : kLsr;
      COMPILER_TRY(emitter_.OpImmediate(kAnd, d, y, 31));
      COMPILER_TRY(emitter_.Op(kMov, d, 0, ShiftedByRegister(x, shift, d)));
      break;
    }
  }
  depth_ -= 2;
  PushIntResult(d);
  return Status::Ok();
}

// The two operands of a binary operation whose result is the operand slot itself (x + 0, x * 1,
// x / 1, ...): that slot replaces both.
Status Translator::KeepOperand(int operand) {
  Slot kept = slots_[static_cast<size_t>(operand)];
  depth_ -= 2;
  slots_[static_cast<size_t>(depth_)] = kept;
  ++depth_;
  return Status::Ok();
}

// x op c (reversed: c op x, only for isub), x being slot `operand` in register x. The result
// replaces the two operands.
Status Translator::IntWithConstant(int op, int operand, int x, uint32_t c, bool reversed) {
  int xs = depth_ - 2;
  auto keep_x = [&]() { return KeepOperand(operand); };
  int d = 0;
  const int16_t bounded = op == loader::kOp_iand && c <= 0x7FFF ? static_cast<int16_t>(c) : int16_t{-1};
  auto result = [&]() {
    depth_ -= 2;
    PushIntResult(d);
    slots_[static_cast<size_t>(depth_ - 1)].at_most = bounded;
    return Status::Ok();
  };
  // x + added, when x is a local: the result's tag says so (an array index's facts use it).
  auto offset_result = [&](int64_t added) {
    int64_t x_tag = slots_[static_cast<size_t>(operand)].tag;
    depth_ -= 2;
    PushIntResult(d);
    if (IsLocalTag(x_tag) && Fits16(added)) slots_[static_cast<size_t>(depth_ - 1)].tag = OffsetTag(static_cast<int32_t>(added), x_tag);
    return Status::Ok();
  };
  // A constant without an immediate form that a register holds: one register operation.
  const int held = ConstantRegister(c);
  const bool costly = !IsImmediate(c) && !IsImmediate(~c) && !IsImmediate(0u - c);
  if (held != kNoRegister && ((costly && (op == 0x60 || op == 0x64 || op == 0x7E || op == 0x80 || op == 0x82)) ||
                              (op == 0x68 && c > 1 && !PowerOfTwo(c) && !PowerOfTwo(c - 1)))) {
    COMPILER_TRY(ResultRegister(xs, 1u << x, true, &d));
    switch (op) {
      case 0x60: COMPILER_TRY(emitter_.Op(kAdd, d, x, RegisterOperand(held))); break;
      case 0x64: COMPILER_TRY(emitter_.Op(reversed ? kRsb : kSub, d, x, RegisterOperand(held))); break;
      case 0x68: COMPILER_TRY(emitter_.Multiply(d, held, x)); break;
      case 0x7E: COMPILER_TRY(emitter_.Op(kAnd, d, x, RegisterOperand(held))); break;
      case 0x80: COMPILER_TRY(emitter_.Op(kOrr, d, x, RegisterOperand(held))); break;
      default: COMPILER_TRY(emitter_.Op(kEor, d, x, RegisterOperand(held))); break;
    }
    return result();
  }
  switch (op) {
    case 0x60:
      if (c == 0) return keep_x();
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      COMPILER_TRY(emitter_.AddConstant(d, x, c));
      return offset_result(static_cast<int32_t>(c));
    case 0x64:
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      if (reversed) {
        if (c == 0xFFFFFFFFu) {
          COMPILER_TRY(emitter_.Op(kMvn, d, 0, RegisterOperand(x)));
        } else {
          COMPILER_TRY(emitter_.OpConstant(kRsb, d, x, c));
        }
      } else {
        if (c == 0) return keep_x();
        COMPILER_TRY(emitter_.AddConstant(d, x, 0u - c));
        return offset_result(-int64_t{static_cast<int32_t>(c)});
      }
      return result();
    case 0x68:
      if (c == 0) {
        depth_ -= 2;
        PushConstant(kSlotInt, 0);
        return Status::Ok();
      }
      if (c == 1) return keep_x();
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      if (PowerOfTwo(c)) {
        COMPILER_TRY(Shifted(d, x, kLsl, Log2(c)));
      } else if (c > 2 && PowerOfTwo(c - 1)) {
        COMPILER_TRY(emitter_.Op(kAdd, d, x, ShiftedByConstant(x, kLsl, Log2(c - 1))));
      } else {
        int t = 0;
        COMPILER_TRY(ChooseFree(0, &t));
        COMPILER_TRY(emitter_.LoadConstant(t, c));
        COMPILER_TRY(emitter_.Multiply(d, t, x));
      }
      return result();
    case 0x6C: case 0x70: {
      if (!(PowerOfTwo(c) && c >= 2 && c <= 0x40000000u)) return DivideByConstant(op, operand, x, c);
      if (op == 0x70) return RemainderByPowerOfTwo(x, c);
      // x / 2^k rounds toward zero: add 2^k - 1 to negative x first
      unsigned k = Log2(c);
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      int t = x;
      if (k > 1) {
        COMPILER_TRY(Shifted(d, x, kAsr, 31));
        t = d;
      }
      COMPILER_TRY(emitter_.Op(kAdd, d, x, ShiftedByConstant(t, kLsr, 32 - k)));
      COMPILER_TRY(Shifted(d, d, kAsr, k));
      return result();
    }
    case 0x78: case 0x7A: case 0x7C: {
      unsigned count = c & 31;
      if (count == 0) return keep_x();
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      COMPILER_TRY(Shifted(d, x, op == 0x78 ? kLsl : op == 0x7A ? kAsr : kLsr, count));
      return result();
    }
    case 0x7E: {
      if (c == 0xFFFFFFFFu) return keep_x();
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      if (IsImmediate(c)) {
        COMPILER_TRY(emitter_.OpImmediate(kAnd, d, x, c));
      } else if (IsImmediate(~c)) {
        COMPILER_TRY(emitter_.OpImmediate(kBic, d, x, ~c));
      } else if (PowerOfTwo(c + 1)) {  // the low k bits
        unsigned k = Log2(c + 1);
        COMPILER_TRY(Shifted(d, x, kLsl, 32 - k));
        COMPILER_TRY(Shifted(d, d, kLsr, 32 - k));
      } else if (PowerOfTwo(0u - c)) {  // all but the low k bits
        unsigned k = Log2(0u - c);
        COMPILER_TRY(Shifted(d, x, kLsr, k));
        COMPILER_TRY(Shifted(d, d, kLsl, k));
      } else {
        int t = 0;
        COMPILER_TRY(ChooseFree(0, &t));
        COMPILER_TRY(emitter_.OpConstant(kAnd, d, x, c, t));
      }
      return result();
    }
    case 0x80: case 0x82: {
      if (c == 0) return keep_x();
      COMPILER_TRY(ResultRegister(xs, 1u << x, false, &d));
      if (op == 0x82 && c == 0xFFFFFFFFu) {
        COMPILER_TRY(emitter_.Op(kMvn, d, 0, RegisterOperand(x)));
      } else {
        int t = 0;
        COMPILER_TRY(ChooseFree(0, &t));
        COMPILER_TRY(emitter_.OpConstant(op == 0x80 ? kOrr : kEor, d, x, c, t));
      }
      return result();
    }
    default:
      return Status::Error("int operation");
  }
}

// x % 2^k takes the sign of x: a non-zero remainder of negative x gets the high bits.
Status Translator::RemainderByPowerOfTwo(int x, uint32_t c) {
  unsigned k = Log2(c);
  int d = 0, t = 0;
  COMPILER_TRY(ResultRegister(depth_ - 2, 1u << x, false, &d));
  COMPILER_TRY(ChooseFree(0, &t));
  COMPILER_TRY(Shifted(t, x, kAsr, 31));
  if (c > 256) {
    COMPILER_TRY(Shifted(d, x, kLsl, 32 - k));
    COMPILER_TRY(emitter_.Op(WithFlags(kMov), d, 0, ShiftedByConstant(d, kLsr, 32 - k)));
  } else {
    COMPILER_TRY(emitter_.OpImmediate(WithFlags(kAnd), d, x, c - 1));
  }
  COMPILER_TRY(emitter_.Op(kOrr, d, d, ShiftedByConstant(t, kLsl, k), kNe));
  depth_ -= 2;
  PushIntResult(d);
  return Status::Ok();
}

// x / c and x % c for a constant c other than 0 and 2^1..2^30: 1 and -1 directly, every other
// divisor through the signed multiply-high by its magic number (division_magic.h), the
// remainder as x - q * c. No routine call: a division by a constant costs a few cycles.
Status Translator::DivideByConstant(int op, int operand, int x, uint32_t c, int* kept) {
  int32_t divisor = static_cast<int32_t>(c);
  bool remainder = op == 0x70;
  if (divisor == 1 || divisor == -1) {
    if (remainder) {  // always 0, also for MIN_VALUE % -1
      depth_ -= 2;
      PushConstant(kSlotInt, 0);
      return Status::Ok();
    }
    if (divisor == 1) return KeepOperand(operand);
    int d = 0;  // x / -1 is -x, MIN_VALUE staying MIN_VALUE
    COMPILER_TRY(ResultRegister(depth_ - 2, 1u << x, false, &d));
    COMPILER_TRY(emitter_.OpImmediate(kRsb, d, x, 0));
    depth_ -= 2;
    PushIntResult(d);
    return Status::Ok();
  }
  DivisionMagic magic = SignedDivisionMagic(divisor);
  int d = 0, t = 0, r = 0;
  if (kept != nullptr && remainder) {
    // The quotient in d (r0-r3: ip and lr serve the emitter), the remainder in r.
    COMPILER_TRY(ChooseFree(1u << x | 1u << ip | 1u << lr, &d));
    COMPILER_TRY(ChooseFree(1u << x | 1u << d, &t));
    COMPILER_TRY(ResultRegister(depth_ - 2, 1u << x | 1u << d | 1u << t, false, &r));
    *kept = d;
  } else {
    COMPILER_TRY(ResultRegister(depth_ - 2, 1u << x, false, &d));
    COMPILER_TRY(ChooseFree(1u << x | 1u << d, &t));
    r = d;
  }
  int m = ConstantRegister(static_cast<uint32_t>(magic.multiplier));
  if (m == kNoRegister) {
    COMPILER_TRY(emitter_.LoadConstant(t, static_cast<uint32_t>(magic.multiplier)));
    m = t;
  }
  COMPILER_TRY(emitter_.SignedMultiplyLong(t, d, x, m));
  if (divisor > 0 && magic.multiplier < 0) COMPILER_TRY(emitter_.Op(kAdd, d, d, RegisterOperand(x)));
  if (divisor < 0 && magic.multiplier > 0) COMPILER_TRY(emitter_.Op(kSub, d, d, RegisterOperand(x)));
  if (magic.shift > 0) COMPILER_TRY(Shifted(d, d, kAsr, static_cast<unsigned>(magic.shift)));
  COMPILER_TRY(emitter_.Op(kAdd, d, d, ShiftedByConstant(d, kLsr, 31)));
  if (remainder) {
    // x - q * c; a c of the form (2^a +- 1) * 2^b (3, 5, 6, 7, 10, 12, ...) multiplies by shifts.
    const unsigned b = divisor > 0 ? static_cast<unsigned>(__builtin_ctz(c)) : 0;
    const uint32_t odd = divisor > 0 ? c >> b : 0;
    const bool plus = odd > 1 && ((odd - 1) & (odd - 2)) == 0;   // 2^a + 1
    const bool minus = odd > 1 && (odd & (odd + 1)) == 0;       // 2^a - 1
    if (plus || minus) {
      const unsigned a = static_cast<unsigned>(__builtin_ctz(plus ? odd - 1 : odd + 1));
      COMPILER_TRY(emitter_.Op(plus ? kAdd : kRsb, t, d, ShiftedByConstant(d, kLsl, a)));
      COMPILER_TRY(emitter_.Op(kSub, r, x, b == 0 ? RegisterOperand(t) : ShiftedByConstant(t, kLsl, b)));
    } else if (ConstantRegister(c) != kNoRegister) {
      COMPILER_TRY(emitter_.Multiply(t, d, ConstantRegister(c)));
      COMPILER_TRY(emitter_.Op(kSub, r, x, RegisterOperand(t)));
    } else {
      COMPILER_TRY(emitter_.LoadConstant(t, c));
      COMPILER_TRY(emitter_.Multiply(t, d, t));
      COMPILER_TRY(emitter_.Op(kSub, r, x, RegisterOperand(t)));
    }
  }
  depth_ -= 2;
  PushIntResult(r);
  return Status::Ok();
}

bool Translator::LongConstant(int slot) const {
  const Slot& low = slots_[static_cast<size_t>(slot)];
  const Slot& high = slots_[static_cast<size_t>(slot + 1)];
  if (low.kind != kConstant || high.kind != kConstant) return false;
  int64_t c = static_cast<int64_t>(uint64_t{static_cast<uint32_t>(high.value)} << 32 | static_cast<uint32_t>(low.value));
  return c < -1 || c > 1;
}

// n / c and n % c for a long constant c other than 0, 1 and -1, inline: n in r0 (low) and r1
// (high) as for a call, r2, r3, ip and lr for the work. The quotient is the signed
// multiply-high of n by the divisor's magic number M (division_magic.h) from four 32-bit
// products, with M's halves as constants:
//   W = hi32(nl x ml) + nh x ml          signed, |W| < 2^63          (UMULL, SMULL, ADDS, ADC)
//   T = hi32(lo32(W) + nl x mh)          unsigned                     (UMLAL)
//   mulhi = nh x mh + hi32(W) + T                                     (ADDS, ADC, SMLAL)
// SMULL reads ml as signed and UMLAL reads mh as unsigned; where a half's top bit says
// otherwise, adding nh or subtracting nl mends the sum. Then n is added or subtracted as the
// magic number asks, the 64-bit value shifted right arithmetically and one added when it is
// negative. The remainder is n - q x c. Nothing here throws, allocates or calls.
Status Translator::LongDivideByConstant(int op) {
  const Slot& low = slots_[static_cast<size_t>(depth_ - 2)];
  const Slot& high = slots_[static_cast<size_t>(depth_ - 1)];
  const uint32_t lo = static_cast<uint32_t>(low.value), hi = static_cast<uint32_t>(high.value);
  const int64_t divisor = static_cast<int64_t>(uint64_t{hi} << 32 | lo);
  const LongDivisionMagic magic = SignedLongDivisionMagic(divisor);
  const uint64_t m = static_cast<uint64_t>(magic.multiplier);
  const uint32_t ml = static_cast<uint32_t>(m), mh = static_cast<uint32_t>(m >> 32);
  const uint32_t control = LongDivisionControl(divisor, magic);
  const bool remainder = op == 0x71;
  depth_ -= 2;
  int live = 0;
  COMPILER_TRY(PrepareCall(2, &live));
  auto adds_then = [&](Opcode first, Opcode second, int lo_reg, int hi_reg, uint32_t lo_operand, uint32_t hi_operand) {
    COMPILER_TRY(emitter_.Op(WithFlags(first), lo_reg, lo_reg, lo_operand));
    return emitter_.Op(second, hi_reg, hi_reg, hi_operand);
  };
  // At most 34 instructions and 4 literals (one more of each to load lr again): in one piece,
  // the pool after them.
  COMPILER_TRY(emitter_.EnsureRoom(4 * (lr_flag_ ? 40 : 38)));
  // The multiply-high into r3:ip; n stays in r1:r0.
  COMPILER_TRY(emitter_.LoadConstant(r2, ml));
  COMPILER_TRY(emitter_.MultiplyLong(LongMultiply::kUnsigned, ip, lr, r0, r2));
  COMPILER_TRY(emitter_.MultiplyLong(LongMultiply::kSigned, r2, r3, r1, r2));
  COMPILER_TRY(emitter_.Op(WithFlags(kAdd), lr, lr, RegisterOperand(r2)));
  COMPILER_TRY(emitter_.OpImmediate(kAdc, r3, r3, 0));
  COMPILER_TRY(emitter_.LoadConstant(r2, mh));
  COMPILER_TRY(emitter_.OpImmediate(kMov, ip, 0, 0));
  COMPILER_TRY(emitter_.MultiplyLong(LongMultiply::kUnsignedAccumulate, lr, ip, r0, r2));
  COMPILER_TRY(emitter_.Op(WithFlags(kAdd), ip, ip, RegisterOperand(r3)));
  COMPILER_TRY(Shifted(r3, r3, kAsr, 31));
  COMPILER_TRY(emitter_.OpImmediate(kAdc, r3, r3, 0));
  COMPILER_TRY(emitter_.MultiplyLong(LongMultiply::kSignedAccumulate, ip, r3, r1, r2));
  if (ml & 0x80000000u) {  // SMULL took ml - 2^32: plus nh
    COMPILER_TRY(adds_then(kAdd, kAdc, ip, r3, RegisterOperand(r1), ShiftedByConstant(r1, kAsr, 31)));
  }
  const bool minus_low = (mh & 0x80000000u) != 0;  // UMLAL took mh + 2^32: minus nl
  if (control & kLongDivisionAdd) {
    if (minus_low) {
      COMPILER_TRY(emitter_.Op(kAdd, r3, r3, RegisterOperand(r1)));  // + n - nl
    } else {
      COMPILER_TRY(adds_then(kAdd, kAdc, ip, r3, RegisterOperand(r0), RegisterOperand(r1)));
    }
  } else {
    if (minus_low) COMPILER_TRY(emitter_.Op(WithFlags(kSub), ip, ip, RegisterOperand(r0)));
    if (minus_low) COMPILER_TRY(emitter_.OpImmediate(kSbc, r3, r3, 0));
    if (control & kLongDivisionSubtract) {
      COMPILER_TRY(adds_then(kSub, kSbc, ip, r3, RegisterOperand(r0), RegisterOperand(r1)));
    }
  }
  // Shifted right by s into the quotient's registers (r1:r0, or r3:ip for the remainder), one
  // more when negative (the truncation).
  const int q_lo = remainder ? ip : r0, q_hi = remainder ? r3 : r1;
  const unsigned s = static_cast<unsigned>(magic.shift);
  if (s == 0) {
    COMPILER_TRY(emitter_.Move(q_lo, ip));
    COMPILER_TRY(emitter_.Move(q_hi, r3));
  } else if (s < 32) {
    COMPILER_TRY(Shifted(q_lo, ip, kLsr, s));
    COMPILER_TRY(emitter_.Op(kOrr, q_lo, q_lo, ShiftedByConstant(r3, kLsl, 32 - s)));
    COMPILER_TRY(Shifted(q_hi, r3, kAsr, s));
  } else {
    if (s == 32) COMPILER_TRY(emitter_.Move(q_lo, r3));
    if (s > 32) COMPILER_TRY(Shifted(q_lo, r3, kAsr, s - 32));
    COMPILER_TRY(Shifted(q_hi, r3, kAsr, 31));
  }
  COMPILER_TRY(emitter_.Op(WithFlags(kAdd), q_lo, q_lo, ShiftedByConstant(q_hi, kLsr, 31)));
  COMPILER_TRY(emitter_.OpImmediate(kAdc, q_hi, q_hi, 0));
  if (remainder) {
    // n - q x c, the product's low 64 bits: hi32 = qh x cl + ql x ch + hi32(ql x cl).
    COMPILER_TRY(emitter_.LoadConstant(r2, lo));
    COMPILER_TRY(emitter_.Multiply(r3, r2, r3));
    if (hi == 0xFFFFFFFFu) {
      COMPILER_TRY(emitter_.Op(kSub, r3, r3, RegisterOperand(ip)));
    } else if (hi != 0) {
      COMPILER_TRY(emitter_.LoadConstant(lr, hi));
      COMPILER_TRY(emitter_.MultiplyAccumulate(r3, ip, lr, r3));
    }
    COMPILER_TRY(emitter_.OpImmediate(kMov, lr, 0, 0));
    COMPILER_TRY(emitter_.MultiplyLong(LongMultiply::kUnsignedAccumulate, lr, r3, ip, r2));
    COMPILER_TRY(adds_then(kSub, kSbc, r0, r1, RegisterOperand(lr), RegisterOperand(r3)));
  }
  COMPILER_TRY(ReloadFlagRegister());
  depth_ = live;
  BindResult(kSlotLong);
  return Status::Ok();
}

// The long operations of a few instructions: written out where a call would go, with the
// operands where the call would take them (x in r1:r0, y in r3:r2) and the result where it
// would leave it, so nothing else changes but the call and its return. Neither lr nor the
// reschedule word's register is touched, and nothing here throws.
Status Translator::LongInline(int op) {
  int words = 0, result = 0;
  RoutineShape(op, &words, &result);
  int live = 0;
  COMPILER_TRY(PrepareCall(words, &live));
  COMPILER_TRY(emitter_.EnsureRoom(4 * 8));
  auto pair = [&](Opcode low, Opcode high) {
    COMPILER_TRY(emitter_.Op(low, r0, r0, RegisterOperand(r2)));
    return emitter_.Op(high, r1, r1, RegisterOperand(r3));
  };
  switch (op) {
    case 0x61: COMPILER_TRY(pair(WithFlags(kAdd), kAdc)); break;
    case 0x65: COMPILER_TRY(pair(WithFlags(kSub), kSbc)); break;
    case 0x69:  // the low 64 bits: xl x yl plus (xl x yh + xh x yl) << 32
      COMPILER_TRY(emitter_.Multiply(r3, r0, r3));
      COMPILER_TRY(emitter_.MultiplyAccumulate(r3, r1, r2, r3));
      COMPILER_TRY(emitter_.MultiplyLong(LongMultiply::kUnsigned, ip, r1, r0, r2));
      COMPILER_TRY(emitter_.Op(kAdd, r1, r1, RegisterOperand(r3)));
      COMPILER_TRY(emitter_.Move(r0, ip));
      break;
    case 0x7F: COMPILER_TRY(pair(kAnd, kAnd)); break;
    case 0x81: COMPILER_TRY(pair(kOrr, kOrr)); break;
    case 0x83: COMPILER_TRY(pair(kEor, kEor)); break;
    case 0x75:  // -x: the high word is ~xh plus the carry of 0 - xl (1 when xl is 0)
      COMPILER_TRY(emitter_.OpImmediate(WithFlags(kRsb), r0, r0, 0));
      COMPILER_TRY(emitter_.Op(kMvn, r1, 0, RegisterOperand(r1)));
      COMPILER_TRY(emitter_.OpImmediate(kAdc, r1, r1, 0));
      break;
    case 0x94:
      // A 64-bit subtraction's flags order x and y as signed: LT when x < y. ip = 1 when
      // y < x, else 0; then -1 when x < y.
      COMPILER_TRY(emitter_.Op(kCmp, 0, r2, RegisterOperand(r0)));
      COMPILER_TRY(emitter_.Op(WithFlags(kSbc), ip, r3, RegisterOperand(r1)));
      COMPILER_TRY(emitter_.OpImmediate(kMov, ip, 0, 1, kLt));
      COMPILER_TRY(emitter_.OpImmediate(kMov, ip, 0, 0, kGe));
      COMPILER_TRY(emitter_.Op(kCmp, 0, r0, RegisterOperand(r2)));
      COMPILER_TRY(emitter_.Op(WithFlags(kSbc), r3, r1, RegisterOperand(r3)));
      COMPILER_TRY(emitter_.OpImmediate(kMvn, ip, 0, 0, kLt));
      COMPILER_TRY(emitter_.Move(r0, ip));
      break;
    default: return Status::Error("long operation");
  }
  depth_ = live;
  BindResult(result);
  return Status::Ok();
}

// i2b before bastore, i2c or i2s before castore or sastore (the next instruction, no branch
// target): the store writes the low 8 or 16 bits, the same with or without the narrowing.
bool Translator::NextStoresLowBits(int op) {
  const loader::BytecodeInstruction* next = NextInstruction();
  if (next == nullptr) return false;
  return op == 0x91 ? next->opcode == 0x54 : next->opcode == 0x55 || next->opcode == 0x56;
}

Status Translator::Unary(int op) {
  int xs = depth_ - 1;
  if (op == 0x88) {  // l2i: the high word is dropped
    --depth_;
    slots_[static_cast<size_t>(xs - 1)].type = kSlotInt;
    return Status::Ok();
  }
  if ((op >= 0x91 && op <= 0x93) && NextStoresLowBits(op)) {
    return Status::Ok();  // the array store keeps only the low bits the narrowing would keep
  }
  int x = 0, d = 0;
  COMPILER_TRY(Register(xs, &x));
  if (op == 0x85) {  // i2l
    COMPILER_TRY(ChooseRegister(xs + 1, &d));
    COMPILER_TRY(Shifted(d, x, kAsr, 31));
    slots_[static_cast<size_t>(xs)].type = kSlotLong;
    PushScratch(d, kSlotLongHigh);
    return Status::Ok();
  }
  COMPILER_TRY(ChooseRegister(xs, &d));
  switch (op) {
    case 0x74: COMPILER_TRY(emitter_.OpImmediate(kRsb, d, x, 0)); break;
    case 0x91: COMPILER_TRY(Shifted(d, x, kLsl, 24)); COMPILER_TRY(Shifted(d, d, kAsr, 24)); break;
    case 0x92: COMPILER_TRY(Shifted(d, x, kLsl, 16)); COMPILER_TRY(Shifted(d, d, kLsr, 16)); break;
    case 0x93: COMPILER_TRY(Shifted(d, x, kLsl, 16)); COMPILER_TRY(Shifted(d, d, kAsr, 16)); break;
    default: return Status::Error("unary operation");
  }
  --depth_;
  PushScratch(d, kSlotInt);
  return Status::Ok();
}

// --- calls

// Argument words 4 and up of the arguments from slot `base` go to the outgoing area (word k at
// sp + 4 x (k - 4)).
//
// The outgoing area is the bottom of the operand area, where the homes of deeper slots lie:
// homes run downwards from its top and outgoing words upwards from sp, so the word of argument k
// can be the home of exactly one other argument j, and then j's word is k's home (j + k is the
// same for every such pair). Neither the slots below the arguments nor words 0-3 ever have
// their homes there (the operand area holds max_stack - 4 words at least). Arguments still in
// scratch registers go out first (or home, when their word holds another argument's value);
// then every word goes out alone, or together with its partner through two registers. Each
// word's register is released as soon as it is stored, so any number of argument words needs
// no more scratch registers than words 0-3 and two more.
Status Translator::StoreOutgoingWords(int base, int arg_words) {
  auto slot = [&](int word) -> Slot& { return slots_[static_cast<size_t>(base + word)]; };
  auto word_offset = [](int word) { return 4 * (word - 4); };
  // Whether argument `word` has its value in its frame home at sp + offset.
  auto home_is = [&](int word, int32_t offset, bool scratch_too) {
    const Slot& s = slot(word);
    if (s.kind != kInHome && !(scratch_too && s.kind == kInScratch)) return false;
    Location at = plan_.Slot(base + word);
    return !at.in_register() && at.base == sp && at.offset == offset;
  };
  // The other argument whose home is the outgoing word of `word`, or -1.
  auto partner = [&](int word, bool scratch_too) {
    for (int j = 4; j < arg_words; ++j) {
      if (j != word && home_is(j, word_offset(word), scratch_too)) return j;
    }
    return -1;
  };
  // A register the call set-up took is free again once no slot holds it.
  auto release = [&](int reg) {
    if (reg < 0) return;
    for (int i = 0; i < depth_; ++i) {
      const Slot& s = slots_[static_cast<size_t>(i)];
      if (s.kind == kInScratch && s.value == reg) return;
    }
    temp_registers_ &= ~(1u << reg);
  };
  // A stored word's slot is dead: it holds no register any more.
  auto retire = [&](int word) {
    Slot& s = slot(word);
    if (s.type == kSlotReference) outgoing_references_.set(static_cast<size_t>(word - 4));
    int reg = s.kind == kInScratch ? s.value : -1;
    s.kind = kConstant;
    s.value = 0;
    release(reg);
  };
  std::bitset<kMaxArgumentWords> done;  // argument words already in place
  // Arguments in scratch registers: home when their word holds another argument's value, else
  // straight out.
  for (int k = 4; k < arg_words; ++k) {
    if (slot(k).kind == kInScratch && partner(k, true) >= 0) COMPILER_TRY(Spill(base + k));
  }
  for (int k = 4; k < arg_words; ++k) {
    if (slot(k).kind != kInScratch) continue;
    int reg = slot(k).value;
    COMPILER_TRY(StoreHome(reg, Location{-1, sp, word_offset(k)}));
    retire(k);
    done[static_cast<size_t>(k)] = 1;
  }
  for (int k = 4; k < arg_words; ++k) {
    if (done[static_cast<size_t>(k)]) continue;
    done[static_cast<size_t>(k)] = 1;
    if (home_is(k, word_offset(k), false)) {  // already in place
      retire(k);
      continue;
    }
    int j = partner(k, false);
    int a = 0;
    COMPILER_TRY(Register(base + k, &a));
    if (j < 0) {
      COMPILER_TRY(StoreHome(a, Location{-1, sp, word_offset(k)}));
      retire(k);
      release(a);
      continue;
    }
    int b = 0;
    COMPILER_TRY(Register(base + j, &b));
    COMPILER_TRY(StoreHome(a, Location{-1, sp, word_offset(k)}));
    COMPILER_TRY(StoreHome(b, Location{-1, sp, word_offset(j)}));
    done[static_cast<size_t>(j)] = 1;
    retire(k);
    retire(j);
    release(a);
    release(b);
  }
  return Status::Ok();
}

// Spills the slots below the arguments out of scratch registers, stores argument words 4 and
// up to the outgoing area (StoreOutgoingWords) and moves words 0-3 into r0-r3.
// *live = the depth below the arguments.
Status Translator::PrepareCall(int arg_words, int* live) {
  const int base = depth_ - arg_words;
  for (int i = 0; i < base; ++i) {
    if (slots_[static_cast<size_t>(i)].kind == kInScratch) COMPILER_TRY(Spill(i));
  }
  if (arg_words > 4) COMPILER_TRY(StoreOutgoingWords(base, arg_words));
  RegisterMoves moves;
  for (int i = 0; i < std::min(arg_words, 4); ++i) moves.Add(i, base + i);
  COMPILER_TRY(MoveSlotsTo(moves, 0));
  *live = base;
  return Status::Ok();
}

void Translator::BindResult(int result_type) {
  if (result_type == 0) return;
  PushScratch(r0, result_type);
  if (IsWide(result_type)) PushScratch(r1, HighOf(result_type));
}

Status Translator::CallRoutine(uint32_t address, int arg_words, int result_type, bool direct) {
  int live = 0;
  COMPILER_TRY(PrepareCall(arg_words, &live));
  COMPILER_TRY(emitter_.EnsureRoom(4));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
  if (direct) direct_calls_.push_back({emitter_.position(), address});
  COMPILER_TRY(emitter_.CallRuntime(kAl, address));
  COMPILER_TRY(ReloadFlagRegister());
  depth_ = live;  // the arguments are gone: their slots need no forgetting
  ForgetFieldFacts();
  BindResult(result_type);
  return Status::Ok();
}

Status Translator::CallTarget(uint32_t* home) { return emitter_.Branch(kAl, true, *home, home); }

Status Translator::Invoke(int op, uint16_t index) {
  Callee callee;
  COMPILER_TRY(env_->ResolveCall(op, index, &callee));
  if (callee.class_new_instance) {
    // Class.newInstance() checks the caller's access to the constructor: the calling class
    // goes along as an extra argument of the checking form.
    COMPILER_TRY(env_->NewInstanceChecked(&callee));
    Push(kObjectConstant, static_cast<int32_t>(method_->owner), kSlotReference);
    op = 0xB7;  // a direct call, the receiver checked like any
    callee.slot_offset = -1;
  }
  // A native callee's code word is its stub, which records the transition itself: the call is
  // an ordinary one.
  if ((callee.flags & kMethodMakesCalls) && callee.in_unit) ++unit_calls_with_calls_;
  if (!callee.failure.empty()) {
    // A callee that does not link: the call throws an error naming it (the resolver's text)
    // rather than a bare one from the failure entry, where a String can be made for it.
    uint32_t text = 0;
    Status made = routines_.method_not_compiled != 0 ? env_->MessageString(callee.failure, &text)
                                                     : Status::Error("no routine");
    if (made.fault() != Fault::kError) {
      COMPILER_TRY(made);
      return CallNotLinked(text, callee.failure_no_class_def, callee.arg_words, callee.return_type);
    }
  }
  if (op == 0xB8 && callee.init_check != nullptr) COMPILER_TRY(InitCheck(callee.init_check));
  // Every call but a static one or a constructor's checks its receiver, which ends up in r0.
  const int receiver = depth_ - callee.arg_words;
  const bool check_receiver = op != 0xB8 && !callee.constructor && callee.arg_words > 0 && !KnownNonNull(receiver);
  const int64_t receiver_tag = callee.arg_words > 0 ? slots_[static_cast<size_t>(receiver)].tag : 0;
  int live = 0;
  COMPILER_TRY(PrepareCall(callee.arg_words, &live));
  const bool guessed = op == loader::kOp_invokeinterface && callee.sole_class != 0 && callee.slot_offset >= 0;
  if (check_receiver && !guessed) {
    // The null check's own map takes the outgoing words along; the call's map needs them too.
    const auto outgoing = outgoing_references_;
    COMPILER_TRY(emitter_.NullCheck(r0));
    outgoing_references_ = outgoing;
  }
  if (check_receiver) NoteNonNull(receiver_tag);
  if (guessed) {
    COMPILER_TRY(GuessedInterfaceCall(callee, live, check_receiver));
  } else if (callee.slot_offset >= 0 && (op == 0xB6 || op == 0xB9)) {
    COMPILER_TRY(VirtualCall(callee, live));
  } else {
    COMPILER_TRY(emitter_.EnsureRoom(4));
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
    COMPILER_TRY(CallTarget(callee.code_word));
  }
  COMPILER_TRY(ReloadFlagRegister());
  depth_ = live;  // the arguments are gone: their slots need no forgetting
  ForgetFieldFacts();
  BindResult(callee.return_type);
  if (callee.return_type == kSlotReference && (callee.flags & kMethodReturnsNonNull)) {
    slots_[static_cast<size_t>(depth_ - 1)].non_null = true;
  }
  return Status::Ok();
}

// Code that does not link (a call, a field access, a class operand): the operands are set up as
// for a call (the stack model and the call-site map stay as they would be), then the message
// goes to r0, tagged in its low bit for NoClassDefFoundError, and the run-time routine throws
// java.lang.Error or NoClassDefFoundError with it, seeing this call site as its caller.
Status Translator::CallNotLinked(uint32_t text, bool no_class_def, int arg_words, int result_type) {
  int live = 0;
  COMPILER_TRY(PrepareCall(arg_words, &live));
  COMPILER_TRY(emitter_.EnsureRoom(no_class_def ? 16 : 12));
  COMPILER_TRY(emitter_.LoadLiteral(r0, text, LiteralKind::kObject));
  if (no_class_def) COMPILER_TRY(emitter_.OpImmediate(kOrr, r0, r0, 1));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
  COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.method_not_compiled));
  depth_ = live;  // the arguments are gone: their slots need no forgetting
  ForgetFieldFacts();
  BindResult(result_type);
  return Status::Ok();
}

// Code that does not link throws its failure's message when it runs; where no String can be
// made for it, the bare failure entry (fallback) throws instead.
Status Translator::ThrowLinkFailure(const LinkFailure& failure, int arg_words, int result_type, uint32_t fallback) {
  uint32_t text = 0;
  Status made = routines_.method_not_compiled != 0 ? env_->MessageString(failure.message, &text)
                                                   : Status::Error("no routine");
  if (made.fault() != Fault::kError) {
    COMPILER_TRY(made);
    return CallNotLinked(text, failure.no_class_def, arg_words, result_type);
  }
  return CallRoutine(fallback, arg_words, result_type);
}

// The receiver's class (its type record's first word) is compared with the guess; null skips
// the loads (0 is lower than 1) and leaves NE, so it reaches the null check of the long way:
//   CMP r0, #1; LDRHS ip, [r0]; LDRHS ip, [ip]; LDR lr, =class; CMPHS ip, lr; BEQ direct
// (in a loop the class is mostly in a constant register instead of lr)
//   [null check] interface dispatch; B done; direct: BL implementation; done:
Status Translator::GuessedInterfaceCall(const Callee& callee, int live, bool check_receiver) {
  // Room for the whole sequence: its two local branches are bound before any piece switch.
  COMPILER_TRY(emitter_.EnsureRoom(kGuessedCallBytes));
  Condition loaded = kAl;
  if (check_receiver) {
    COMPILER_TRY(emitter_.OpImmediate(kCmp, 0, r0, 1));
    loaded = kHs;
  }
  COMPILER_TRY(emitter_.Emit(Transfer(loaded, kLdr, r0, ip, 0, true)));
  COMPILER_TRY(emitter_.Emit(Transfer(loaded, kLdr, ip, ip, kTypeRecordClassOffset, true)));
  int guess = GuessedClassRegister(callee.sole_class);
  if (guess == kNoRegister) {
    guess = lr;
    COMPILER_TRY(emitter_.LoadLiteral(lr, callee.sole_class, LiteralKind::kObject));
  }
  COMPILER_TRY(emitter_.Emit(Word(loaded, kCmp, ip, 0, RegisterOperand(guess))));
  uint32_t direct = 0, done = 0, bound = 0;
  COMPILER_TRY(emitter_.Branch(kEq, false, 0, &direct));
  // Each path's call-site maps take the outgoing words along.
  const auto outgoing = outgoing_references_;
  if (check_receiver) COMPILER_TRY(emitter_.NullCheck(r0));
  outgoing_references_ = outgoing;
  COMPILER_TRY(VirtualCall(callee, live));
  outgoing_references_ = outgoing;
  COMPILER_TRY(emitter_.Branch(kAl, false, 0, &done));
  COMPILER_TRY(emitter_.BindHere(direct, &bound));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
  COMPILER_TRY(CallTarget(callee.sole_code_word));
  return emitter_.BindHere(done, &bound);
}

// Dispatch through the receiver's method slots: its type record's for a virtual method, the
// slots the run-time lookup returns for an interface method. The arguments are in place.
Status Translator::VirtualCall(const Callee& callee, int live) {
  if (callee.interface_class != 0 && callee.arg_words < 4) {
    // The receiver's first interface table is tried right here (a class implementing one
    // interface always hits); any other case takes the run-time lookup, which walks them all.
    // r(arg_words) is free: the arguments fill r0 .. r(arg_words - 1).
    const int iface = callee.arg_words;
    COMPILER_TRY(emitter_.EnsureRoom(40));
    COMPILER_TRY(emitter_.Load(kTypeInt, ip, 0, MemOperand{r0, true, 0}));  // the type record
    COMPILER_TRY(emitter_.Load(kTypeInt, ip, 0, MemOperand{ip, true, 4}));  // its first table, or 0
    COMPILER_TRY(emitter_.LoadLiteral(iface, callee.interface_class, LiteralKind::kObject));
    COMPILER_TRY(emitter_.Emit(Word(kAl, WithFlags(kMov), 0, lr, RegisterOperand(ip))));
    COMPILER_TRY(emitter_.Emit(Transfer(kNe, kLdr, ip, lr, 0, true)));  // the table's interface
    COMPILER_TRY(emitter_.Emit(Word(kAl, kCmp, lr, 0, RegisterOperand(iface))));
    COMPILER_TRY(emitter_.Emit(Word(kNe, kMov, 0, ip, RegisterOperand(iface))));
    const auto outgoing = outgoing_references_;  // the lookup's map must not use them up
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
    outgoing_references_ = outgoing;
    COMPILER_TRY(emitter_.CallRuntime(kNe, routines_.lookup_interface));
  } else if (callee.interface_class != 0) {
    COMPILER_TRY(emitter_.EnsureRoom(12));
    COMPILER_TRY(emitter_.LoadLiteral(ip, callee.interface_class, LiteralKind::kObject));
    const auto outgoing = outgoing_references_;  // the lookup's map must not use them up
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
    outgoing_references_ = outgoing;
    COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.lookup_interface));
  } else {
    COMPILER_TRY(emitter_.Load(kTypeInt, ip, 0, MemOperand{r0, true, 0}));
  }
  uint32_t offset = static_cast<uint32_t>(callee.slot_offset);
  if (offset > kTransferOffsetLimit) {
    COMPILER_TRY(emitter_.AddConstant(ip, ip, offset & ~kTransferOffsetLimit, lr));
    offset &= kTransferOffsetLimit;
  }
  COMPILER_TRY(emitter_.EnsureRoom(8));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 8, live));
  COMPILER_TRY(emitter_.Emit(Word(kAl, kMov, 0, lr, RegisterOperand(pc))));
  return emitter_.Emit(Transfer(kAl, kLdr, ip, pc, offset, true));
}

// --- fields

int32_t Translator::KnownLength(int slot) const { return slots_[static_cast<size_t>(slot)].length; }

// --- fact lists

void Translator::NoteNonNull(int64_t tag) {
  if (tag == 0 || null_checked_.size() >= kFactListLength) return;
  if (std::find(null_checked_.begin(), null_checked_.end(), tag) == null_checked_.end()) null_checked_.push_back(tag);
}

void Translator::NoteChecked(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.non_null = true;
  NoteNonNull(s.tag);
}

void Translator::ForgetLocal(int n) {
  auto names = [n](int64_t tag) { return NamesLocal(tag, n); };
  EraseIf(null_checked_, names);
  EraseIf(bounds_checked_, [&](const auto& pair) { return names(pair.first) || names(pair.second); });
  EraseIf(known_lengths_, [&](const auto& entry) { return names(entry.first); });
  for (int i = 0; i < depth_; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (names(s.tag)) s.tag = 0;
  }
}

// A reference field at `offset` of some object changes. Values read from it earlier keep their
// facts but lose their tag: it no longer names what the field holds.
void Translator::ForgetField(int32_t offset) {
  auto names = [offset](int64_t tag) { return IsFieldTag(tag) && (tag >> 16) == offset; };
  EraseIf(null_checked_, names);
  EraseIf(bounds_checked_, [&](const auto& pair) { return names(pair.first); });
  for (int i = 0; i < depth_; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.type == kSlotReference && names(s.tag)) s.tag = 0;
  }
}

// True when the pair was checked before; otherwise it is entered (its check follows).
bool Translator::BoundsKnown(int64_t array_tag, int64_t index_tag) {
  if (array_tag == 0 || index_tag == 0) return false;
  std::pair<int64_t, int64_t> pair{array_tag, index_tag};
  if (std::find(bounds_checked_.begin(), bounds_checked_.end(), pair) != bounds_checked_.end()) return true;
  if (bounds_checked_.size() < kFactListLength) bounds_checked_.push_back(pair);
  return false;
}

bool Translator::IndexInLoopBounds(int array_slot, int index_slot) const {
  const int64_t index_tag = slots_[static_cast<size_t>(index_slot)].tag;
  const int64_t array_tag = slots_[static_cast<size_t>(array_slot)].tag;
  if (!IsLocalTag(index_tag)) return false;
  const int n = static_cast<int>(index_tag - 1);
  for (const LoopRange& r : loop_ranges_) {
    if (r.local != n || start_pc_ < r.body || start_pc_ >= r.inc || r.lo < 0) continue;
    if (r.array >= 0 ? array_tag == LocalTag(r.array) : KnownLength(array_slot) > r.hi) return true;
  }
  return false;
}

namespace {

int SlotTypeOfField(int type) {
  switch (type) {
    case kTypeFloat: return kSlotFloat;
    case kTypeDouble: return kSlotDouble;
    case kTypeLong: return kSlotLong;
    case kSlotReference: return kSlotReference;
    default: return kSlotInt;
  }
}

// The transfer family of a field load or store: LDRSB is a halfword-form transfer, STRB is not.
TransferSize TransferOf(int type, bool load) {
  switch (type) {
    case kTypeLong: case kTypeDouble: return TransferSize::kPair;
    case kTypeChar: case kTypeShort: return TransferSize::kHalf;
    case kTypeByte: return load ? TransferSize::kHalf : TransferSize::kWord;
    default: return TransferSize::kWord;
  }
}

}  // namespace

// The class initialisation check: a call of the class's static initialiser entry (its stub
// returns at once once the class is initialised). Like any call it may collect or throw, so
// scratch-held values go home and the call site gets its map.
Status Translator::InitCheck(uint32_t* entry) {
  ++unit_calls_with_calls_;
  int live = 0;
  COMPILER_TRY(PrepareCall(0, &live));
  COMPILER_TRY(emitter_.EnsureRoom(4));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
  COMPILER_TRY(CallTarget(entry));
  COMPILER_TRY(ReloadFlagRegister());
  ForgetFieldFacts();
  return Status::Ok();
}

// getstatic, putstatic, getfield, putfield.
Status Translator::FieldOp(int op, uint16_t index) {
  FieldAccess field;
  Status resolved = env_->ResolveField(op, index, &field);
  if (resolved.fault() == Fault::kError) {
    LinkFailure failure;
    Status why = env_->FieldFailure(op, index, &failure);
    if (why.fault() == Fault::kError) return resolved;  // the whole method fails, with the reason
    COMPILER_TRY(why);
    return FieldNotLinked(op, failure);
  }
  COMPILER_TRY(resolved);
  return FieldAccessOp(op, field);
}

// A field access that does not link (its class missing or failed, the field not found or not
// accessible): the access takes its operands and throws when it runs, and the rest of the
// method is compiled as usual.
Status Translator::FieldNotLinked(int op, const LinkFailure& failure) {
  const bool is_static = op == 0xB2 || op == 0xB3;
  const bool put = op == 0xB3 || op == 0xB5;
  const int type = SlotTypeOfField(failure.field_type);
  const int operands = (is_static ? 0 : 1) + (put ? (IsWide(type) ? 2 : 1) : 0);
  return ThrowLinkFailure(failure, operands, put ? 0 : type,
                          failure.no_class_def ? routines_.emitter.throw_no_class_def : routines_.emitter.throw_error);
}

// A static initialiser's first work: every static field with a constant value gets it, as
// ldc and putstatic would store it (the class is being initialised: no check).
Status Translator::StoreStaticConstants(const std::vector<StaticConstant>& constants) {
  for (const StaticConstant& c : constants) {
    FieldAccess field = c.field;
    field.init_check = nullptr;
    if (c.value.type == kSlotReference) {
      Push(kObjectConstant, static_cast<int32_t>(c.value.low), kSlotReference);
    } else {
      PushConstant(c.value.type, c.value.low);
      if (IsWide(c.value.type)) PushConstant(HighOf(c.value.type), c.value.high);
    }
    temp_registers_ = 0;
    depth_before_ = depth_;
    COMPILER_TRY(FieldAccessOp(0xB3, field));
  }
  temp_registers_ = 0;
  depth_before_ = depth_ = 0;
  return Status::Ok();
}

Status Translator::FieldAccessOp(int op, const FieldAccess& field) {
  const bool is_static = op == 0xB2 || op == 0xB3;
  const bool put = op == 0xB3 || op == 0xB5;
  const int type = SlotTypeOfField(field.type);
  const int words = IsWide(type) ? 2 : 1;
  const TransferSize size = TransferOf(field.type, !put);
  if (is_static && field.init_check != nullptr) COMPILER_TRY(InitCheck(field.init_check));
  if (field.constant && is_static) {
    if (put) {
      depth_ -= words;
    } else if (field.object_constant) {
      Push(kObjectConstant, static_cast<int32_t>(field.value_low), kSlotReference);
    } else {
      PushConstant(type, field.value_low);
      if (words == 2) PushConstant(HighOf(type), field.value_high);
    }
    return Status::Ok();
  }
  const int value = put ? depth_ - words : depth_;  // the value's first slot (put) or the result's
  const int object = value - 1;
  int base = kNoRegister;
  int64_t object_tag = 0;
  if (!is_static) {
    bool known_non_null = KnownNonNull(object);
    object_tag = slots_[static_cast<size_t>(object)].tag;
    COMPILER_TRY(Register(object, &base));
    if (!known_non_null) COMPILER_TRY(emitter_.NullCheck(base));
    NoteChecked(object);
  }
  MemOperand at;
  if (put && type == kSlotReference && !is_static) {
    // Values read from this field elsewhere no longer name it; a non-null value stored into a
    // local's object makes the field known non-null.
    bool stored_non_null = KnownNonNull(value);
    ForgetField(static_cast<int32_t>(field.offset));
    if (stored_non_null && IsLocalTag(object_tag) && field.offset <= 0x7FFF) {
      NoteNonNull(OffsetTag(static_cast<int32_t>(field.offset), object_tag));
    }
  }
  if (put) {
    int v = 0, v_high = 0, scratch = 0;
    COMPILER_TRY(Register(value, &v));
    if (words == 2) COMPILER_TRY(Register(value + 1, &v_high));
    COMPILER_TRY(ChooseFree(0, &scratch));
    if (is_static) {
      COMPILER_TRY(emitter_.StaticOperand(field.address, size, scratch, &at));
    } else {
      COMPILER_TRY(emitter_.FormOperand(base, static_cast<int32_t>(field.offset), size, scratch, &at));
    }
    COMPILER_TRY(emitter_.Store(field.type, v, v_high, at));
    depth_ = is_static ? value : object;
    return Status::Ok();
  }
  // A one-word result register doubles as the address scratch; a pair needs its own base.
  int d = 0, d_high = kNoRegister, scratch = 0;
  COMPILER_TRY(ChooseRegister(value, &d));
  if (words == 2) {
    COMPILER_TRY(ChooseRegister(value + 1, &d_high));
    COMPILER_TRY(ChooseFree(0, &scratch));
  } else {
    scratch = d;
  }
  if (is_static) {
    COMPILER_TRY(emitter_.StaticOperand(field.address, size, scratch, &at));
  } else {
    COMPILER_TRY(emitter_.FormOperand(base, static_cast<int32_t>(field.offset), size, scratch, &at));
  }
  bool swapped = false;
  COMPILER_TRY(emitter_.Load(field.type, d, d_high, at, &swapped));
  if (swapped) std::swap(d, d_high);
  depth_ = is_static ? value : object;
  PushScratch(d, type);
  if (words == 2) PushScratch(d_high, HighOf(type));
  if (type == kSlotReference && IsLocalTag(object_tag) && field.offset <= 0x7FFF) {
    slots_[static_cast<size_t>(depth_ - 1)].tag = OffsetTag(static_cast<int32_t>(field.offset), object_tag);
  }
  return Status::Ok();
}

// --- arrays

// iaload..saload and iastore..sastore but aastore.
Status Translator::ArrayOp(int op) {
  // By position in the family: int, long, float, double, reference, byte (or boolean), char, short.
  static constexpr int kElementType[] = {kTypeInt, kTypeLong, kTypeFloat, kTypeDouble, kSlotReference,
                                         kTypeByte, kTypeChar, kTypeShort};
  static constexpr unsigned kShift[] = {2, 3, 2, 3, 2, 0, 1, 1};
  const bool store = op >= 0x4F;
  const int family = op - (store ? 0x4F : 0x2E);
  const int element = kElementType[family];
  const int type = SlotTypeOfField(element);
  const int words = IsWide(type) ? 2 : 1;
  const int value = store ? depth_ - words : depth_;  // the value's first slot (store) or the result's
  const int index_slot = value - 1, array_slot = value - 2;
  int array = 0;
  COMPILER_TRY(Register(array_slot, &array));
  ArrayIndex index;
  const Slot& i = slots_[static_cast<size_t>(index_slot)];
  if (i.kind == kConstant) {
    index.is_constant = true;
    index.value = i.value;
  } else {
    COMPILER_TRY(Register(index_slot, &index.reg));
  }
  // The bounds check goes when this array was checked with this index before: same tags.
  ArrayFacts facts;
  facts.known_non_null = KnownNonNull(array_slot);
  facts.known_length = KnownLength(array_slot);
  const int64_t index_tag = i.kind == kConstant ? (Fits16(i.value) ? kTagConstant + OffsetTag(i.value, 0) : 0)
                                                : slots_[static_cast<size_t>(index_slot)].tag;
  facts.check_removed = BoundsKnown(slots_[static_cast<size_t>(array_slot)].tag, index_tag) ||
                        IndexInLoopBounds(array_slot, index_slot) ||
                        (i.at_most >= 0 && facts.known_length > i.at_most);
  NoteChecked(array_slot);
  MemOperand at;
  if (store) {
    int v = 0, v_high = 0, scratch = 0, result = 0;
    COMPILER_TRY(Register(value, &v));
    if (words == 2) COMPILER_TRY(Register(value + 1, &v_high));
    COMPILER_TRY(ChooseFree(0, &scratch));
    COMPILER_TRY(ChooseFree(0, &result));
    COMPILER_TRY(emitter_.ArrayElementOperand(array, index, kShift[family], TransferOf(element, false), facts, scratch,
                                              result, &at));
    COMPILER_TRY(emitter_.Store(element, v, v_high, at));
    depth_ = array_slot;
    return Status::Ok();
  }
  // The result register also takes the element's address. A reference goes to the register of
  // the slot it takes (the array's): it is mostly a receiver or an argument, which a call then
  // finds in place. Other values keep a register out of r0 and r1, where a branch would have to
  // move them first.
  int d = 0, d_high = kNoRegister, scratch = 0;
  COMPILER_TRY(ChooseRegister(element == kSlotReference ? array_slot : value, &d));
  if (words == 2) COMPILER_TRY(ChooseRegister(value + 1, &d_high));
  COMPILER_TRY(ChooseFree(0, &scratch));
  COMPILER_TRY(emitter_.ArrayElementOperand(array, index, kShift[family], TransferOf(element, true), facts, scratch, d,
                                            &at));
  bool swapped = false;
  COMPILER_TRY(emitter_.Load(element, d, d_high, at, &swapped));
  if (swapped) std::swap(d, d_high);
  const int64_t array_tag = slots_[static_cast<size_t>(array_slot)].tag;
  depth_ = array_slot;
  PushScratch(d, type);
  if (words == 2) PushScratch(d_high, HighOf(type));
  if (element == kSlotReference && IsLocalTag(array_tag) &&
      static_cast<size_t>(array_tag - 1) < always_.size() && always_[static_cast<size_t>(array_tag - 1)].elements_non_null) {
    slots_[static_cast<size_t>(depth_ - 1)].non_null = true;
  }
  return Status::Ok();
}

// --- array initialisers
//
// `new C[] {a, b, ...}` fills a new array on the stack (dup, index, value, aastore per element)
// before storing it into a local. When every element got a known non-null value, no copy of
// the array went anywhere else and the method only reads elements or the length through that
// local, which is stored nowhere else, its elements are never null.

void Translator::StartFilling(int slot) {
  const int64_t serial = filling_.serial + 1;
  filling_ = FillingArray();
  filling_.serial = serial;
  filling_.tag = kTagNewArray + (serial << 16);
  filling_.copies = 1;
  filling_.length = slots_[static_cast<size_t>(slot)].length;
  slots_[static_cast<size_t>(slot)].tag = filling_.tag;
}

void Translator::FollowFilling() {
  int copies = 0;
  for (int i = 0; i < depth_; ++i) copies += slots_[static_cast<size_t>(i)].tag == filling_.tag;
  if (copies < filling_.copies) {
    filling_.tag = 0;  // a copy went elsewhere, or a frame dropped the stack's facts
  } else {
    filling_.copies = copies;  // dup and the other shuffles copy the slot with its tag
  }
}

void Translator::FillElement() {
  const Slot& array = slots_[static_cast<size_t>(depth_ - 3)];
  const Slot& index = slots_[static_cast<size_t>(depth_ - 2)];
  if (array.tag != filling_.tag) return;  // another array: the following sees a copy go
  const bool non_null = KnownNonNull(depth_ - 1);
  if (index.tag == filling_.tag || slots_[static_cast<size_t>(depth_ - 1)].tag == filling_.tag ||
      (index.kind != kConstant && !non_null)) {
    filling_.tag = 0;
    return;
  }
  if (index.kind == kConstant && index.value >= 0 && index.value < filling_.length) {
    const uint32_t bit = 1u << index.value;
    filling_.non_null = non_null ? filling_.non_null | bit : filling_.non_null & ~bit;
  }
  --filling_.copies;  // the aastore takes this copy
}

void Translator::FilledInto(int n) {
  const bool whole =
      filling_.copies == 1 && filling_.non_null == static_cast<uint32_t>((uint64_t{1} << filling_.length) - 1);
  filling_.tag = 0;
  if (whole && n >= static_cast<int>(method_->arg_types.size()) && static_cast<size_t>(n) < scan_.stores.size() &&
      scan_.stores[static_cast<size_t>(n)] == 1 && static_cast<size_t>(n) < scan_.element_reads_only.size() &&
      scan_.element_reads_only[static_cast<size_t>(n)]) {
    always_[static_cast<size_t>(n)].elements_non_null = true;
  }
}

Status Translator::ArrayLength() {
  const int array_slot = depth_ - 1;
  const bool known_non_null = KnownNonNull(array_slot);
  int array = 0, d = 0;
  COMPILER_TRY(Register(array_slot, &array));
  if (!known_non_null) COMPILER_TRY(emitter_.NullCheck(array));
  NoteChecked(array_slot);
  COMPILER_TRY(ChooseRegister(array_slot, &d));
  COMPILER_TRY(emitter_.Load(kTypeInt, d, 0, MemOperand{array, true, kArrayLengthOffset}));
  depth_ = array_slot;
  PushScratch(d, kSlotInt);
  return Status::Ok();
}

// new, newarray, anewarray, checkcast, instanceof: the class operand is pushed after the
// instruction's own operand (if any) and the run-time routine called. A class that cannot be
// resolved raises NoClassDefFoundError naming it only if the instruction runs (with a null class
// in place of the operand), and the rest of the method is compiled normally.
Status Translator::ClassCall(int op, uint16_t operand) {
  uint32_t cls = 0;
  Status resolved = env_->ClassOperand(op, operand, &cls);
  if (!resolved.ok() && resolved.fault() != Fault::kError) return resolved;
  const int words = op == 0xBB ? 1 : 2;
  const int result = op == 0xC1 ? kSlotInt : kSlotReference;
  if (!resolved.ok()) {
    PushConstant(kSlotReference, 0);
    return ThrowLinkFailure({resolved.message(), true}, words, result, routines_.emitter.throw_no_class_def);
  }
  // Making an instance initialises its class first, as a static access would.
  if (op == 0xBB) {
    if (uint32_t* entry = env_->NewInitCheck(operand)) COMPILER_TRY(InitCheck(entry));
  }
  // A new array's length is known when it was a constant (a negative one throws).
  int32_t length = -1;
  const Slot& length_slot = slots_[static_cast<size_t>(depth_ - 1)];
  if ((op == 0xBC || op == 0xBD) && length_slot.kind == kConstant && length_slot.value >= 0) length = length_slot.value;
  Push(kObjectConstant, static_cast<int32_t>(cls), kSlotReference);
  uint32_t routine = op == 0xBB   ? routines_.alloc_object
                     : op == 0xC0 ? routines_.check_cast
                     : op == 0xC1 ? routines_.instance_of
                                  : routines_.alloc_array;
  COMPILER_TRY(CallRoutine(routine, words, result));
  if (op == 0xBB || op == 0xBC || op == 0xBD) {
    Slot& made = slots_[static_cast<size_t>(depth_ - 1)];
    made.non_null = true;
    made.length = length;
  }
  if (op == 0xBD && length > 0 && length <= kMostFilledElements) StartFilling(depth_ - 1);
  return Status::Ok();
}

// multianewarray: the counts go to the bottom of the operand area, outermost first (the frame
// plan keeps sp + 0 ... free for them below every operand-stack home), and the run-time routine
// gets the array class, the number of counts and their address.
Status Translator::MultiNewArray(uint16_t index, int dimensions) {
  uint32_t cls = 0;
  Status resolved = env_->ClassOperand(0xC5, index, &cls);
  if (!resolved.ok() && resolved.fault() != Fault::kError) return resolved;
  if (!resolved.ok()) {  // raised only if the instruction runs
    depth_ -= dimensions - 1;
    PushConstant(kSlotReference, 0);
    return ThrowLinkFailure({resolved.message(), true}, 2, kSlotReference, routines_.emitter.throw_no_class_def);
  }
  if (dimensions < 1 || dimensions > plan_.shape.count_words) return Status::Error("multianewarray dimensions");
  // Without the routine (a caller that maps no such entry) the method cannot run this.
  if (routines_.multi_new_array == 0) return Status::Error("no multianewarray routine");
  const int base = depth_ - dimensions;
  for (int i = 0; i < base; ++i) {
    if (slots_[static_cast<size_t>(i)].kind == kInScratch) COMPILER_TRY(Spill(i));
  }
  for (int k = 0; k < dimensions; ++k) {
    Slot& count = slots_[static_cast<size_t>(base + k)];
    int reg = 0;
    COMPILER_TRY(Register(base + k, &reg));
    COMPILER_TRY(StoreHome(reg, Location{-1, sp, 4 * k}));
    // The count is in memory now: its register is free for the next one.
    count.kind = kConstant;
    temp_registers_ = 0;
  }
  depth_ = base;
  COMPILER_TRY(emitter_.LoadLiteral(r0, cls, LiteralKind::kObject));
  COMPILER_TRY(emitter_.LoadConstant(r1, static_cast<uint32_t>(dimensions)));
  COMPILER_TRY(emitter_.Move(r2, sp));
  COMPILER_TRY(emitter_.EnsureRoom(4));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, base));
  COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.multi_new_array));
  COMPILER_TRY(ReloadFlagRegister());
  ForgetFieldFacts();
  BindResult(kSlotReference);
  slots_[static_cast<size_t>(depth_ - 1)].non_null = true;
  return Status::Ok();
}

// --- branches

namespace {
// Comparison index (0-5: EQ, NE, LT, GE, GT, LE) of a conditional branch opcode.
int ComparisonOf(int op) {
  if (op == 0xC6) return 0;  // ifnull
  if (op == 0xC7) return 1;  // ifnonnull
  if (op <= 0x9E) return op - 0x99;
  if (op <= 0xA4) return op - 0x9F;
  return op - 0xA5;
}
constexpr Condition kByComparison[] = {kEq, kNe, kLt, kGe, kGt, kLe};
}  // namespace

Status Translator::BranchOp(int op, int32_t offset) {
  uint32_t target = static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + offset);
  int operands = op == 0xA7 || op == 0xC8 ? 0 : (op >= 0x9F && op <= 0xA6) ? 2 : 1;
  // A loop's branch with nothing on the stack below its operands (every loop javac and ecj
  // make) folds the yield check into its condition.
  // A short counted loop's branch checks for nothing else (see UncheckedBackEdges).
  const bool checked = offset <= 0 && !UncheckedBackEdge(start_pc_);
  if (checked && depth_ == operands) return LoopBranch(operands == 0 ? -1 : ComparisonOf(op), target);
  if (checked) COMPILER_TRY(BackwardYieldCheck());
  COMPILER_TRY(Canonicalise(depth_ - operands, operands));
  if (operands == 0) {
    depth_before_ = depth_;
    if (offset == 3 && op == 0xA7) return Status::Ok();
    COMPILER_TRY(BranchToFrame(kAl, target));
    return emitter_.FlushPoolAfterJump();
  }
  Condition cond = kAl;
  COMPILER_TRY(Compare(op, operands, &cond));
  depth_ -= operands;
  return BranchToFrame(cond, target);
}

// Compares the top `operands` slots (1: with 0) as if<op> does, leaving them on the stack; *cond
// holds when the branch is taken.
Status Translator::Compare(int op, int operands, Condition* cond) {
  int comparison = ComparisonOf(op);
  int xs = depth_ - operands;
  int x = 0;
  bool y_constant = operands == 1 || slots_[static_cast<size_t>(xs + 1)].kind == kConstant;
  uint32_t c = operands == 1 ? 0 : static_cast<uint32_t>(slots_[static_cast<size_t>(xs + 1)].value);
  if (operands == 2 && !y_constant && slots_[static_cast<size_t>(xs)].kind == kConstant) {
    // c op y: compare y with c under the mirrored condition.
    static constexpr int kMirror[] = {0, 1, 4, 5, 2, 3};
    comparison = kMirror[comparison];
    c = static_cast<uint32_t>(slots_[static_cast<size_t>(xs)].value);
    COMPILER_TRY(Register(xs + 1, &x));
    y_constant = true;
  } else {
    COMPILER_TRY(Register(xs, &x));
  }
  if (y_constant) {
    int spare = kNoRegister;
    if (comparison <= 1) {
      uint32_t held = HeldRegisters(depth_) | 1u << x;
      for (int r : {r2, r3, lr}) {
        if (!(held & (1u << r))) {
          spare = r;
          break;
        }
      }
    }
    const int held = ConstantRegister(c);
    if (held != kNoRegister && !IsImmediate(c) && !IsImmediate(0u - c)) {
      COMPILER_TRY(emitter_.Op(kCmp, 0, x, RegisterOperand(held)));
    } else {
      COMPILER_TRY(emitter_.CompareConstant(x, c, spare));
    }
  } else {
    int y = 0;
    COMPILER_TRY(Register(xs + 1, &y));
    COMPILER_TRY(emitter_.Op(kCmp, 0, x, RegisterOperand(y)));
  }
  *cond = kByComparison[comparison];
  return Status::Ok();
}

// if<cond> L1; iconst a; goto L2; L1: iconst b; L2: as MOV d, #a; MOV<cond> d, #b.
Status Translator::BooleanFromCompare(const loader::BytecodeInstruction& branch, int when_false, int when_true) {
  int op = branch.opcode;
  int operands = op >= 0x9F && op <= 0xA6 ? 2 : 1;
  Condition cond = kAl;
  COMPILER_TRY(Compare(op, operands, &cond));
  depth_ -= operands;
  int d = 0;
  COMPILER_TRY(ResultRegister(depth_, 0, true, &d));  // moves and spills leave the flags alone
  COMPILER_TRY(emitter_.EnsureRoom(8));
  COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(when_false)));
  COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(when_true), cond));
  PushIntResult(d);
  return Status::Ok();
}

// iand, ixor, ior, iadd or isub, then ifeq or ifne: one instruction sets the flags the branch
// needs (TST, TEQ, ORRS into a free register, CMN, CMP), with no result to move or compare.
Status Translator::TestAndBranch(int op, const loader::BytecodeInstruction& branch) {
  uint32_t target = branch.pc + static_cast<uint32_t>(branch.branch);
  COMPILER_TRY(Canonicalise(depth_ - 2, 2));
  int xs = depth_ - 2;
  const Slot& a = slots_[static_cast<size_t>(xs)];
  const Slot& b = slots_[static_cast<size_t>(xs + 1)];
  // One operand constant: x op c. Every operation here is commutative for the test (x - c is 0
  // exactly when c - x is).
  int constant_side = b.kind == kConstant ? 1 : a.kind == kConstant ? 0 : -1;
  int x = 0;
  if (constant_side >= 0 && (op == 0x60 || op == 0x64)) {
    uint32_t c = static_cast<uint32_t>(slots_[static_cast<size_t>(xs + constant_side)].value);
    COMPILER_TRY(Register(xs + 1 - constant_side, &x));
    int spare = kNoRegister;
    uint32_t held = HeldRegisters(depth_) | 1u << x;
    for (int r : {r2, r3, lr}) {
      if (!(held & (1u << r))) {
        spare = r;
        break;
      }
    }
    // x - c == 0 when x == c; x + c == 0 when x == -c.
    COMPILER_TRY(emitter_.CompareConstant(x, op == 0x64 ? c : 0u - c, spare));
  } else if (constant_side >= 0 && IsImmediate(static_cast<uint32_t>(slots_[static_cast<size_t>(xs + constant_side)].value))) {
    uint32_t c = static_cast<uint32_t>(slots_[static_cast<size_t>(xs + constant_side)].value);
    COMPILER_TRY(Register(xs + 1 - constant_side, &x));
    if (op == 0x80) {
      int t = 0;
      COMPILER_TRY(ChooseFree(1u << x, &t));
      COMPILER_TRY(emitter_.OpImmediate(WithFlags(kOrr), t, x, c));
    } else {
      COMPILER_TRY(emitter_.OpImmediate(op == 0x7E ? kTst : kTeq, 0, x, c));
    }
  } else {
    int y = 0;
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(Register(xs + 1, &y));
    if (op == 0x80) {
      int t = 0;
      COMPILER_TRY(ChooseFree(1u << x | 1u << y, &t));
      COMPILER_TRY(emitter_.Op(WithFlags(kOrr), t, x, RegisterOperand(y)));
    } else {
      Opcode test = op == 0x7E ? kTst : op == 0x82 ? kTeq : op == 0x60 ? kCmn : kCmp;
      COMPILER_TRY(emitter_.Op(test, 0, x, RegisterOperand(y)));
    }
  }
  depth_ -= 2;
  return BranchToFrame(branch.opcode == 0x99 ? kEq : kNe, target);
}

Status Translator::BitTestFlags(int op, Condition when) {
  if (op == 0) {
    int x = 0;
    COMPILER_TRY(Register(depth_ - 1, &x));
    COMPILER_TRY(emitter_.OpImmediate(kCmp, 0, x, 0, when));
    depth_ -= 1;
    return Status::Ok();
  }
  const Opcode test = op == loader::kOp_iand ? kTst : kTeq;
  const int xs = depth_ - 2;
  const Slot& a = slots_[static_cast<size_t>(xs)];
  const Slot& b = slots_[static_cast<size_t>(xs + 1)];
  const int constant_side = b.kind == kConstant ? 1 : a.kind == kConstant ? 0 : -1;
  int x = 0, y = 0;
  if (constant_side >= 0) {
    const uint32_t c = static_cast<uint32_t>(slots_[static_cast<size_t>(xs + constant_side)].value);
    COMPILER_TRY(Register(xs + 1 - constant_side, &x));
    if (IsImmediate(c)) {
      COMPILER_TRY(emitter_.OpImmediate(test, 0, x, c, when));
      depth_ -= 2;
      return Status::Ok();
    }
    y = ConstantRegister(c);
    if (y == kNoRegister) COMPILER_TRY(Register(xs + constant_side, &y));
  } else {
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(Register(xs + 1, &y));
  }
  COMPILER_TRY(emitter_.Op(test, 0, x, RegisterOperand(y), when));
  depth_ -= 2;
  return Status::Ok();
}

// A boolean from one bit test, or from two joined by && or || (FindFusedGroups), without a
// branch. The first test's branch goes to T with c1, the second to Lb with c2; the second test
// runs only where the first did not branch (its flag-setting instruction under the inverse of
// c1), so where the first branched its flags are still there. M between the tests sets no flags.
// - One test, or c1 == c2 with T = Lb, or c1 != c2 with T = the iconst a: the flags alone say
//   the result: MOV d, #a; MOV<c2> d, #b.
// - c1 != c2 with T = Lb: MOV d, #a; MOV<c1> d, #b after the first test, MOV<c2> d, #b after the
//   second (flags left by c1 never satisfy c2).
Status Translator::BooleanFromBitTests(const loader::BytecodeInstruction* group, size_t count) {
  const uint32_t end_pc = pc_;
  const size_t tail = count - 4;  // the second (or only) branch
  const int a = group[tail + 1].opcode - loader::kOp_iconst_0;
  const int b = group[tail + 3].opcode - loader::kOp_iconst_0;
  auto condition = [](const loader::BytecodeInstruction& branch) { return branch.opcode == loader::kOp_ifeq ? kEq : kNe; };
  const Condition c2 = condition(group[tail]);
  const size_t first = IsBitTestOp(group[0].opcode) ? 1 : 0;  // the first test's branch
  Condition when = kAl;
  int d = kNoRegister;
  if (first != tail) {
    COMPILER_TRY(BitTestFlags(first == 1 ? group[0].opcode : 0, kAl));
    const Condition c1 = condition(group[first]);
    when = c1 == kEq ? kNe : kEq;
    if (c1 != c2 && int64_t{group[first].pc} + group[first].branch == group[tail + 3].pc) {
      // The result register holds the first test's answer while M runs: a slot of its own.
      COMPILER_TRY(ResultRegister(depth_, 0, true, &d));
      COMPILER_TRY(emitter_.EnsureRoom(8));
      COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(a)));
      COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(b), c1));
      PushIntResult(d);
    }
    const size_t test_op = IsBitTestOp(group[tail - 1].opcode) ? tail - 1 : tail;
    COMPILER_TRY(PlainInstructions(group, first + 1, test_op));
    start_pc_ = group[test_op].pc;
    pc_ = end_pc;
    temp_registers_ = 0;
  }
  // The second test's operation: the instruction before its branch (the only test's: the first).
  const bool tested_op = tail >= 1 && IsBitTestOp(group[tail - 1].opcode) && (tail - 1 > first || first == tail);
  COMPILER_TRY(BitTestFlags(tested_op ? group[tail - 1].opcode : 0, when));
  if (d != kNoRegister) {
    // Reloaded if M spilled it: a load leaves the flags alone.
    COMPILER_TRY(Register(depth_ - 1, &d));
    COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(b), c2));
    return Status::Ok();
  }
  COMPILER_TRY(ResultRegister(depth_, 0, true, &d));  // moves and spills leave the flags alone
  COMPILER_TRY(emitter_.EnsureRoom(8));
  COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(a)));
  COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(b), c2));
  PushIntResult(d);
  return Status::Ok();
}

// `if (c) n += k;` without a branch: the test's flags, then the add under the inverse of the
// branch's condition (ARM pairs a condition with its inverse in the lowest bit). A local in
// memory is loaded and stored back either way: unchanged where the add did not run.
Status Translator::ConditionalIncrement(const loader::BytecodeInstruction* group, size_t count) {
  const loader::BytecodeInstruction& branch = group[count - 2];
  const loader::BytecodeInstruction& inc = group[count - 1];
  const int n = static_cast<int>(inc.local);
  // Stack slots that still read local n get their own copy first (moves leave the flags alone,
  // but come before the test all the same).
  COMPILER_TRY(MaterialiseReferents(n));
  Condition taken = kAl;
  if (count == 3) {
    COMPILER_TRY(BitTestFlags(group[0].opcode, kAl));
    taken = branch.opcode == loader::kOp_ifeq ? kEq : kNe;
  } else {
    const int operands = branch.opcode >= loader::kOp_if_icmpeq ? 2 : 1;
    COMPILER_TRY(Compare(branch.opcode, operands, &taken));
    depth_ -= operands;
  }
  const Condition runs = static_cast<Condition>(taken ^ 1u);
  ForgetLocal(n);
  const Opcode add = inc.value >= 0 ? kAdd : kSub;
  const uint32_t amount = static_cast<uint32_t>(inc.value >= 0 ? inc.value : -inc.value);
  const Location loc = plan_.Local(n);
  if (loc.in_register()) return emitter_.OpImmediate(add, loc.reg, loc.reg, amount, runs);
  int reg = 0;
  COMPILER_TRY(ChooseFree(0, &reg));
  Push(kInLocal, n, kSlotInt);
  COMPILER_TRY(LoadInto(reg, depth_ - 1));
  --depth_;
  COMPILER_TRY(emitter_.OpImmediate(add, reg, reg, amount, runs));
  return StoreHome(reg, loc);
}

// group[from, to) translated one by one, as the instruction loop would: the fallback of the
// grouped shapes when their operands do not allow the combined form.
Status Translator::PlainInstructions(const loader::BytecodeInstruction* group, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    start_pc_ = group[i].pc;
    pc_ = group[i].next();
    temp_registers_ = 0;
    depth_before_ = depth_;
    COMPILER_TRY(Instruction(group[i]));
  }
  return Status::Ok();
}

// x * y + z in one MLA: imul; iadd (z below the factors), or imul; P; iadd with P pushing z (an
// int local, or a field of an object in a local: its null check sees the factors on the stack,
// ints, and the product is not needed before it). A constant factor or addend has cheaper
// forms: the instructions then go one by one.
Status Translator::MultiplyAdd(const loader::BytecodeInstruction* group, size_t count) {
  const uint32_t end_pc = pc_;
  const int factors = depth_ - 2;
  auto constant = [&](int slot) { return slots_[static_cast<size_t>(slot)].kind == kConstant; };
  if (constant(factors) || constant(factors + 1) || (count == 2 && constant(factors - 1))) {
    return PlainInstructions(group, 0, count);
  }
  COMPILER_TRY(PlainInstructions(group, 1, count - 1));
  start_pc_ = group[count - 1].pc;
  pc_ = end_pc;
  temp_registers_ = 0;
  const int base = count == 2 ? factors - 1 : factors;
  const int zs = count == 2 ? factors - 1 : factors + 2;
  int x = 0, y = 0, z = 0, d = 0;
  COMPILER_TRY(Register(factors, &x));
  COMPILER_TRY(Register(factors + 1, &y));
  COMPILER_TRY(Register(zs, &z));
  COMPILER_TRY(ResultRegister(base, 1u << x | 1u << y | 1u << z, false, &d));
  if (d == x) std::swap(x, y);
  if (d == x) COMPILER_TRY(ChooseFree(1u << x | 1u << z, &d));  // x * x: MLA's Rd must differ from Rm
  COMPILER_TRY(emitter_.MultiplyAccumulate(d, x, y, z));
  depth_ = base;
  PushIntResult(d);
  return Status::Ok();
}

// A shift by a constant whose result is an operand of the next int operation: the shift becomes
// that operation's shifted register operand. group: the shift and the operation (a op (x shift
// k)), or the shift, one push of y and the operation ((x shift k) op y: isub as RSB, ixor with
// -1 as MVN). When the count is not a constant, or 0 mod 32, the instructions go one by one.
Status Translator::ShiftIntoOperand(const loader::BytecodeInstruction* group, size_t count) {
  const uint32_t end_pc = pc_;
  const Slot& count_slot = slots_[static_cast<size_t>(depth_ - 1)];
  const unsigned k = static_cast<unsigned>(count_slot.value) & 31;
  if (count_slot.kind != kConstant || k == 0) return PlainInstructions(group, 0, count);
  const int shift_op = group[0].opcode;
  const int op = group[count - 1].opcode;
  const Shift shift = shift_op == 0x78 ? kLsl : shift_op == 0x7A ? kAsr : kLsr;
  if (count == 3) {
    start_pc_ = group[1].pc;
    pc_ = group[1].next();
    COMPILER_TRY(Instruction(group[1]));
    start_pc_ = group[2].pc;
    pc_ = end_pc;
  }
  // Operand slots: the plain one (p) and the shifted one (x); the result replaces them and the
  // count.
  const int xs = count == 3 ? depth_ - 3 : depth_ - 2;
  const int ps = count == 3 ? depth_ - 1 : depth_ - 3;
  const int base = count == 3 ? xs : ps;
  const Slot& p_slot = slots_[static_cast<size_t>(ps)];
  int x = 0, d = 0;
  if (count == 3 && op == 0x82 && p_slot.kind == kConstant && p_slot.value == -1) {
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(ResultRegister(base, 1u << x, true, &d));
    COMPILER_TRY(emitter_.Op(kMvn, d, 0, ShiftedByConstant(x, shift, k)));
  } else {
    int p = 0;
    COMPILER_TRY(Register(ps, &p));
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(ResultRegister(base, 1u << p | 1u << x, true, &d));
    Opcode arith = op == 0x60 ? kAdd : op == 0x7E ? kAnd : op == 0x80 ? kOrr : op == 0x82 ? kEor
                 : count == 3 ? kRsb : kSub;
    COMPILER_TRY(emitter_.Op(arith, d, p, ShiftedByConstant(x, shift, k)));
  }
  depth_ = base;
  PushIntResult(d);
  return Status::Ok();
}

// iload x; push c; irem; T; iload x; push c; idiv (FindFusedGroups: no branch enters it, T
// does not store x): the remainder leaves its quotient in a scratch register that T may not
// take, and the division is that register (`s += x % 10; x /= 10;` multiplies once).
Status Translator::RemainderThenQuotient(const loader::BytecodeInstruction* group, size_t count) {
  COMPILER_TRY(PlainInstructions(group, 0, 2));
  start_pc_ = group[2].pc;
  pc_ = group[2].next();
  temp_registers_ = 0;
  depth_before_ = depth_;
  int x = 0, q = 0;
  COMPILER_TRY(Register(depth_ - 2, &x));
  COMPILER_TRY(DivideByConstant(0x70, depth_ - 2, x, static_cast<uint32_t>(slots_[static_cast<size_t>(depth_ - 1)].value), &q));
  const uint32_t reserved = reserved_scratch_;
  reserved_scratch_ |= 1u << q;
  Status between = PlainInstructions(group, 3, std::max<size_t>(count, 6) - 3);
  reserved_scratch_ = reserved;
  COMPILER_TRY(between);
  start_pc_ = group[count - 1].pc;
  pc_ = group[count - 1].next();
  PushScratch(q, kSlotInt);
  return Status::Ok();
}

// The backward branch of a loop, its yield check folded in: one conditional branch on the hot
// path instead of a conditional call and a branch.
//   check: LDR ip, [rF]          (rF: the plan's flag register; else LDR ip, =word; LDR ip, [ip])
//          <ip op>; CMP<gate> x, y; B<cond> target     (taken: no request, the condition holds)
//          <test ip>; BEQ exit                          (no request: the condition failed)
//          BL yield; [LDR lr, =word]; B check               (the load where rF is lr)
//   exit:
// The request word is 0 or 1. The ip op sets the flags so that the gate lets the compare run
// when the word is 0, and leaves flags under which cond fails when it is 1 (for each cond one
// of three forms does). A goto is CMP ip, #0; BEQ target; BL yield; B target.
Status Translator::LoopBranch(int comparison, uint32_t target) {
  const int operands = depth_;
  COMPILER_TRY(Canonicalise(0, operands));
  int x = kNoRegister, y = kNoRegister;
  bool y_constant = false;
  uint32_t c = 0;
  if (operands > 0) {
    const Slot& first = slots_[0];
    y_constant = operands == 1 || slots_[1].kind == kConstant;
    c = operands == 1 ? 0 : static_cast<uint32_t>(slots_[1].value);
    if (operands == 2 && !y_constant && first.kind == kConstant) {
      static constexpr int kMirror[] = {0, 1, 4, 5, 2, 3};
      comparison = kMirror[comparison];
      c = static_cast<uint32_t>(first.value);
      COMPILER_TRY(Register(1, &x));
      y_constant = true;
    } else {
      COMPILER_TRY(Register(0, &x));
      if (!y_constant) COMPILER_TRY(Register(1, &y));
    }
    // The operands must outlive the yield call (r0-r3 and the homes do) and leave ip free.
    auto low_free = [&]() {
      for (int r : {r0, r1, r2, r3}) {
        if (r != x && r != y) return r;
      }
      return static_cast<int>(r0);
    };
    if (x == ip || x == lr) {
      int to = low_free();
      COMPILER_TRY(emitter_.Move(to, x));
      x = to;
    }
    if (!y_constant && (y == ip || y == lr)) {
      int to = low_free();
      COMPILER_TRY(emitter_.Move(to, y));
      y = to;
    }
    if (y_constant && !IsImmediate(c) && !IsImmediate(0u - c)) {
      y = ConstantRegister(c);  // a home: it outlives the yield call too
      if (y == kNoRegister) {
        y = low_free();
        COMPILER_TRY(emitter_.LoadConstant(y, c));
      }
      y_constant = false;
    }
  }
  // ip op, gate and the test of ip on the way out, by condition (goto: the first form).
  enum Form { kFlagZero, kFlagMinusOne, kFlagNegated };
  Form form = kFlagZero;
  if (comparison == 1 || comparison == 4) form = kFlagMinusOne;  // NE, GT
  if (comparison == 3) form = kFlagNegated;                      // GE
  COMPILER_TRY(emitter_.EnsureRoom(40));
  const uint32_t check = emitter_.position();
  if (plan_.flag_register >= 0) {
    COMPILER_TRY(emitter_.Emit(Transfer(kAl, kLdr, plan_.flag_register, ip, 0, true)));
  } else {
    COMPILER_TRY(emitter_.LoadLiteral(ip, routines_.emitter.reschedule_word, LiteralKind::kDataAddress));
    COMPILER_TRY(emitter_.Emit(Transfer(kAl, kLdr, ip, ip, 0, true)));
  }
  Condition gate = kEq;
  switch (form) {
    case kFlagZero:  // ip = word: 0 gives EQ
      COMPILER_TRY(emitter_.OpImmediate(kCmp, 0, ip, 0));
      break;
    case kFlagMinusOne:  // ip = word - 1: -1 (borrow) gives LO, 0 fails NE and GT
      COMPILER_TRY(emitter_.OpImmediate(WithFlags(kSub), ip, ip, 1));
      gate = kLo;
      break;
    case kFlagNegated:  // ip = -word: 0 gives EQ, -1 fails GE
      COMPILER_TRY(emitter_.OpImmediate(WithFlags(kRsb), ip, ip, 0));
      break;
  }
  Condition cond = kEq;
  if (operands > 0) {
    cond = kByComparison[comparison];
    if (!y_constant) {
      COMPILER_TRY(emitter_.Op(kCmp, 0, x, RegisterOperand(y), gate));
    } else if (IsImmediate(c)) {
      COMPILER_TRY(emitter_.OpImmediate(kCmp, 0, x, c, gate));
    } else {
      COMPILER_TRY(emitter_.OpImmediate(kCmn, 0, x, 0u - c, gate));
    }
  }
  COMPILER_TRY(BranchToFrame(cond, target));
  uint32_t exit = 0;
  if (operands > 0) {
    if (form == kFlagMinusOne) {
      COMPILER_TRY(emitter_.OpImmediate(kCmn, 0, ip, 1));
    } else {
      COMPILER_TRY(emitter_.OpImmediate(kCmp, 0, ip, 0));
    }
    COMPILER_TRY(emitter_.Branch(kEq, false, 0, &exit));
  }
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, depth_));
  COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.emitter.yield));
  COMPILER_TRY(ReloadFlagRegister());
  depth_ = 0;
  depth_before_ = 0;
  if (operands == 0) {
    COMPILER_TRY(BranchToFrame(kAl, target));
    return emitter_.FlushPoolAfterJump();
  }
  uint32_t ignored = 0;
  COMPILER_TRY(emitter_.Branch(kAl, false, check, &ignored));
  uint32_t bound = 0;
  COMPILER_TRY(emitter_.BindHere(exit, &bound));
  ForgetFieldFacts();  // another thread may have run
  return Status::Ok();
}

bool Translator::UncheckedBackEdge(uint32_t pc) const {
  return std::binary_search(unchecked_back_edges_.begin(), unchecked_back_edges_.end(), pc);
}

Status Translator::BackwardYieldCheck() {
  // The scheduler's yield keeps r0-r3 only.
  for (int i = 0; i < depth_; ++i) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.kind == kInScratch && (s.value == ip || s.value == lr)) COMPILER_TRY(Spill(i));
  }
  COMPILER_TRY(emitter_.YieldCheck(depth_, plan_.flag_register));
  COMPILER_TRY(ReloadFlagRegister());  // the check loaded the word into lr
  ForgetFieldFacts();  // another thread may have run
  return Status::Ok();
}

// A switch with a target at or before itself closes a loop (javac and ecj make none; other
// class-file tools can): it checks for a yield like any backward branch, its key still stacked.
Status Translator::SwitchYieldCheck(const loader::SwitchTable& table) {
  bool backward = table.default_offset() <= 0;
  for (uint32_t i = 0; i < table.count() && !backward; ++i) backward = table.offset(i) <= 0;
  return backward ? BackwardYieldCheck() : Status::Ok();
}

Status Translator::TableSwitch(const loader::SwitchTable& table) {
  COMPILER_TRY(SwitchYieldCheck(table));
  uint32_t default_pc = static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + table.default_offset());
  int32_t low = table.low();
  uint32_t count = table.count();
  COMPILER_TRY(Canonicalise(depth_ - 1, 1));
  int key = 0;
  COMPILER_TRY(Register(depth_ - 1, &key));
  --depth_;
  int t = key;
  // The index goes to a register of its own when it is moved or counted down (the key may be a
  // local's register).
  if (low != 0 || count > kJumpTableRun) {
    t = key == r2 ? r3 : r2;
    if (t == key || (HeldRegisters(depth_) & (1u << t))) {
      if (lr_flag_) return Status::Error(kLrTaken);
      t = lr;
    }
    COMPILER_TRY(emitter_.AddConstant(t, key, 0u - static_cast<uint32_t>(low)));
  }
  std::vector<int> targets;
  for (uint32_t i = 0; i < count; ++i) targets.push_back(table.offset(i));
  return JumpTable(t, count - 1, targets, default_pc);
}

// t holds an index into the table of `range + 1` targets (offsets from the switch's pc). A table
// is laid out in runs of at most kJumpTableRun branch words, each inside one piece of code (a
// piece never crosses a code page); t counts down by a run between runs, so it must be a
// register of its own when there is more than one.
Status Translator::JumpTable(int t, uint32_t range, const std::vector<int>& targets, uint32_t default_pc) {
  const uint64_t count = uint64_t{range} + 1;
  for (uint64_t first = 0; first < count; first += kJumpTableRun) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kJumpTableRun, count - first));
    const bool last = first + n == count;
    // The bound before the room is made: a bound that is no immediate comes from the literal
    // pool, which must not be placed inside the run (its words are found by position).
    COMPILER_TRY(emitter_.CompareConstant(t, n - 1, kNoRegister));
    COMPILER_TRY(emitter_.EnsureRoom(4 * n + 16));
    COMPILER_TRY(emitter_.Emit(Word(kLs, kAdd, pc, pc, ShiftedByConstant(t, kLsl, 2))));
    if (last) {
      COMPILER_TRY(BranchToFrame(kAl, default_pc));
    } else {
      uint32_t next_run = emitter_.position() + 4 + 4 * n, ignored = 0;
      COMPILER_TRY(emitter_.Branch(kAl, false, next_run, &ignored));
    }
    for (uint64_t i = first; i < first + n; ++i) {
      COMPILER_TRY(BranchToFrame(kAl, static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + targets[i])));
    }
    if (!last) COMPILER_TRY(emitter_.OpImmediate(kSub, t, t, kJumpTableRun));
  }
  return emitter_.FlushPoolAfterJump();
}

Status Translator::LookupSwitch(const loader::SwitchTable& table) {
  COMPILER_TRY(SwitchYieldCheck(table));
  switch_default_ = static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + table.default_offset());
  int32_t n = static_cast<int32_t>(table.count());
  switch_keys_.clear();
  switch_offsets_.clear();
  for (uint32_t i = 0; i < table.count(); ++i) {
    switch_keys_.push_back(table.key(i));
    switch_offsets_.push_back(table.offset(i));
  }
  COMPILER_TRY(Canonicalise(depth_ - 1, 1));
  int key = 0;
  COMPILER_TRY(Register(depth_ - 1, &key));
  --depth_;
  // The running value is consumed by subtractions: it must be a register of its own.
  int r = key;
  if (key != r2 && key != r3 && key != lr) {
    uint32_t held = HeldRegisters(depth_);
    r = !(held & (1u << r2)) ? r2 : !(held & (1u << r3)) ? r3 : lr;
    if (r == lr && lr_flag_) return Status::Error(kLrTaken);
    COMPILER_TRY(emitter_.Move(r, key));
  }
  temp_registers_ |= 1u << r;
  if (n == 0) {
    COMPILER_TRY(BranchToFrame(kAl, switch_default_));
    return emitter_.FlushPoolAfterJump();
  }
  return PlaceLookup(0, n, 0, r);
}

// Places keys [first, first + count) with the running value r = key - previous; every placement
// ends with the branch to the default.
Status Translator::PlaceLookup(int first, int count, int32_t previous, int r) {
  const std::vector<int32_t>& keys = switch_keys_;
  int last = first + count - 1;
  auto target_of = [&](int i) {
    return static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + switch_offsets_[static_cast<size_t>(i)]);
  };
  // r := key - keys[i], flags as the comparison of key with keys[i].
  auto subtract = [&](int i) -> Status {
    uint32_t diff = static_cast<uint32_t>(keys[static_cast<size_t>(i)]) - static_cast<uint32_t>(previous);
    previous = keys[static_cast<size_t>(i)];
    COMPILER_TRY(emitter_.EnsureRoom(16));
    if (IsImmediate(diff)) return emitter_.OpImmediate(WithFlags(kSub), r, r, diff);
    if (IsImmediate(0u - diff)) return emitter_.OpImmediate(WithFlags(kAdd), r, r, 0u - diff);
    COMPILER_TRY(emitter_.LoadConstant(ip, diff));
    return emitter_.Op(WithFlags(kSub), r, r, RegisterOperand(ip));
  };
  auto compare = [&](int i) -> Status {
    COMPILER_TRY(subtract(i));
    return BranchToFrame(kEq, target_of(i));
  };
  int64_t span = int64_t{keys[static_cast<size_t>(last)]} - keys[static_cast<size_t>(first)];
  bool overflows = span >= 0x7FFFFFFF;
  if (count < 5 || overflows) {
    for (int i = first; i <= last; ++i) COMPILER_TRY(compare(i));
    COMPILER_TRY(BranchToFrame(kAl, switch_default_));
    return emitter_.FlushPoolAfterJump();
  }
  if (span == count - 1) {
    COMPILER_TRY(subtract(first));
    std::vector<int> targets(switch_offsets_.begin() + first, switch_offsets_.begin() + last + 1);
    return JumpTable(r, static_cast<uint32_t>(count - 1), targets, switch_default_);
  }
  // A split key: from the middle towards the end of its run of neighbouring values.
  int i = (first + last) / 2;
  bool run_to_end = int64_t{keys[static_cast<size_t>(last)]} - keys[static_cast<size_t>(i)] == last - i;
  int step = run_to_end ? -1 : 1;
  while (i + step >= first && i + step <= last &&
         int64_t{keys[static_cast<size_t>(i + step)]} == int64_t{keys[static_cast<size_t>(i)]} + step) {
    i += step;
  }
  COMPILER_TRY(compare(i));
  int32_t split = keys[static_cast<size_t>(i)];
  if (i == first) return PlaceLookup(first + 1, count - 1, split, r);
  if (i == last) return PlaceLookup(first, count - 1, split, r);
  // A page flush while the lower half is placed may settle the label: it is open till bound.
  uint32_t above = 0;
  COMPILER_TRY(emitter_.Branch(kGt, false, above, &above));
  open_labels_.push_back(&above);
  Status lower = PlaceLookup(first, i - first, split, r);
  uint32_t bound = 0;
  if (lower.ok()) lower = BindLabel(&above, &bound);
  open_labels_.pop_back();
  COMPILER_TRY(lower);
  return PlaceLookup(i + 1, last - i, split, r);
}

// --- returns

Status Translator::ReturnValue(int op) {
  int type = op == 0xB1 ? 0 : kFamilyType[op - 0xAC];
  int words = type == 0 ? 0 : IsWide(type) ? 2 : 1;
  int base = depth_ - words;
  RegisterMoves moves;
  int first = plan_.sync ? r5 : r0;
  for (int w = 0; w < words; ++w) moves.Add(first + w, base + w);
  COMPILER_TRY(MoveSlotsTo(moves, 0));
  depth_ = base;
  if (pc_ >= code_->size()) return Status::Ok();
  COMPILER_TRY(emitter_.Branch(kAl, false, return_chain_, &return_chain_));
  return emitter_.FlushPoolAfterJump();
}

}  // namespace mivo::compiler

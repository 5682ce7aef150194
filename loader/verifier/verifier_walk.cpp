// The verifier's walk over a method and the typing rule of each instruction.
#include <algorithm>

#include "loader/bytecode/bytecode_decoder.h"
#include "loader/bytecode/bytecodes.h"
#include "loader/verifier/verifier.h"

namespace mivo::loader {

namespace {

constexpr uint32_t kProtectedAccess = 0x4;

// The class operand of the `new` at pc, or false when pc holds no `new`. *in: scratch the
// decoder fills.
bool NewAt(const uint8_t* code, uint32_t length, uint32_t pc, BytecodeInstruction* in, uint32_t* class_index) {
  if (BytecodeDecoder(code, length).DecodeAt(pc, in) != DecodeError::kNone || in->opcode != kOp_new) return false;
  *class_index = in->index;
  return true;
}

// How the walk types an opcode, derived once from the instruction table so that the common
// instructions are typed without a branch per opcode.
enum RuleKind : uint8_t {
  kRuleByHand,  // the switch of Execute (the stack effect is "" in bytecodes.def)
  kRuleTyped,   // a fixed stack effect, and a branch check for the branches
  kRuleLoad,    // xload, xload_<n>: type is the local's expected type
  kRuleStore,   // xstore, xstore_<n>
};

// A fixed "pops>pushes" effect: the letters of bytecodes.def, the pops in popping order (top
// first). The letters index Verifier::effect_types_.
struct InstructionRule {
  RuleKind kind = kRuleByHand;
  VerificationType type = kVtTop;  // loads and stores
  uint8_t pop_count = 0, push_count = 0;
  char pops[3] = {}, pushes[1] = {};
};

constexpr VerificationType LocalTypeOf(uint32_t kind) {  // i, l, f, d, a in opcode order
  constexpr VerificationType kTypes[] = {kVtInt, kVtLong, kVtFloat, kVtDouble, kVtAnyReference};
  return kTypes[kind];
}

constexpr InstructionRule RuleOf(uint32_t op, const char* stack) {
  InstructionRule rule;
  if (op >= kOp_iload && op <= kOp_aload) return {kRuleLoad, LocalTypeOf(op - kOp_iload)};
  if (op >= kOp_iload_0 && op <= kOp_aload_3) return {kRuleLoad, LocalTypeOf((op - kOp_iload_0) / 4)};
  if (op >= kOp_istore && op <= kOp_astore) return {kRuleStore, LocalTypeOf(op - kOp_istore)};
  if (op >= kOp_istore_0 && op <= kOp_astore_3) return {kRuleStore, LocalTypeOf((op - kOp_istore_0) / 4)};
  if (*stack == 0) return rule;
  const char* arrow = stack;
  while (*arrow != '>') arrow++;
  for (const char* p = arrow; p-- > stack;) rule.pops[rule.pop_count++] = *p;
  for (const char* p = arrow + 1; *p; p++) rule.pushes[rule.push_count++] = *p;
  // instanceof checks its constant before its fixed effect: the switch rules it.
  if (op != kOp_instanceof) rule.kind = kRuleTyped;
  return rule;
}

struct RuleTable {
  InstructionRule rows[256];
  constexpr RuleTable() : rows() {
#define BYTECODE(code, name, length, operands, stack, flags, family, effects) rows[code] = RuleOf(code, stack);
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};

constexpr RuleTable kRules;

}  // namespace

// Applies the fixed "pops>pushes" effect of op (instanceof's too).
inline Status Verifier::ExecuteTyped(uint8_t op) {
  const InstructionRule& rule = kRules.rows[op];
  for (uint32_t k = 0; k < rule.pop_count; k++) LOADER_TRY(PopWide(effect_types_[uint8_t(rule.pops[k])]));
  for (uint32_t k = 0; k < rule.push_count; k++) LOADER_TRY(PushWide(effect_types_[uint8_t(rule.pushes[k])]));
  return Status::Ok();
}

// xload: the local (a long or double: both words) must hold expected; its type is pushed.
inline Status Verifier::Load(VerificationType expected, uint32_t i) {
  LOADER_TRY(GetLocal(i, expected));
  if (IsFirstWordOfPair(expected)) LOADER_TRY(GetLocal(i + 1, SecondWordOf(expected)));
  // Only a reference load pushes a type other than the expected one: the local's own.
  return PushWide(expected == kVtAnyReference ? locals_[i] : expected);
}

// xstore: the popped value's type goes into the local (a long or double: both words).
inline Status Verifier::Store(VerificationType expected, uint32_t i) {
  if (IsFirstWordOfPair(expected)) {
    LOADER_TRY(PopWide(expected));
    LOADER_TRY(SetLocal(i + 1, SecondWordOf(expected)));
    return SetLocal(i, expected);
  }
  VerificationType t = kVtTop;  // set by Pop before any use; the compiler cannot see it
  LOADER_TRY(Pop(expected, &t));
  return SetLocal(i, t);
}

// Types one decoded instruction. The decode error is judged where the checks of the instruction
// put it: an unknown or refused opcode first, a switch's table after its key is popped. Inline in
// the walk's loop: the loads, stores and fixed effects (most instructions) are typed there, the
// rest by ExecuteByHand.
inline Status Verifier::Execute(const BytecodeInstruction& in, DecodeError error, bool* ends_flow) {
  uint8_t op = in.opcode;
  const BytecodeInfo& info = kBytecodes[op];
  *ends_flow = false;
  if (error == DecodeError::kUnknownOpcode || (info.flags & kBcRefused)) return Fail(26);
  *ends_flow = info.flags & kBcEndsFlow;
  if (op == kOp_tableswitch || op == kOp_lookupswitch) return Switch(in, error);
  if (error == DecodeError::kTruncated) return Fail(41);
  if (error != DecodeError::kNone) return Fail(26);  // a bad wide
  const InstructionRule& rule = kRules.rows[op];
  if (rule.kind == kRuleLoad) return Load(rule.type, in.local);
  if (rule.kind == kRuleStore) return Store(rule.type, in.local);
  if (rule.kind == kRuleByHand) {
    // Field accesses and calls, the most frequent of them, go straight to their rules.
    if (op >= kOp_getstatic && op <= kOp_putfield) return FieldAccess(op, in.index);
    if (op >= kOp_invokevirtual && op <= kOp_invokeinterface) return Invoke(in);
    return ExecuteByHand(in);
  }
  LOADER_TRY(ExecuteTyped(op));
  if (info.flags & kBcBranch) return CheckBranch(in.pc, int64_t(in.pc) + in.branch);
  return Status::Ok();
}

// The instructions whose typing depends on their operands or the state (field accesses and calls:
// Execute calls their rules directly).
Status Verifier::ExecuteByHand(const BytecodeInstruction& in) {
  uint8_t op = in.opcode;
  uint32_t pc = in.pc;
  uint32_t u = in.index;  // the constant-pool operand
  VerificationType a, b, c, d;
  int32_t index;
  switch (op) {
    case kOp_ldc:
    case kOp_ldc_w:
    case kOp_ldc2_w: {
      if (u >= pool_->count()) return Fail(120);
      uint8_t tag = pool_->tag(u);
      if (op == kOp_ldc2_w) {
        if (tag == kConstantLong) return PushWide(kVtLong);
        if (tag == kConstantDouble) return PushWide(kVtDouble);
        return Fail(14);
      }
      if (tag == kConstantInteger) return Push(kVtInt);
      if (tag == kConstantFloat) return Push(kVtFloat);
      if (tag == kConstantString) return Push(string_);
      return Fail(14);
    }
    case kOp_aaload:
      LOADER_TRY(Pop(kVtInt));
      LOADER_TRY(Pop(object_, &a));
      if (!IsAssignable(a, object_array_)) return Fail(16);
      return Push(ComponentType(a));
    case kOp_baload:
    case kOp_bastore:
      if (op == kOp_bastore) LOADER_TRY(Pop(kVtInt));
      LOADER_TRY(Pop(kVtInt));
      LOADER_TRY(Pop(object_, &a));
      if (a != kVtNull && a != primitive_arrays_[kTypeByte] && a != primitive_arrays_[kTypeBoolean]) {
        return Fail(op == kOp_baload ? 15 : 17);
      }
      return op == kOp_baload ? Push(kVtInt) : Status::Ok();
    case kOp_aastore: {
      // The array is popped as any object so that a non-array reports 18, not 4.
      LOADER_TRY(Pop(object_, &b));
      LOADER_TRY(Pop(kVtInt));
      LOADER_TRY(Pop(object_, &a));
      if (!IsAssignable(a, object_array_)) return Fail(18);
      VerificationType component = ComponentType(a);
      if ((IsArrayType(b) || IsArrayType(component)) && !IsAssignable(b, component)) return Fail(18);
      return Status::Ok();
    }
    case kOp_pop: return PopCategory1(&a);
    case kOp_pop2: LOADER_TRY(PopPairTop(&a)); return PopPairBottom(&b);
    case kOp_dup:
      LOADER_TRY(PopCategory1(&a));
      LOADER_TRY(Push(a));
      return Push(a);
    case kOp_dup_x1:
      LOADER_TRY(PopCategory1(&a));
      LOADER_TRY(PopCategory1(&b));
      for (VerificationType t : {a, b, a}) LOADER_TRY(Push(t));
      return Status::Ok();
    case kOp_dup_x2:
      LOADER_TRY(PopCategory1(&a));
      LOADER_TRY(PopPairTop(&b));
      LOADER_TRY(PopPairBottom(&c));
      for (VerificationType t : {a, c, b, a}) LOADER_TRY(Push(t));
      return Status::Ok();
    case kOp_dup2:
      LOADER_TRY(PopPairTop(&b));
      LOADER_TRY(PopPairBottom(&a));
      for (VerificationType t : {a, b, a, b}) LOADER_TRY(Push(t));
      return Status::Ok();
    case kOp_dup2_x1:
      LOADER_TRY(PopPairTop(&b));
      LOADER_TRY(PopPairBottom(&a));
      LOADER_TRY(PopCategory1(&c));
      for (VerificationType t : {a, b, c, a, b}) LOADER_TRY(Push(t));
      return Status::Ok();
    case kOp_dup2_x2:
      LOADER_TRY(PopPairTop(&b));
      LOADER_TRY(PopPairBottom(&a));
      LOADER_TRY(PopPairTop(&d));
      LOADER_TRY(PopPairBottom(&c));
      for (VerificationType t : {a, b, c, d, a, b}) LOADER_TRY(Push(t));
      return Status::Ok();
    case kOp_swap:
      LOADER_TRY(PopCategory1(&a));
      LOADER_TRY(PopCategory1(&b));
      LOADER_TRY(Push(a));
      return Push(b);
    case kOp_iinc:
      LOADER_TRY(GetLocal(in.local, kVtInt));
      return SetLocal(in.local, kVtInt);
    case kOp_ireturn: return CheckReturnValue(kVtInt);
    case kOp_freturn: return CheckReturnValue(kVtFloat);
    case kOp_lreturn:
    case kOp_dreturn: {
      VerificationType first = op == kOp_lreturn ? kVtLong : kVtDouble;
      LOADER_TRY(Pop(SecondWordOf(first)));
      return CheckReturnValue(first);
    }
    case kOp_areturn: return CheckReturnValue(object_);
    case kOp_return:
      if (return_type_ != kVtTop) return Fail(31);
      if (method_->name == init_name_ && this_uninitialized_) return Fail(32);
      return Status::Ok();
    case kOp_new:
      LOADER_TRY(CheckClassConstant(u));
      LOADER_TRY(ResolveClassConstant(u, &index));
      if (index != kNoClass && HasDimensions(index, 1)) return Fail(11);
      new_bitmap_[pc >> 5] |= 1u << (pc & 31);
      new_pcs_.push_back(pc);
      return Push(UninitializedNew(pc));
    case kOp_newarray:
      if (in.element_type < kTypeBoolean || in.element_type > kTypeLong) return Fail(26);
      LOADER_TRY(Pop(kVtInt));
      return Push(primitive_arrays_[in.element_type]);
    case kOp_anewarray:
      LOADER_TRY(CheckClassConstant(u));
      LOADER_TRY(ResolveClassConstant(u, &index));
      LOADER_TRY(Pop(kVtInt));
      return Push(ArrayTypeOf(index));
    case kOp_arraylength:
      LOADER_TRY(Pop(object_, &a));
      if (a != kVtNull && !IsArrayType(a)) return Fail(27);
      return Push(kVtInt);
    case kOp_checkcast:
      LOADER_TRY(CheckClassConstant(u));
      LOADER_TRY(ResolveClassConstant(u, &index));
      LOADER_TRY(Pop(object_));
      return Push(TypeOf(index));
    case kOp_instanceof:
      LOADER_TRY(CheckClassConstant(u));
      return ExecuteTyped(op);
    case kOp_multianewarray: {
      LOADER_TRY(CheckClassConstant(u));
      LOADER_TRY(ResolveClassConstant(u, &index));
      // The dimensions are counted in the constant's name, which the array class is made from:
      // an array of a missing class has them too. Such a class is the null type here, as
      // everywhere; the instruction throws NoClassDefFoundError if it runs, and the rest of the
      // class still runs.
      std::string_view name = pool_->ClassName(u);
      uint32_t named = 0;
      while (named < name.size() && name[named] == '[') named++;
      if (in.dimensions == 0 || in.dimensions > named) return Fail(28);
      for (uint32_t k = 0; k < in.dimensions; k++) LOADER_TRY(Pop(kVtInt));
      return Push(TypeOf(index));
    }
    default:
      break;
  }
  // Every opcode is ruled above: the refused ones before the rules, the rest by kRules or the
  // switch.
  return Fail(26);
}

Status Verifier::VerifyMethod() {
  // Caught types first: each must be a Throwable (a class that does not resolve passes).
  handler_types_.clear();
  for (const ExceptionHandler& h : method_->handlers) {
    VerificationType t = throwable_;
    if (h.catch_type != 0) {
      int32_t index;
      LOADER_TRY(CheckClassConstant(h.catch_type));
      LOADER_TRY(ResolveClassConstant(h.catch_type, &index));
      t = TypeOf(index);
      if (!IsAssignable(t, throwable_)) return Fail(12);
    }
    handler_types_.push_back(t);
  }

  const uint16_t* frame_pcs = map_->data() + 1;
  // Where the frame pcs ascend (as compilers write them) the cursor finds each instruction's
  // frame. Where they do not, FindFrame's search decides, as for a branch target: the frames it
  // misses in an unordered directory decide which error the method fails with.
  bool frames_ascend = std::is_sorted(frame_pcs, frame_pcs + frame_count_);
  uint32_t cursor = 0;
  BytecodeDecoder decoder(code_, code_length_);
  BytecodeInstruction& in = instruction_;
  bool ends_flow = false;
  while (!decoder.done()) {
    uint32_t pc = decoder.pc();
    uint32_t f = cursor < frame_count_ ? frame_pcs[cursor] : 0x10000;
    int32_t frame = -1;
    if (f == pc) {
      frame = int32_t(cursor++);
    } else if (f < pc) {
      return Fail(33);  // a frame that lies inside an instruction, or out of order
    }
    if (!frames_ascend) frame = FindFrame(pc);
    // Without a frame there is nothing to match, unless the flow cannot reach here.
    if (frame >= 0 || ends_flow) {
      LOADER_TRY(MatchFrameAt(frame, ends_flow ? (kLoad | kMustExist) : (kCheck | kLoad), 10));
    }
    if (!method_->handlers.empty()) LOADER_TRY(CheckHandlers(pc));
    DecodeError error = decoder.Next(&in);
    LOADER_TRY(Execute(in, error, &ends_flow));
    uint32_t next = in.next();
    if (!method_->handlers.empty() && next - pc > 1) {
      for (const ExceptionHandler& h : method_->handlers) {
        if ((h.start_pc > pc && h.start_pc < next) || (h.end_pc > pc && h.end_pc < next)) {
          return Fail(43);
        }
      }
    }
  }
  if (cursor < frame_count_) return Fail(33);
  if (!ends_flow) return Fail(34);
  return Status::Ok();
}

// tableswitch and lookupswitch. The key is popped before the table is judged: a table the
// decoder refused (high below low or a negative pair count: 13; reaching past the code: 41)
// fails after a bad key. Then the lookupswitch keys must ascend (13), and every target must be
// a frame (8).
Status Verifier::Switch(const BytecodeInstruction& in, DecodeError error) {
  LOADER_TRY(Pop(kVtInt));
  if (error == DecodeError::kBadSwitch) return Fail(13);
  if (error != DecodeError::kNone) return Fail(41);
  const SwitchTable& t = in.table;
  if (t.is_lookup()) {
    for (uint32_t j = 1; j < t.count(); j++) {
      if (t.key(j) <= t.key(j - 1)) return Fail(13);
    }
  }
  LOADER_TRY(CheckBranch(in.pc, int64_t(in.pc) + t.default_offset()));
  for (uint32_t j = 0; j < t.count(); j++) LOADER_TRY(CheckBranch(in.pc, int64_t(in.pc) + t.offset(j)));
  return Status::Ok();
}

// A field or method that does not link (absent from this device's class, or not accessible)
// fails only the instruction, when it runs: the translator binds it to throw the linkage error,
// and the verifier checks the receiver against the named class. Only running out of memory
// stops the verification.
inline Status Verifier::MemberFailure(const Status& found) {
  if (found.kind() == ErrorKind::kOutOfMemoryError || found.kind() == ErrorKind::kCompilerOutOfMemory) return found;
  return Status::Ok();
}

// The receiver type of getfield, putfield, invokevirtual and invokespecial: the current class
// when the member is protected and declared in another package, else the named class.
inline VerificationType Verifier::ProtectedReceiver(const MemberRef& member, ClassId named) {
  if ((member.flags & kProtectedAccess) && !h_->SamePackage(member.declaring_class, class_index_)) {
    return class_type_;
  }
  return TypeOf(named);
}

Status Verifier::FieldAccess(uint8_t op, uint32_t k) {
  LOADER_TRY(CheckTag(k, pool_->tag(k) == kConstantFieldref, 39));
  uint32_t ref = pool_->word(k);
  VerificationType type = TypeOf(int16_t(uint16_t(pool_->word(ref & 0xFFFF))));
  if (op == kOp_getstatic) return PushWide(type);
  if (op == kOp_putstatic) return PopWide(type);
  ClassId cls;
  LOADER_TRY(ResolveClassConstant(ref >> 16, &cls));
  VerificationType object = kVtTop;
  if (op == kOp_putfield) {
    LOADER_TRY(PopWide(type));
    LOADER_TRY(PopCategory1(&object));
    if (object == kVtUninitializedThis) {
      // A constructor may set its own class's fields before it calls the superclass constructor.
      MemberRef field;
      bool own = cls != kNoClass && h_->ResolveField(class_index_, uint16_t(k), false, &field).ok() &&
                 field.declaring_class == class_index_;
      return own ? Status::Ok() : Fail(44);
    }
  }
  VerificationType receiver = TypeOf(cls);
  if (cls != kNoClass) {
    MemberRef field;
    Status found = h_->ResolveField(class_index_, uint16_t(k), false, &field);
    LOADER_TRY(MemberFailure(found));
    if (found.ok()) receiver = ProtectedReceiver(field, cls);
  }
  if (op == kOp_putfield) return IsAssignable(object, receiver) ? Status::Ok() : Fail(4);
  LOADER_TRY(Pop(receiver));
  return PushWide(type);
}

// The arguments of a call, popped by their types; *words: the words they take.
inline Status Verifier::PopArguments(uint16_t signature, uint32_t* words) {
  int32_t ret = kSignatureElementVoid;  // set by Signature whenever it succeeds
  LOADER_TRY(Signature(signature, &elements_, &ret));
  *words = 0;
  for (size_t i = elements_.size(); i-- > 0;) {
    VerificationType t = TypeOf(elements_[i]);
    LOADER_TRY(PopWide(t));
    *words += IsFirstWordOfPair(t) ? 2 : 1;
  }
  returned_ = ret == kSignatureElementVoid ? kVtTop : TypeOf(ret);
  return Status::Ok();
}

inline Status Verifier::PushReturnType() {
  return returned_ == kVtTop ? Status::Ok() : PushWide(returned_);
}

Status Verifier::Invoke(const BytecodeInstruction& in) {
  uint8_t op = in.opcode;
  uint32_t pc = in.pc, k = in.index;
  uint8_t tag = pool_->tag(k);
  LOADER_TRY(CheckTag(k, tag == kConstantMethodref || tag == kConstantInterfaceMethodref, 20));
  method_->flags |= kMethodMakesCalls;
  uint32_t ref = pool_->word(k);
  uint32_t name_and_type = pool_->word(ref & 0xFFFF);
  uint16_t name = uint16_t(name_and_type >> 16);
  uint16_t signature = uint16_t(name_and_type);
  uint32_t words;
  LOADER_TRY(PopArguments(signature, &words));
  bool is_init = name == init_name_;
  if (is_init && op != kOp_invokespecial) return Fail(23);
  if (op != kOp_invokestatic) {
    ClassId cls;
    LOADER_TRY(ResolveClassConstant(ref >> 16, &cls));
    if (is_init) {
      LOADER_TRY(ConstructorCall(pc, cls));
    } else {
      if (op == kOp_invokespecial && cls != class_index_) {
        ClassId super = cls == kNoClass ? kNoClass : h_->SuperClass(class_index_);
        while (super != kNoClass && super != cls) super = h_->SuperClass(super);
        if (super == kNoClass) return Fail(37);
      }
      if (op == kOp_invokeinterface) {
        LOADER_TRY(Pop(TypeOf(cls)));
      } else {
        VerificationType receiver = TypeOf(cls);
        if (cls != kNoClass) {
          MemberRef method;
          uint32_t kind = op == kOp_invokespecial ? kInvokeSpecial : kInvokeVirtual;
          Status found = h_->ResolveMethod(class_index_, uint16_t(k), kind, &method);
          LOADER_TRY(MemberFailure(found));
          if (found.ok()) receiver = ProtectedReceiver(method, cls);
        }
        LOADER_TRY(Pop(receiver));
      }
    }
  }
  LOADER_TRY(PushReturnType());
  if (op == kOp_invokeinterface) {
    if (in.count != words + 1) return Fail(36);
    if (in.zero != 0) return Fail(35);
  }
  return Status::Ok();
}

// invokespecial of "<init>": the receiver becomes an initialised object of its class.
Status Verifier::ConstructorCall(uint32_t pc, int32_t invoked_class) {
  VerificationType object = kVtTop;  // set by PopCategory1 before any use
  LOADER_TRY(PopCategory1(&object));
  if (IsUninitializedNew(object)) {
    uint32_t new_pc = NewPcOf(object);
    uint32_t k;
    if (!NewAt(code_, code_length_, new_pc, &probe_, &k)) return Fail(24);
    int32_t created;
    LOADER_TRY(CheckClassConstant(k));
    LOADER_TRY(ResolveClassConstant(k, &created));
    if (created != invoked_class) return Fail(38);
    ReplaceType(object, TypeOf(created));
    return Status::Ok();
  }
  if (object == kVtUninitializedThis) {
    bool own_or_super = invoked_class == class_index_ ||
                        (invoked_class != kNoClass &&
                         invoked_class == h_->SuperClass(class_index_));
    if (!own_or_super || !this_uninitialized_ || InHandlerRange(pc)) return Fail(38);
    this_uninitialized_ = false;
    ReplaceType(kVtUninitializedThis, class_type_);
    return Status::Ok();
  }
  return Fail(25);
}

inline Status Verifier::CheckReturnValue(VerificationType t) {
  VerificationType value = kVtTop;  // set by Pop before any use
  LOADER_TRY(Pop(t, &value));
  if (return_type_ == kVtTop) return Fail(29);
  return IsAssignable(value, return_type_) ? Status::Ok() : Fail(30);
}

}  // namespace mivo::loader

// The verifier's walk over a method and the typing rule of each instruction.
#include "loader/bytecode/bytecodes.h"
#include "loader/verifier/verifier.h"

namespace mivo::loader {

namespace {

constexpr uint32_t kProtectedAccess = 0x4;

// Bytes of an operand kind of the instruction table.
uint32_t OperandBytes(char kind) {
  switch (kind) {
    case 's': case 'C': case 'J': return 2;
    case 'W': return 4;
    default: return 1;
  }
}

bool HoldsNew(const uint8_t* code, uint32_t length, uint32_t pc) {
  return pc + 2 < length && code[pc] == kOp_new;
}

}  // namespace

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
  uint32_t cursor = 0;
  uint32_t pc = 0;
  bool ends_flow = false;
  while (pc < code_length_) {
    uint32_t f = cursor < frame_count_ ? frame_pcs[cursor] : 0x10000;
    if (f == pc) {
      cursor++;
    } else if (f < pc) {
      return Fail(33);  // a frame that lies inside an instruction, or out of order
    }
    LOADER_TRY(MatchFrame(pc, ends_flow ? (kLoad | kMustExist) : (kCheck | kLoad), 10));
    LOADER_TRY(CheckHandlers(pc));
    uint32_t next;
    LOADER_TRY(Execute(pc, &next, &ends_flow));
    if (!method_->handlers.empty() && next - pc > 1) {
      for (const ExceptionHandler& h : method_->handlers) {
        if ((h.start_pc > pc && h.start_pc < next) || (h.end_pc > pc && h.end_pc < next)) {
          return Fail(43);
        }
      }
    }
    pc = next;
  }
  if (cursor < frame_count_) return Fail(33);
  if (pc > code_length_) return Fail(41);
  if (!ends_flow) return Fail(34);
  return Status::Ok();
}

Status Verifier::Operand(uint32_t at, uint32_t bytes, uint32_t* out) const {
  if (at + bytes > code_length_) return Fail(41);
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; i++) v = v << 8 | code_[at + i];
  *out = v;
  return Status::Ok();
}

// Applies a fixed "pops>pushes" effect of the instruction table.
Status Verifier::ExecuteTyped(const char* effect) {
  auto type_of = [this](char c) -> VerificationType {
    switch (c) {
      case 'I': return kVtInt;
      case 'J': return kVtLong;
      case 'F': return kVtFloat;
      case 'D': return kVtDouble;
      case 'N': return kVtNull;
      case 'R': return kVtAnyReference;
      case 'O': return object_;
      case 'T': return throwable_;
      case 'i': return primitive_arrays_[kTypeInt];
      case 'j': return primitive_arrays_[kTypeLong];
      case 'f': return primitive_arrays_[kTypeFloat];
      case 'd': return primitive_arrays_[kTypeDouble];
      case 'c': return primitive_arrays_[kTypeChar];
      case 's': return primitive_arrays_[kTypeShort];
      default: return kVtTop;
    }
  };
  const char* arrow = effect;
  while (*arrow != '>') arrow++;
  for (const char* p = arrow; p-- > effect;) LOADER_TRY(PopWide(type_of(*p)));
  for (const char* p = arrow + 1; *p; p++) LOADER_TRY(PushWide(type_of(*p)));
  return Status::Ok();
}

// Loads and stores: op is the wide or short form's base opcode (iload ... astore).
Status Verifier::LoadStore(uint8_t op, uint32_t i) {
  VerificationType t;
  switch (op) {
    case kOp_iload: LOADER_TRY(GetLocal(i, kVtInt)); return Push(kVtInt);
    case kOp_fload: LOADER_TRY(GetLocal(i, kVtFloat)); return Push(kVtFloat);
    case kOp_lload:
    case kOp_dload: {
      VerificationType first = op == kOp_lload ? kVtLong : kVtDouble;
      LOADER_TRY(GetLocal(i, first));
      LOADER_TRY(GetLocal(i + 1, SecondWordOf(first)));
      return PushWide(first);
    }
    case kOp_aload: LOADER_TRY(GetLocal(i, kVtAnyReference, &t)); return Push(t);
    case kOp_istore: LOADER_TRY(Pop(kVtInt)); return SetLocal(i, kVtInt);
    case kOp_fstore: LOADER_TRY(Pop(kVtFloat)); return SetLocal(i, kVtFloat);
    case kOp_lstore:
    case kOp_dstore: {
      VerificationType first = op == kOp_lstore ? kVtLong : kVtDouble;
      LOADER_TRY(PopWide(first));
      LOADER_TRY(SetLocal(i + 1, SecondWordOf(first)));
      return SetLocal(i, first);
    }
    case kOp_astore: LOADER_TRY(Pop(kVtAnyReference, &t)); return SetLocal(i, t);
    default: return Fail(26);
  }
}

Status Verifier::Execute(uint32_t pc, uint32_t* next, bool* ends_flow) {
  uint8_t op = code_[pc];
  const BytecodeInfo& info = kBytecodes[op];
  *ends_flow = false;
  if (op > kLastOpcode || (info.flags & kBcRefused)) return Fail(26);
  *next = pc + info.length;
  if (info.length > 0 && *next > code_length_) return Fail(41);
  uint32_t u = 0;  // the first operand, unsigned
  if (info.operands[0] != 0) LOADER_TRY(Operand(pc + 1, OperandBytes(info.operands[0]), &u));
  *ends_flow = info.flags & kBcEndsFlow;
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
    case kOp_iload: case kOp_lload: case kOp_fload: case kOp_dload: case kOp_aload:
    case kOp_istore: case kOp_lstore: case kOp_fstore: case kOp_dstore: case kOp_astore:
      return LoadStore(op, u);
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
      LOADER_TRY(GetLocal(u, kVtInt));
      return SetLocal(u, kVtInt);
    case kOp_tableswitch:
    case kOp_lookupswitch:
      return Switch(pc, op == kOp_tableswitch, next);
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
    case kOp_getstatic: case kOp_putstatic: case kOp_getfield: case kOp_putfield:
      return FieldAccess(op, u);
    case kOp_invokevirtual: case kOp_invokespecial: case kOp_invokestatic:
    case kOp_invokeinterface:
      return Invoke(op, pc, u);
    case kOp_new:
      LOADER_TRY(CheckClassConstant(u));
      LOADER_TRY(ResolveClassConstant(u, &index));
      if (index != kNoClass && HasDimensions(index, 1)) return Fail(11);
      new_bitmap_[pc >> 5] |= 1u << (pc & 31);
      return Push(UninitializedNew(pc));
    case kOp_newarray:
      if (u < kTypeBoolean || u > kTypeLong) return Fail(26);
      LOADER_TRY(Pop(kVtInt));
      return Push(primitive_arrays_[u]);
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
      return ExecuteTyped(info.stack);
    case kOp_wide: {
      uint32_t wide_op, i;
      LOADER_TRY(Operand(pc + 1, 1, &wide_op));
      LOADER_TRY(Operand(pc + 2, 2, &i));
      *next = pc + 4;
      if (wide_op == kOp_iinc) {
        uint32_t increment;
        LOADER_TRY(Operand(pc + 4, 2, &increment));
        *next = pc + 6;
        LOADER_TRY(GetLocal(i, kVtInt));
        return SetLocal(i, kVtInt);
      }
      return LoadStore(uint8_t(wide_op), i);
    }
    case kOp_multianewarray: {
      uint32_t dimensions;
      LOADER_TRY(CheckClassConstant(u));
      LOADER_TRY(ResolveClassConstant(u, &index));
      LOADER_TRY(Operand(pc + 3, 1, &dimensions));
      if (dimensions == 0 || !HasDimensions(index, dimensions)) return Fail(28);
      for (uint32_t k = 0; k < dimensions; k++) LOADER_TRY(Pop(kVtInt));
      return Push(TypeOf(index));
    }
    default:
      break;
  }
  // Short loads and stores: iload_0 (26) ... astore_3 (78), four per type.
  if (op >= kOp_iload_0 && op <= kOp_aload_3) {
    return LoadStore(uint8_t(kOp_iload + (op - kOp_iload_0) / 4), (op - kOp_iload_0) % 4);
  }
  if (op >= kOp_istore_0 && op <= kOp_astore_3) {
    return LoadStore(uint8_t(kOp_istore + (op - kOp_istore_0) / 4), (op - kOp_istore_0) % 4);
  }
  LOADER_TRY(ExecuteTyped(info.stack));
  if (info.flags & kBcBranch) {
    int32_t offset = op == kOp_goto_w ? int32_t(u) : int16_t(uint16_t(u));
    return CheckBranch(pc, int64_t(pc) + offset);
  }
  return Status::Ok();
}

// tableswitch and lookupswitch. The tables are untrusted: a tableswitch whose high is below its
// low, or a negative pair count, is refused (13) rather than read as an empty or wrapped table,
// and a table that would reach past the code is refused (41) before any entry is read.
Status Verifier::Switch(uint32_t pc, bool table, uint32_t* next) {
  uint32_t p = (pc + 4) & ~3u;
  uint32_t word;
  LOADER_TRY(Pop(kVtInt));
  int64_t entries;
  uint32_t entry_bytes = table ? 4 : 8;
  uint32_t first_entry = table ? p + 12 : p + 8;
  if (table) {
    uint32_t low, high;
    LOADER_TRY(Operand(p + 4, 4, &low));
    LOADER_TRY(Operand(p + 8, 4, &high));
    if (int32_t(high) < int32_t(low)) return Fail(13);
    entries = int64_t(int32_t(high)) - int32_t(low) + 1;
  } else {
    LOADER_TRY(Operand(p + 4, 4, &word));
    if (int32_t(word) < 0) return Fail(13);
    entries = int32_t(word);
  }
  if (first_entry + entries * entry_bytes > code_length_) return Fail(41);
  *next = first_entry + uint32_t(entries) * entry_bytes;
  if (!table) {
    for (int64_t j = 1; j < entries; j++) {
      uint32_t before, key;
      LOADER_TRY(Operand(first_entry + 8 * uint32_t(j - 1), 4, &before));
      LOADER_TRY(Operand(first_entry + 8 * uint32_t(j), 4, &key));
      if (int64_t(int32_t(key)) <= int64_t(int32_t(before))) return Fail(13);
    }
  }
  LOADER_TRY(Operand(p, 4, &word));
  LOADER_TRY(CheckBranch(pc, int64_t(pc) + int32_t(word)));
  uint32_t offset_at = table ? 0 : 4;
  for (int64_t j = 0; j < entries; j++) {
    LOADER_TRY(Operand(first_entry + uint32_t(j) * entry_bytes + offset_at, 4, &word));
    LOADER_TRY(CheckBranch(pc, int64_t(pc) + int32_t(word)));
  }
  return Status::Ok();
}

// The receiver type of getfield, putfield, invokevirtual and invokespecial: the current class
// when the member is protected and declared in another package, else the named class.
VerificationType Verifier::ProtectedReceiver(const MemberRef& member, ClassId named) {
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
    LOADER_TRY(h_->ResolveField(class_index_, uint16_t(k), false, &field));
    receiver = ProtectedReceiver(field, cls);
  }
  if (op == kOp_putfield) return IsAssignable(object, receiver) ? Status::Ok() : Fail(4);
  LOADER_TRY(Pop(receiver));
  return PushWide(type);
}

Status Verifier::Invoke(uint8_t op, uint32_t pc, uint32_t k) {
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
          LOADER_TRY(h_->ResolveMethod(class_index_, uint16_t(k), kind, &method));
          receiver = ProtectedReceiver(method, cls);
        }
        LOADER_TRY(Pop(receiver));
      }
    }
  }
  LOADER_TRY(PushReturnType());
  if (op == kOp_invokeinterface) {
    if (code_[pc + 3] != words + 1) return Fail(36);
    if (code_[pc + 4] != 0) return Fail(35);
  }
  return Status::Ok();
}

// invokespecial of "<init>": the receiver becomes an initialised object of its class.
Status Verifier::ConstructorCall(uint32_t pc, int32_t invoked_class) {
  VerificationType object;
  LOADER_TRY(PopCategory1(&object));
  if (IsUninitializedNew(object)) {
    uint32_t new_pc = NewPcOf(object);
    if (!HoldsNew(code_, code_length_, new_pc)) return Fail(24);
    uint32_t k = uint32_t(code_[new_pc + 1]) << 8 | code_[new_pc + 2];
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

Status Verifier::CheckReturnValue(VerificationType t) {
  VerificationType value;
  LOADER_TRY(Pop(t, &value));
  if (return_type_ == kVtTop) return Fail(29);
  return IsAssignable(value, return_type_) ? Status::Ok() : Fail(30);
}

}  // namespace mivo::loader

// Fields and arrays: field access with its initialisation check, constant fields, array elements
// and length, array initialisers, new, checkcast, instanceof and multianewarray.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

// The fields and arrays family's own steps.
struct FieldArrayFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  Status FieldNotLinked(int op, const LinkFailure& failure);
  void StartFilling(int slot);  // the array initialiser followed from here (filling_)
  // aaload with `astore n` next, n's home a register: *local = n, the copies of n's old value
  // on the stack taken first (else -1).
  Status ElementStoreTarget(int* local);
};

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

// getstatic, putstatic.
bool IsStaticAccess(int op) { return op == kOp_getstatic || op == kOp_putstatic; }
// putstatic, putfield.
bool IsFieldPut(int op) { return op == kOp_putstatic || op == kOp_putfield; }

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
    return FieldArrayFamily(*this).FieldNotLinked(op, failure);
  }
  COMPILER_TRY(resolved);
  return FieldAccessOp(op, field);
}

// A field access that does not link (its class missing or failed, the field not found or not
// accessible): the access takes its operands and throws when it runs, and the rest of the
// method is compiled as usual.
Status FieldArrayFamily::FieldNotLinked(int op, const LinkFailure& failure) {
  const bool is_static = IsStaticAccess(op);
  const bool put = IsFieldPut(op);
  const int type = SlotTypeOfField(failure.field_type);
  const int operands = (is_static ? 0 : 1) + (put ? (IsWide(type) ? 2 : 1) : 0);
  const uint32_t fallback = failure.no_class_def ? t.routines_.emitter.throw_no_class_def : t.routines_.emitter.throw_error;
  return t.ThrowLinkFailure(failure, operands, put ? 0 : type, fallback);
}

// A static initialiser's first work: every static field with a constant value gets it, as
// ldc and putstatic would store it (the class is being initialised: no check).
Status Translator::StoreStaticConstants(const std::vector<StaticConstant>& constants) {
  for (const StaticConstant& c : constants) {
    FieldAccess field = c.field;
    field.init_check = nullptr;
    if (c.value.type == kSlotReference) {
      stack_.Push(kObjectConstant, static_cast<int32_t>(c.value.low), kSlotReference);
    } else {
      stack_.PushConstant(c.value.type, c.value.low);
      if (IsWide(c.value.type)) stack_.PushConstant(HighOf(c.value.type), c.value.high);
    }
    temp_registers_ = 0;
    stack_.ReleasePopped();
    COMPILER_TRY(FieldAccessOp(kOp_putstatic, field));
  }
  temp_registers_ = 0;
  stack_.TruncateTo(0);
  stack_.ReleasePopped();
  return Status::Ok();
}

Status Translator::FieldAccessOp(int op, const FieldAccess& field) {
  const bool is_static = IsStaticAccess(op);
  const bool put = IsFieldPut(op);
  const int type = SlotTypeOfField(field.type);
  const int words = IsWide(type) ? 2 : 1;
  const TransferSize size = TransferOf(field.type, !put);
  if (is_static && field.init_check != nullptr) COMPILER_TRY(InitCheck(field.init_check));
  if (field.constant && is_static) {
    if (put) {
      stack_.Drop(words);
    } else if (field.object_constant) {
      stack_.Push(kObjectConstant, static_cast<int32_t>(field.value_low), kSlotReference);
    } else {
      stack_.PushConstant(type, field.value_low);
      if (words == 2) stack_.PushConstant(HighOf(type), field.value_high);
    }
    return Status::Ok();
  }
  const int value = put ? stack_.depth() - words : stack_.depth();  // the value's first slot (put) or the result's
  const int object = value - 1;
  if (held_field_local_ >= 0 && !is_static) {
    bool done = false;
    COMPILER_TRY(HeldFieldAccess(put, field, object, &done));
    if (done) return Status::Ok();
  }
  if (!put && !is_static && stored_field_.object_tag != 0 && stored_field_.offset == static_cast<int32_t>(field.offset) &&
      field.type == kTypeInt && stack_[object].kind == kInLocal &&
      stack_[object].tag == stored_field_.object_tag) {
    // Read back from the register it was just stored from (the store checked the object). The
    // register keeps the field while the slot shares it: only instructions that write neither
    // follow before it is forgotten (KeepsStoredField).
    const int reg = stored_field_.reg;
    stack_.TruncateTo(object);
    stack_.PushScratch(reg, type);
    return Status::Ok();
  }
  if (!put && !is_static && (field.type == kTypeInt || type == kSlotReference) && stack_[object].kind == kInLocal) {
    const int64_t object_tag = stack_[object].tag;
    const int kept = KeptLoadRegister(object_tag, static_cast<int32_t>(field.offset));
    if (kept != kNoRegister) {  // loaded before, through the same local (kept_loads.cpp)
      stack_.TruncateTo(object);
      stack_.PushScratch(kept, type);
      if (type == kSlotReference) stack_.Peek(0).tag = OffsetTag(static_cast<int32_t>(field.offset), object_tag);
      return Status::Ok();
    }
  }
  int base = kNoRegister;
  int64_t object_tag = 0;
  if (!is_static) {
    bool known_non_null = KnownNonNull(object);
    object_tag = stack_[object].tag;
    COMPILER_TRY(Register(object, &base));
    if (!known_non_null) COMPILER_TRY(emitter_.NullCheck(base));
    NoteChecked(object);
  }
  MemOperand at;
  if (put) ForgetKeptLoads();  // through another reference it may be the same object's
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
    if (!is_static && field.type == kTypeInt && IsLocalTag(object_tag) &&
        stack_[value].kind == kInScratch) {
      stored_field_ = {object_tag, static_cast<int32_t>(field.offset), v};
    }
    stack_.TruncateTo(is_static ? value : object);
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
  stack_.TruncateTo(is_static ? value : object);
  stack_.PushScratch(d, type);
  if (words == 2) stack_.PushScratch(d_high, HighOf(type));
  if (type == kSlotReference && IsLocalTag(object_tag) && field.offset <= 0x7FFF) {
    stack_.Peek(0).tag = OffsetTag(static_cast<int32_t>(field.offset), object_tag);
    NoteKeptLoad(object_tag, static_cast<int32_t>(field.offset), d);
  } else if (field.type == kTypeInt && !is_static) {
    NoteKeptLoad(object_tag, static_cast<int32_t>(field.offset), d);
  }
  return Status::Ok();
}

// iaload..saload and iastore..sastore but aastore.
Status Translator::ArrayOp(int op) {
  // By position in the family: int, long, float, double, reference, byte (or boolean), char, short.
  static constexpr int kElementType[] = {kTypeInt, kTypeLong, kTypeFloat, kTypeDouble, kSlotReference,
                                         kTypeByte, kTypeChar, kTypeShort};
  static constexpr unsigned kShift[] = {2, 3, 2, 3, 2, 0, 1, 1};
  static_assert(kOp_sastore - kOp_iastore == kOp_saload - kOp_iaload, "the loads and stores run in one order");
  const bool store = op >= kOp_iastore;
  const int family = op - (store ? kOp_iastore : kOp_iaload);
  const int element = kElementType[family];
  const int type = SlotTypeOfField(element);
  const int words = IsWide(type) ? 2 : 1;
  const int value = store ? stack_.depth() - words : stack_.depth();  // the value's first slot (store) or the result's
  const int index_slot = value - 1, array_slot = value - 2;
  int target = -1;  // a local whose register the element goes to
  const int into = element_into_;  // an inlined body's result register, asked for this load alone
  element_into_ = kNoRegister;
  if (op == kOp_aaload && stack_[index_slot].kind != kConstant) COMPILER_TRY(FieldArrayFamily(*this).ElementStoreTarget(&target));
  // An element of a held loop's array, its index the loop's: through the held base, with no
  // register for the array itself.
  const int held_base = HeldElementBase(array_slot, index_slot, op);
  int array = 0;
  if (held_base == kNoRegister) COMPILER_TRY(Register(array_slot, &array));
  ArrayIndex index;
  const Slot& i = stack_[index_slot];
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
                                                : stack_[index_slot].tag;
  facts.check_removed = BoundsKnown(stack_[array_slot].tag, index_tag) ||
                        IndexInLoopBounds(array_slot, index_slot) || IndexBelowKeptLength(array_slot, index_slot) ||
                        (i.at_most >= 0 && facts.known_length > i.at_most);
  NoteChecked(array_slot);
  MemOperand at;
  if (store && held_base != kNoRegister) {
    int v = 0;
    COMPILER_TRY(Register(value, &v));
    COMPILER_TRY(emitter_.EnsureRoom(4));
    COMPILER_TRY(emitter_.Emit(ScaledTransfer(kAl, kStr, held_base, v, index.reg, kShift[family])));
    stack_.TruncateTo(array_slot);
    return Status::Ok();
  }
  if (store) {
    int v = 0, v_high = 0, scratch = 0, result = 0;
    COMPILER_TRY(Register(value, &v));
    if (words == 2) COMPILER_TRY(Register(value + 1, &v_high));
    COMPILER_TRY(ChooseFree(0, &scratch));
    COMPILER_TRY(ChooseFree(0, &result));
    COMPILER_TRY(emitter_.ArrayElementOperand(array, index, kShift[family], TransferOf(element, false), facts, scratch,
                                              result, &at));
    COMPILER_TRY(emitter_.Store(element, v, v_high, at));
    stack_.TruncateTo(array_slot);
    return Status::Ok();
  }
  // The result register also takes the element's address. A reference goes to the register of
  // the slot it takes (the array's): it is mostly a receiver or an argument, which a call then
  // finds in place. Other values keep a register out of r0 and r1, where a branch would have to
  // move them first.
  int d = 0, d_high = kNoRegister, scratch = 0;
  if (target >= 0) {
    d = plan_.Local(target).reg;
  } else if (into != kNoRegister && words == 1 && ElementIntoFree(into, array_slot)) {
    d = into;
    ForgetKeptLoadIn(d);
    temp_registers_ |= 1u << d;
  } else {
    COMPILER_TRY(ChooseRegister(element == kSlotReference ? array_slot : value, &d));
  }
  // A constant index the emitter loads into the result register (a negative one, as in
  // Vector.elementAt's `elementData[-1]`) would overwrite the array before its length is read.
  if (held_base == kNoRegister && d == array && index.is_constant &&
      !ArmEmitter::ConstantIndexInOffset(index, kShift[family], facts)) {
    COMPILER_TRY(ChooseFree(1u << array, &d));
  }
  if (words == 2) COMPILER_TRY(ChooseRegister(value + 1, &d_high));
  bool swapped = false;
  if (held_base != kNoRegister) {
    COMPILER_TRY(emitter_.EnsureRoom(4));
    COMPILER_TRY(emitter_.Emit(ScaledTransfer(kAl, kLdr, held_base, d, index.reg, kShift[family])));
  } else {
    COMPILER_TRY(ChooseFree(0, &scratch));
    COMPILER_TRY(emitter_.ArrayElementOperand(array, index, kShift[family], TransferOf(element, true), facts, scratch,
                                              d, &at));
    COMPILER_TRY(emitter_.Load(element, d, d_high, at, &swapped));
  }
  if (swapped) std::swap(d, d_high);
  const int64_t array_tag = stack_[array_slot].tag;
  stack_.TruncateTo(array_slot);
  if (target >= 0) {
    // The local holds the element already: its store moves nothing, and what was known of its
    // old value goes now.
    ForgetLocal(target);
    stack_.Push(kInLocal, target, kSlotReference);
  } else {
    stack_.PushScratch(d, type);
  }
  if (words == 2) stack_.PushScratch(d_high, HighOf(type));
  if (element == kSlotReference && IsLocalTag(array_tag) &&
      static_cast<size_t>(array_tag - 1) < always_.size() && always_[static_cast<size_t>(array_tag - 1)].elements_non_null) {
    stack_.Peek(0).non_null = true;
  }
  return Status::Ok();
}

// Whether reg holds nothing but the array and the index of the element load whose operands
// start at array_slot (the load reads them before it writes reg).
bool Translator::ElementIntoFree(int reg, int array_slot) const {
  uint32_t held = temp_registers_ | reserved_scratch_;
  if (stored_field_.object_tag != 0) held |= 1u << stored_field_.reg;
  for (int i = 0; i < array_slot; ++i) {
    if (stack_[i].kind == kInScratch) held |= 1u << stack_[i].value;
  }
  for (int i = array_slot; i < array_slot + 2; ++i) {
    if (stack_[i].kind == kInScratch) held &= ~(1u << stack_[i].value);
  }
  return !(held & (1u << reg));
}

// The element is loaded after its checks (a register index: the address is made after them too),
// so an exception leaves the local as it was.
Status FieldArrayFamily::ElementStoreTarget(int* local) {
  *local = -1;
  const loader::BytecodeInstruction* next = t.NextInstruction();
  if (next == nullptr || next->wide || t.plan_.leaf) return Status::Ok();
  const int op = next->opcode;
  if (op != kOp_astore && !(op >= kOp_astore_0 && op <= kOp_astore_3)) return Status::Ok();
  const int n = static_cast<int>(next->local);
  if (!t.plan_.Local(n).in_register()) return Status::Ok();
  COMPILER_TRY(t.MaterialiseReferents(n));
  *local = n;
  return Status::Ok();
}

// aastore. The store checks the element's class inline where that is quick: a null value, an
// array whose component is Object (the only reference class without a superclass: a reference
// array's component is never primitive), or a value whose class is the component itself. Any
// other value calls the run-time routine, which checks again, stores or throws
// ArrayStoreException. The operands sit where the routine takes them (r0 array, r1 index, r2
// value) before the checks, so both roads leave the same stack; r3, ip and lr are free then, as
// they are at any call.
Status Translator::ReferenceArrayStore(uint32_t object_array_class) {
  const int value = stack_.depth() - 1, index_slot = value - 1, array_slot = value - 2;
  // aconst_null fits any reference array: a plain element store, no call.
  const Slot& v = stack_[value];
  if (v.kind == kConstant && v.value == 0) return ArrayOp(kOp_aastore);
  ArrayFacts facts;
  facts.known_non_null = KnownNonNull(array_slot);
  facts.known_length = KnownLength(array_slot);
  const Slot& i = stack_[index_slot];
  const int64_t index_tag = i.kind == kConstant ? (Fits16(i.value) ? kTagConstant + OffsetTag(i.value, 0) : 0) : i.tag;
  facts.check_removed = BoundsKnown(stack_[array_slot].tag, index_tag) ||
                        IndexInLoopBounds(array_slot, index_slot) || IndexBelowKeptLength(array_slot, index_slot) ||
                        (i.at_most >= 0 && facts.known_length > i.at_most) ||
                        (i.kind == kConstant && i.value >= 0 && facts.known_length > i.value);
  const bool value_non_null = KnownNonNull(value);
  NoteChecked(array_slot);
  int live = 0;
  COMPILER_TRY(PrepareCall(3, &live));
  ArrayIndex index;
  index.reg = r1;
  MemOperand at;
  COMPILER_TRY(emitter_.ArrayElementOperand(r0, index, 2, TransferSize::kWord, facts, r3, ip, &at));
  constexpr uint32_t kClassOf = kTypeRecordClassOffset;
  constexpr uint32_t kComponent = offsetof(ClassObject, super_class);
  COMPILER_TRY(emitter_.EnsureRoom(48));  // through the call: its map names its place
  Condition unsure = kAl;
  if (object_array_class != 0) {
    // An array of exactly Object[]'s class takes any reference: its class alone is tested, and
    // any other array (a subclass's narrower one) is left to the routine's whole check.
    COMPILER_TRY(emitter_.LoadLiteral(lr, object_array_class, LiteralKind::kObject));
  }
  if (!value_non_null) {
    COMPILER_TRY(emitter_.Emit(DataImmediate(kAl, kCmp, r2, 0, 0)));
    unsure = kNe;
  }
  COMPILER_TRY(emitter_.Emit(Transfer(unsure, kLdr, r0, r3, offsetof(ObjectHeader, type_record), true)));
  if (object_array_class != 0) {
    COMPILER_TRY(emitter_.Emit(Transfer(unsure, kLdr, r3, r3, kClassOf, true)));
    COMPILER_TRY(emitter_.Emit(Word(unsure, kCmp, r3, 0, RegisterOperand(lr))));
    return FinishReferenceStore(at, live);
  }
  COMPILER_TRY(emitter_.Emit(Transfer(unsure, kLdr, r3, r3, kClassOf, true)));
  COMPILER_TRY(emitter_.Emit(Transfer(unsure, kLdr, r3, r3, kComponent, true)));
  COMPILER_TRY(emitter_.Emit(Transfer(unsure, kLdr, r2, lr, offsetof(ObjectHeader, type_record), true)));
  COMPILER_TRY(emitter_.Emit(Transfer(unsure, kLdr, lr, lr, kClassOf, true)));
  COMPILER_TRY(emitter_.Emit(Word(unsure, kCmp, lr, 0, RegisterOperand(r3))));  // the component itself
  COMPILER_TRY(emitter_.Emit(Transfer(kNe, kLdr, r3, r3, kComponent, true)));  // Object's superclass is 0
  COMPILER_TRY(emitter_.Emit(DataImmediate(kNe, kCmp, r3, 0, 0)));
  return FinishReferenceStore(at, live);
}

// The flags say EQ where the element fits: stored here, else the routine checks and stores or
// throws.
Status Translator::FinishReferenceStore(const MemOperand& at, int live) {
  COMPILER_TRY(emitter_.Emit(Transfer(kEq, kStr, at.base, r2, at.offset, at.add)));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
  COMPILER_TRY(emitter_.CallRuntime(kNe, routines_.store_array_element));
  COMPILER_TRY(ReloadFlagRegister());
  stack_.TruncateTo(live);  // the operands are gone on both roads
  ForgetFieldFacts();
  return Status::Ok();
}

// Array initialisers:
//
// `new C[] {a, b, ...}` fills a new array on the stack (dup, index, value, aastore per element)
// before storing it into a local. When every element got a known non-null value, no copy of
// the array went anywhere else and the method only reads elements or the length through that
// local, which is stored nowhere else, its elements are never null.

void FieldArrayFamily::StartFilling(int slot) {
  const int64_t serial = t.filling_.serial + 1;
  t.filling_ = MethodState::FillingArray();
  t.filling_.serial = serial;
  t.filling_.tag = kTagNewArray + (serial << 16);
  t.filling_.copies = 1;
  t.filling_.length = t.stack_[slot].length;
  t.stack_[slot].tag = t.filling_.tag;
}

void Translator::FollowFilling() {
  int copies = 0;
  for (int i = 0; i < stack_.depth(); ++i) copies += stack_[i].tag == filling_.tag;
  if (copies < filling_.copies) {
    filling_.tag = 0;  // a copy went elsewhere, or a frame dropped the stack's facts
  } else {
    filling_.copies = copies;  // dup and the other shuffles copy the slot with its tag
  }
}

void Translator::FillElement() {
  const Slot& array = stack_.Peek(2);
  const Slot& index = stack_.Peek(1);
  if (array.tag != filling_.tag) return;  // another array: the following sees a copy go
  const bool non_null = KnownNonNull(stack_.depth() - 1);
  if (index.tag == filling_.tag || stack_.Peek(0).tag == filling_.tag ||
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
  const int array_slot = stack_.depth() - 1;
  if (held_length_ >= 0 && stack_[array_slot].kind == kInLocal &&
      stack_[array_slot].value == held_lengths_[static_cast<size_t>(held_length_)].array) {
    stack_.TruncateTo(array_slot);
    stack_.Push(kInLocal, held_length_local_, kSlotInt);
    return Status::Ok();
  }
  const bool known_non_null = KnownNonNull(array_slot);
  int array = 0, d = 0;
  COMPILER_TRY(Register(array_slot, &array));
  if (!known_non_null) COMPILER_TRY(emitter_.NullCheck(array));
  NoteChecked(array_slot);
  COMPILER_TRY(ChooseRegister(array_slot, &d));
  COMPILER_TRY(emitter_.Load(kTypeInt, d, 0, MemOperand{array, true, kArrayLengthOffset}));
  stack_.TruncateTo(array_slot);
  stack_.PushScratch(d, kSlotInt);
  return Status::Ok();
}

// The length goes into r3 (else r2) where the loop starts, only while no slot is on the stack
// and the array is known non-null there: the load cannot fault, and nothing is checked anew.
// The register then stands as the home of a local past the method's own, which nothing stores.
Status Translator::HoldLengthAt(size_t next) {
  for (size_t k = 0; k < held_lengths_.size(); ++k) {
    const HeldLength& h = held_lengths_[k];
    if (h.entry != next) continue;
    if (held_length_ >= 0 || stack_.depth() != 0) return Status::Ok();
    const uint32_t taken = reserved_scratch_ | held_registers_ | temp_registers_;
    const int reg = !(taken & 1u << r3) ? r3 : !(taken & 1u << r2) ? r2 : kNoRegister;
    if (reg == kNoRegister) return Status::Ok();
    COMPILER_TRY(LoadLocal(kSlotReference, h.array));
    if (KnownNonNull(0)) {
      int array = 0;
      COMPILER_TRY(Register(0, &array));
      COMPILER_TRY(emitter_.Load(kTypeInt, reg, 0, MemOperand{array, true, kArrayLengthOffset}));
      held_length_ = static_cast<int>(k);
      held_length_local_ = static_cast<int>(plan_.local_homes.size());
      plan_.local_homes.push_back(Location{reg, sp, 0});
      reserved_scratch_ |= 1u << reg;
      held_length_used_ = true;
      COMPILER_TRY(HoldValuesAt(h, array, next));
    }
    stack_.TruncateTo(0);
    temp_registers_ = 0;
    return Status::Ok();
  }
  return Status::Ok();
}

// Past the loop's closing branch the registers (the length's and the values held beside it,
// held_values.h) are scratch registers again; a slot that still read one would lose its value.
Status Translator::ReleaseHeldLength(size_t next) {
  if (next <= held_lengths_[static_cast<size_t>(held_length_)].branch) return Status::Ok();
  for (int k = 0; k < stack_.depth(); ++k) {
    if (stack_[k].kind == kInLocal && stack_[k].value >= held_length_local_) return RetryWithout(Retry::kHeldLength);
  }
  for (size_t n = static_cast<size_t>(held_length_local_); n < plan_.local_homes.size(); ++n) {
    reserved_scratch_ &= ~(1u << plan_.local_homes[n].reg);
  }
  plan_.local_homes.resize(static_cast<size_t>(held_length_local_));
  held_length_ = held_length_local_ = held_base_local_ = held_field_local_ = -1;
  return Status::Ok();
}

// new, newarray, anewarray, checkcast, instanceof: the class operand is pushed after the
// instruction's own operand (if any) and the run-time routine called (checkcast and instanceof
// take their own road, type_tests.cpp). A class that cannot be
// resolved raises NoClassDefFoundError naming it only if the instruction runs (with a null class
// in place of the operand; checkcast and instanceof of null answer without it), and the rest of
// the method is compiled normally.
Status Translator::ClassCall(int op, uint16_t operand) {
  uint32_t cls = 0;
  Status resolved = env_->ClassOperand(op, operand, &cls);
  if (!resolved.ok() && resolved.fault() != Fault::kError) return resolved;
  const int words = op == kOp_new ? 1 : 2;
  const int result = op == kOp_instanceof ? kSlotInt : kSlotReference;
  if (!resolved.ok()) {
    stack_.PushConstant(kSlotReference, 0);
    LinkFailure failure{resolved.message(), true};
    failure.unless_null = op == kOp_checkcast || op == kOp_instanceof;
    return ThrowLinkFailure(failure, words, result, routines_.emitter.throw_no_class_def);
  }
  if (op == kOp_new) return NewObject(cls, env_->NewInitCheck(operand));
  if (op == kOp_checkcast || op == kOp_instanceof) return TypeTest(op, operand, cls);
  // A new array's length is known when it was a constant (a negative one throws).
  int32_t length = -1;
  const Slot& length_slot = stack_.Peek(0);
  if ((op == kOp_newarray || op == kOp_anewarray) && length_slot.kind == kConstant && length_slot.value >= 0) length = length_slot.value;
  stack_.Push(kObjectConstant, static_cast<int32_t>(cls), kSlotReference);
  COMPILER_TRY(CallRoutine(routines_.alloc_array, words, result));
  if (op == kOp_newarray || op == kOp_anewarray) {
    Slot& made = stack_.Peek(0);
    made.non_null = true;
    made.length = length;
  }
  if (op == kOp_anewarray && length > 0 && length <= kMostFilledElements) FieldArrayFamily(*this).StartFilling(stack_.depth() - 1);
  return Status::Ok();
}

// new of a resolved class: making an instance initialises its class first (init_check: its
// static initialiser's code word, or null), as a static access would.
Status Translator::NewObject(uint32_t cls, uint32_t* init_check) {
  if (init_check != nullptr) COMPILER_TRY(InitCheck(init_check));
  stack_.Push(kObjectConstant, static_cast<int32_t>(cls), kSlotReference);
  COMPILER_TRY(CallRoutine(routines_.alloc_object, 1, kSlotReference));
  stack_.Peek(0).non_null = true;
  return Status::Ok();
}

// multianewarray: the counts go to the bottom of the operand area, outermost first (the frame
// plan keeps sp + 0 ... free for them below every operand-stack home), and the run-time routine
// gets the array class, the number of counts and their address.
Status Translator::MultiNewArray(uint16_t index, int dimensions) {
  uint32_t cls = 0;
  Status resolved = env_->ClassOperand(kOp_multianewarray, index, &cls);
  if (!resolved.ok() && resolved.fault() != Fault::kError) return resolved;
  if (!resolved.ok()) {  // raised only if the instruction runs
    stack_.Drop(dimensions - 1);
    stack_.PushConstant(kSlotReference, 0);
    return ThrowLinkFailure({resolved.message(), true}, 2, kSlotReference, routines_.emitter.throw_no_class_def);
  }
  if (dimensions < 1 || dimensions > plan_.shape.count_words) return Status::Error("multianewarray dimensions");
  // Without the routine (a caller that maps no such entry) the method cannot run this.
  if (routines_.multi_new_array == 0) return Status::Error("no multianewarray routine");
  const int base = stack_.depth() - dimensions;
  for (int i = 0; i < base; ++i) {
    if (stack_[i].kind == kInScratch) COMPILER_TRY(Spill(i));
  }
  for (int k = 0; k < dimensions; ++k) {
    Slot& count = stack_[base + k];
    int reg = 0;
    COMPILER_TRY(Register(base + k, &reg));
    COMPILER_TRY(StoreHome(reg, Location{-1, sp, 4 * k}));
    // The count is in memory now: its register is free for the next one.
    count.kind = kConstant;
    temp_registers_ = 0;
  }
  stack_.TruncateTo(base);
  COMPILER_TRY(emitter_.LoadLiteral(r0, cls, LiteralKind::kObject));
  COMPILER_TRY(emitter_.LoadConstant(r1, static_cast<uint32_t>(dimensions)));
  COMPILER_TRY(emitter_.Move(r2, sp));
  COMPILER_TRY(emitter_.EnsureRoom(4));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, base));
  COMPILER_TRY(emitter_.CallRuntime(kAl, routines_.multi_new_array));
  COMPILER_TRY(ReloadFlagRegister());
  ForgetFieldFacts();
  BindResult(kSlotReference);
  stack_.Peek(0).non_null = true;
  return Status::Ok();
}

}  // namespace mivo::compiler

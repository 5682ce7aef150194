// The verifier's types, state operations, constants and stack-map frames.
#include <algorithm>
#include <iterator>

#include "loader/verifier/verifier.h"

namespace mivo::loader {

Status Verifier::Fail(int code) const { return h_->VerifyError(code); }

// ---------------------------------------------------------------------------------------------
// Types

// IsAssignable beyond equal types and top (verifier.h).
bool Verifier::IsAssignableReference(VerificationType actual, VerificationType expected) {
  if (expected == kVtAnyReference) return IsAnyReference(actual);
  if (!IsClassType(expected)) return false;
  if (actual == kVtNull) return true;
  if (!IsClassType(actual)) return false;
  int32_t to = ClassIndexOf(expected);
  // Interfaces are checked when the call runs: every class type passes as any interface.
  if (h_->Flags(to) & kClassInterface) return true;
  return h_->IsAssignableFrom(to, ClassIndexOf(actual));
}

// TypeOf for a class index, asking the hierarchy; the answer is kept when the class exists.
VerificationType Verifier::TypeOfClass(ClassId cls) {
  int32_t state = 0;
  if (!h_->ExistsWithState(cls, &state)) return kVtNull;
  VerificationType type = state < 0 && state != kLoadStateNotLoaded ? kVtNull  // its definition failed
                                                                    : ClassType(cls);
  known_types_[uint32_t(cls) % kKnownTypes] = {cls, type};
  return type;
}

VerificationType Verifier::ComponentType(VerificationType t) {
  if (!IsClassType(t)) return kVtNull;
  return TypeOf(h_->Component(ClassIndexOf(t)));
}

// The one-dimensional array type of a class, when that array class exists already.
VerificationType Verifier::ArrayTypeOf(ClassId element) {
  if (element == kNoClass) return kVtNull;
  ClassId array = h_->ArrayClassOf(element);
  return array == kNoClass ? kVtNull : TypeOf(array);
}

bool Verifier::IsArrayType(VerificationType t) {
  return IsClassType(t) && (h_->Flags(ClassIndexOf(t)) & kClassArray);
}

bool Verifier::HasDimensions(int32_t class_index, uint32_t n) {
  // An array class holds at most 255 dimensions; the count bounds the walk down the elements.
  for (; n > 0; n--) {
    if (class_index == kNoClass || !(h_->Flags(class_index) & kClassArray)) return false;
    class_index = h_->Component(class_index);
  }
  return true;
}


// ---------------------------------------------------------------------------------------------
// Stack and locals

Status Verifier::PopPairTop(VerificationType* out) {
  if (depth_ < 2) return Fail(2);
  *out = stack_[--depth_];
  return Status::Ok();
}

Status Verifier::PopPairBottom(VerificationType* out) {
  VerificationType t = stack_[--depth_];
  if (IsSecondWord(t)) return Fail(3);
  *out = t;
  return Status::Ok();
}

void Verifier::ReplaceType(VerificationType from, VerificationType to) {
  std::replace(stack_.begin(), stack_.begin() + depth_, from, to);
  std::replace(locals_.begin(), locals_.begin() + max_locals_, from, to);
}

// ---------------------------------------------------------------------------------------------
// Constants

// ResolveClassConstant the first time constant k is asked for: the answer is kept in resolved_.
Status Verifier::ResolveNewClassConstant(uint32_t k) {
  ClassId found = kNoClass;
  Status s = h_->ResolveClassConstant(class_index_, uint16_t(k), &found);
  if (s.kind() == ErrorKind::kOutOfMemoryError || s.kind() == ErrorKind::kCompilerOutOfMemory) {
    return s;
  }
  resolved_[k] = (s.ok() ? found : kNoClass) + 0x10000;
  return Status::Ok();
}

// ---------------------------------------------------------------------------------------------
// Frames

// The type of one item of a frame list.
inline Status Verifier::DecodeFrameItem(uint32_t item, VerificationType* out) {
  if (item >= kStackMapUninitialisedBase) {
    *out = UninitializedNew(item - kStackMapUninitialisedBase);
  } else if (item >= kStackMapObjectBase) {
    uint32_t constant = item - kStackMapObjectBase;
    int32_t index;
    LOADER_TRY(CheckClassConstant(constant));
    LOADER_TRY(ResolveClassConstant(constant, &index));
    *out = TypeOf(index);
  } else {
    *out = item;
  }
  return Status::Ok();
}

// Walks the list at position against target[0 .. capacity): each word's type is checked
// against (kCheck) and/or stored into (kLoad) the next slot; a long or double covers two.
// The first walk decodes the list, resolving its classes one item at a time between the checks
// (a failed check leaves the items after it unresolved); the walks after it read the words kept.
inline Status Verifier::ReadFrameList(VerificationType* target, uint32_t capacity, uint32_t position,
                                      uint32_t flags, int code, uint32_t* slots) {
  *slots = 0;
  if (position == 0) return Status::Ok();
  const StackMap& map = *map_;
  if (position >= map.size() || map[position] > map.size() - position - 1) return Fail(33);
  if (list_at_[position] != 0) {
    const DecodedList& list = decoded_lists_[list_at_[position] - 1];
    const VerificationType* words = list_words_.data() + list.first;
    for (uint32_t slot = 0; slot < list.words; slot++) {
      if (!ApplyFrameWord(target, capacity, slot, words[slot], flags)) return Fail(code);
    }
    if (list.this_uninitialized) frame_this_uninitialized_ = true;
    *slots = list.words;
    return Status::Ok();
  }
  DecodedList list;
  list.position = position;
  list.first = uint32_t(list_words_.size());
  uint32_t count = map[position];
  uint32_t slot = 0;
  for (uint32_t k = 1; k <= count; k++) {
    VerificationType t;
    LOADER_TRY(DecodeFrameItem(map[position + k], &t));
    if (t == kVtUninitializedThis) list.this_uninitialized = frame_this_uninitialized_ = true;
    for (uint32_t word = 0; word < (IsFirstWordOfPair(t) ? 2u : 1u); word++) {
      VerificationType w = word ? SecondWordOf(t) : t;
      if (!ApplyFrameWord(target, capacity, slot, w, flags)) return Fail(code);
      list_words_.push_back(w);
      slot++;
    }
  }
  list.words = slot;
  decoded_lists_.push_back(list);
  list_at_[position] = uint32_t(decoded_lists_.size());
  *slots = slot;
  return Status::Ok();
}

// frame: the index of the frame at the instruction, -1 when it has none.
Status Verifier::MatchFrameAt(int32_t frame, uint32_t flags, int code) {
  if (frame < 0) return (flags & kMustExist) ? Fail(code) : Status::Ok();
  frame_this_uninitialized_ = false;
  // The locals list, then the stack list: one loop, so that ReadFrameList is inline once.
  VerificationType* const targets[2] = {locals_.data(), stack_.data()};
  const uint32_t capacities[2] = {max_locals_, max_stack_};
  uint32_t slots[2];
  for (uint32_t list = 0; list < 2; list++) {
    LOADER_TRY(ReadFrameList(targets[list], capacities[list], (*map_)[frame_count_ + 1 + 2 * frame + list],
                             flags, code, &slots[list]));
  }
  uint32_t locals = slots[0], stack = slots[1];
  if (flags & kCheck) {
    if (depth_ != stack || (this_uninitialized_ && !frame_this_uninitialized_)) return Fail(code);
  }
  if (flags & kLoad) {
    depth_ = stack;
    this_uninitialized_ = frame_this_uninitialized_;
    std::fill(locals_.begin() + locals, locals_.begin() + max_locals_, kVtTop);
  }
  return Status::Ok();
}

Status Verifier::CheckBranch(uint32_t pc, int64_t target) {
  // A target outside the code can have no frame: the lookup below only sees valid pcs.
  if (target < 0 || target >= code_length_) return Fail(8);
  LOADER_TRY(MatchFrame(uint32_t(target), kCheck | kMustExist, 8));
  if (target < pc) {
    for (uint32_t i = 0; i < max_locals_; i++) {
      if (IsUninitializedNew(locals_[i])) return Fail(9);
    }
    for (uint32_t i = 0; i < depth_; i++) {
      if (IsUninitializedNew(stack_[i])) return Fail(9);
    }
  }
  return Status::Ok();
}

// Every handler whose range holds pc must accept the state before the instruction, with the
// caught exception as the only stack entry.
Status Verifier::CheckHandlers(uint32_t pc) {
  const std::vector<ExceptionHandler>& handlers = method_->handlers;
  for (size_t h = 0; h < handlers.size(); h++) {
    if (pc < handlers[h].start_pc || pc >= handlers[h].end_pc) continue;
    uint32_t depth = depth_;
    VerificationType bottom = max_stack_ > 0 ? stack_[0] : kVtTop;
    depth_ = 0;
    LOADER_TRY(Push(handler_types_[h]));
    LOADER_TRY(MatchFrame(handlers[h].handler_pc, kCheck | kMustExist, 8));
    stack_[0] = bottom;
    depth_ = depth;
  }
  return Status::Ok();
}

bool Verifier::InHandlerRange(uint32_t pc) const {
  for (const ExceptionHandler& h : method_->handlers) {
    if (pc >= h.start_pc && pc < h.end_pc) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The class driver

void Verifier::BeginClass() {
  for (KnownType& known : known_types_) known.cls = kNoClass;
  class_type_ = TypeOf(class_index_);
  pool_ = &cls_->pool;
  resolved_.assign(pool_->count(), 0);
  object_ = TypeOf(h_->ObjectClass());
  string_ = TypeOf(h_->StringClass());
  throwable_ = TypeOf(h_->ThrowableClass());
  // The arrays of Object and of the primitives are looked up by name; an array class, once it
  // exists, keeps its index and never fails, so the answers found are kept from class to class
  // of the same hierarchy (one not found yet is asked again: resolution may make it).
  if (arrays_of_ != h_) {
    arrays_of_ = h_;
    object_array_ = kVtNull;
    std::fill(std::begin(primitive_arrays_), std::end(primitive_arrays_), kVtNull);
  }
  if (object_array_ == kVtNull) object_array_ = ArrayTypeOf(h_->ObjectClass());
  // Primitive classes carry their type code as class index: ArrayClassOf(10) is int[].
  for (int code = kTypeBoolean; code <= kTypeLong; code++) {
    if (primitive_arrays_[code] == kVtNull) primitive_arrays_[code] = ArrayTypeOf(code);
  }
  const struct {
    char letter;
    VerificationType type;
  } kLetters[] = {
      {'I', kVtInt},
      {'J', kVtLong},
      {'F', kVtFloat},
      {'D', kVtDouble},
      {'N', kVtNull},
      {'R', kVtAnyReference},
      {'O', object_},
      {'T', throwable_},
      {'i', primitive_arrays_[kTypeInt]},
      {'j', primitive_arrays_[kTypeLong]},
      {'f', primitive_arrays_[kTypeFloat]},
      {'d', primitive_arrays_[kTypeDouble]},
      {'c', primitive_arrays_[kTypeChar]},
      {'s', primitive_arrays_[kTypeShort]},
  };
  for (const auto& row : kLetters) effect_types_[uint8_t(row.letter)] = row.type;
}

Status Verifier::VerifyClass(ClassHierarchy& hierarchy, ClassId cls, ParsedClass& body) {
  h_ = &hierarchy;
  cls_ = &body;
  class_index_ = cls;
  h_->SetContext(cls, 0);
  Status s = VerifyMethods();
  h_->SetContext(kNoClass, 0);
  return s;
}

Status Verifier::VerifyMethods() {
  BeginClass();
  for (MethodInfo& m : cls_->methods) {
    if (!m.has_code) continue;
    LOADER_TRY(PrepareMethod(&m));
    LOADER_TRY(VerifyMethod());
    LOADER_TRY(CheckTargets());
  }
  return Status::Ok();
}

Status Verifier::PrepareMethod(MethodInfo* m) {
  // The per-method tables keep their size from method to method: the entries the last method
  // set are cleared rather than every table filled afresh (a library call per table and method).
  for (uint32_t pc : new_pcs_) new_bitmap_[pc >> 5] = 0;
  new_pcs_.clear();
  for (const DecodedList& list : decoded_lists_) list_at_[list.position] = 0;
  decoded_lists_.clear();
  list_words_.clear();
  method_ = m;
  code_ = m->code.data();
  code_length_ = uint32_t(m->code.size());
  static const StackMap kNoFrames{0};
  map_ = m->has_stack_map && !m->stack_map.empty() ? &m->stack_map : &kNoFrames;
  // The directory needs its pcs and two list positions per frame.
  frame_count_ = (*map_)[0];
  if (map_->size() < 1 + 3 * size_t(frame_count_)) return Fail(33);
  max_stack_ = m->max_stack;
  max_locals_ = m->max_locals;
  depth_ = 0;
  if (stack_.size() < max_stack_) stack_.assign(max_stack_, kVtTop);
  if (locals_.size() < max_locals_) locals_.assign(max_locals_, kVtTop);
  if (new_bitmap_.size() < (code_length_ + 31) / 32) new_bitmap_.resize((code_length_ + 31) / 32, 0);
  if (list_at_.size() < map_->size()) list_at_.resize(map_->size(), 0);
  return InitialFrame();
}

Status Verifier::InitialFrame() {
  this_uninitialized_ = false;
  bool is_static = method_->flags & kMethodStatic;
  uint32_t next = is_static ? 0 : 1;
  if (!is_static && max_locals_ >= 1) {
    // The root class's constructor has no superclass constructor to call: this starts out
    // initialised there.
    if (method_->name == init_name_ && h_->SuperClass(class_index_) != kNoClass) {
      locals_[0] = kVtUninitializedThis;
      this_uninitialized_ = true;
    } else {
      locals_[0] = class_type_;
    }
  }
  int32_t ret;
  LOADER_TRY(Signature(method_->signature, &elements_, &ret));
  for (int32_t e : elements_) {
    VerificationType t = TypeOf(e);
    if (next < max_locals_) locals_[next] = t;
    if (IsFirstWordOfPair(t) && next + 1 < max_locals_) locals_[next + 1] = SecondWordOf(t);
    next += IsFirstWordOfPair(t) ? 2 : 1;
  }
  return_type_ = ret == kSignatureElementVoid ? kVtTop : TypeOf(ret);
  if (next > kMaxArgumentWords || next > max_locals_) return h_->ClassFormatError();
  std::fill(locals_.begin() + next, locals_.begin() + max_locals_, kVtTop);
  return Status::Ok();
}

Status Verifier::CheckTargets() {
  const StackMap& map = *map_;
  for (uint32_t f = 0; f < frame_count_; f++) {
    for (uint32_t list = 0; list < 2; list++) {
      uint32_t position = map[frame_count_ + 1 + 2 * f + list];
      if (position == 0) continue;
      if (position >= map.size() || map[position] > map.size() - position - 1) return Fail(33);
      for (uint32_t k = 1; k <= map[position]; k++) {
        uint32_t item = map[position + k];
        if (item < kStackMapUninitialisedBase) continue;
        uint32_t pc = item & 0x7FFF;
        if (pc >= code_length_ || !(new_bitmap_[pc >> 5] & (1u << (pc & 31)))) return Fail(42);
      }
    }
  }
  return Status::Ok();
}

}  // namespace mivo::loader

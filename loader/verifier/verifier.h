// The bytecode verifier: a single-pass type checker over each method, driven by the stack-map
// frames of the class file.
//
// Each method is walked once from its first instruction to its last with one abstract state
// (types of the locals and the operand stack, verification_type.h). States are never merged:
// where paths meet, the frame the class file declares there is the agreed state, and every path
// must be assignable to it. Frames are required at branch targets, handlers and after every
// instruction that does not fall through.
//
// Every failure is the hierarchy's VerifyError(code): NoClassDefFoundError
// "verify error <code> in <class>"; the first one ends the class. The codes:
//   1 push beyond max_stack                  2 pop from an empty stack (or one word of a pair)
//   3 one-word pop of top or a pair word; a pair pop splitting a long or double
//   4 popped value not assignable            5 local index at or past max_locals
//   6 local not assignable                   7 store over a second word in local 0
//   8 branch target or handler without frame, or state not assignable to it
//   9 backward branch with an object from `new` not yet constructed
//   10 state not assignable to the frame at an instruction; no frame after a transfer
//   11 not a Class constant where one is needed; `new` of an array class
//   12 caught class not a Throwable          13 switch keys out of order (also high < low)
//   14 ldc of a wrong constant kind          15/17 baload/bastore not on byte[] or boolean[]
//   16/18 aaload/aastore not on a reference array (18: stored array not assignable)
//   20 invoke of a non-method constant       23 "<init>" by another than invokespecial
//   24 uninitialised object whose pc holds no `new`   25 "<init>" on an initialised value
//   26 unknown or refused opcode, bad newarray type, bad wide
//   27 arraylength on a non-array            28 multianewarray dimensions
//   29 value returned from void              30 returned value not assignable
//   31 void return in a method with a value  32 constructor returns before this is constructed
//   33 frame not at an instruction start, out of order, past the end, or malformed
//   34 falls through past the end            35/36 invokeinterface operand bytes
//   37 invokespecial outside the superclass chain
//   38 constructor call on the wrong class, twice, or inside a handler range
//   39 field instruction on a non-Fieldref   41 instruction or switch table past the end
//   42 frame names an uninitialised object at a pc without `new`
//   43 handler range boundary inside an instruction
//   44 constructor stores a field of another class before construction
//   120 constant index out of range
// Arguments that need more locals than max_locals (or more than 255) are a class format error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "loader/bytecode/bytecode_decoder.h"
#include "loader/classfile/class_file.h"
#include "loader/definer/class_hierarchy.h"
#include "loader/signature/signature_codec.h"
#include "loader/status.h"
#include "loader/verifier/verification_type.h"

namespace mivo::loader {

// Limits of the walk.
constexpr uint32_t kMaxArgumentWords = 255;  // argument words of one method signature

// One verifier serves a whole compilation; its arrays are reused from method to method.
class Verifier : public ClassVerifier {
 public:
  // Borrows codec (it decodes the signatures of the classes verified); init_name is the
  // method-name id of "<init>".
  Verifier(SignatureCodec* codec, uint16_t init_name) : codec_(codec), init_name_(init_name) {}

  // Verifies every method of body that has code, in list order; cls is the class's index and
  // the class has been prepared. Sets kMethodMakesCalls on the methods that invoke.
  Status VerifyClass(ClassHierarchy& hierarchy, ClassId cls, ParsedClass& body) override;

 private:
  enum FrameFlags : uint32_t { kCheck = 1, kLoad = 2, kMustExist = 4 };

  // Out of line and cold: the walk's many failure exits stay out of its hot code.
  [[gnu::cold, gnu::noinline]] Status Fail(int code) const;

  // Class driver.
  Status VerifyMethods();
  void BeginClass();
  Status PrepareMethod(MethodInfo* m);
  Status InitialFrame();
  // Runs once per instruction: on the target, compiler/compile_path_layout.ld keeps its loop
  // on one page (under qemu-arm a loop straddling a page boundary pays a block look-up per turn).
  Status VerifyMethod();
  Status CheckTargets();

  // Types.
  bool IsAssignable(VerificationType actual, VerificationType expected);
  bool IsAssignableReference(VerificationType actual, VerificationType expected);
  static bool IsAnyReference(VerificationType t) {
    return t == kVtNull || t == kVtUninitializedThis || IsReferenceLike(t);
  }
  VerificationType TypeOf(int32_t element);
  VerificationType TypeOfClass(ClassId cls);
  VerificationType ComponentType(VerificationType t);
  VerificationType ArrayTypeOf(int32_t class_index);
  bool IsArrayType(VerificationType t);
  bool HasDimensions(int32_t class_index, uint32_t n);
  VerificationType ArrayOf(ClassId element);

  // Stack and locals.
  Status Push(VerificationType t);
  Status PushWide(VerificationType t);  // a long or double pushes its second word too
  Status Pop(VerificationType expected, VerificationType* out = nullptr);
  Status PopWide(VerificationType expected);  // by type: second word first for long/double
  Status PopCategory1(VerificationType* out);
  Status PopPairTop(VerificationType* out);
  Status PopPairBottom(VerificationType* out);
  Status GetLocal(uint32_t i, VerificationType expected, VerificationType* out = nullptr);
  [[gnu::always_inline]] Status SetLocal(uint32_t i, VerificationType t);
  void ReplaceType(VerificationType from, VerificationType to);

  // Constants.
  Status CheckTag(uint32_t k, bool ok_tag, int code);
  Status CheckClassConstant(uint32_t k);
  Status ResolveClassConstant(uint32_t k, int32_t* index);
  static Status MemberFailure(const Status& found);
  Status ResolveNewClassConstant(uint32_t k);
  [[gnu::always_inline]] Status Signature(uint16_t id, std::vector<int32_t>* elements, int32_t* ret);
  [[gnu::always_inline]] Status PopArguments(uint16_t signature, uint32_t* words);
  [[gnu::always_inline]] Status PushReturnType();

  // Frames.
  int32_t FindFrame(uint32_t pc) const;
  [[gnu::always_inline]] Status ReadFrameList(VerificationType* target, uint32_t capacity,
                                              uint32_t position, uint32_t flags, int code,
                                              uint32_t* slots);
  [[gnu::always_inline]] Status DecodeFrameItem(uint32_t item, VerificationType* out);
  [[gnu::always_inline]] bool ApplyFrameWord(VerificationType* target, uint32_t capacity,
                                             uint32_t slot, VerificationType w, uint32_t flags);
  Status MatchFrame(uint32_t pc, uint32_t flags, int code);
  Status MatchFrameAt(int32_t frame, uint32_t flags, int code);
  Status CheckBranch(uint32_t pc, int64_t target);
  Status CheckHandlers(uint32_t pc);

  // The walk.
  [[gnu::always_inline]] Status Execute(const BytecodeInstruction& in, DecodeError error, bool* ends_flow);
  Status ExecuteByHand(const BytecodeInstruction& in);
  [[gnu::always_inline]] Status ExecuteTyped(uint8_t op);
  [[gnu::always_inline]] Status Load(VerificationType expected, uint32_t index);
  [[gnu::always_inline]] Status Store(VerificationType expected, uint32_t index);
  Status Switch(const BytecodeInstruction& in, DecodeError error);
  Status FieldAccess(uint8_t op, uint32_t k);
  Status Invoke(const BytecodeInstruction& in);
  Status ConstructorCall(uint32_t pc, int32_t invoked_class);
  [[gnu::always_inline]] VerificationType ProtectedReceiver(const MemberRef& member, ClassId named);
  [[gnu::always_inline]] Status CheckReturnValue(VerificationType t);
  bool InHandlerRange(uint32_t pc) const;

  SignatureCodec* codec_;
  uint16_t init_name_;

  // The class.
  ClassHierarchy* h_ = nullptr;
  ParsedClass* cls_ = nullptr;
  const ConstantPool* pool_ = nullptr;
  ClassId class_index_ = kNoClass;
  VerificationType class_type_ = kVtNull;
  std::vector<int32_t> resolved_;  // per constant: class index + 1 once resolved, else 0
  VerificationType object_ = kVtNull, string_ = kVtNull, throwable_ = kVtNull,
                   object_array_ = kVtNull;
  VerificationType primitive_arrays_[12] = {};  // by type code 4-11
  const ClassHierarchy* arrays_of_ = nullptr;  // the hierarchy the array types above are of
  // The types the letters of the fixed stack effects of bytecodes.def stand for, by letter
  // (I int, O java.lang.Object, i int[]...); top for any other character.
  VerificationType effect_types_[128] = {};
  // TypeOf's answers for classes, by class index modulo the size. A class's existence and load
  // state do not change while one class is verified (the definer defines, prepares and fails
  // classes only between verifications; resolution adds classes, it never changes one), so the
  // answers hold until VerifyClass is next called; only classes that exist are kept.
  struct KnownType {
    ClassId cls = kNoClass;
    VerificationType type = kVtNull;
  };
  static constexpr uint32_t kKnownTypes = 256;
  KnownType known_types_[kKnownTypes];

  // The method.
  MethodInfo* method_ = nullptr;
  const uint8_t* code_ = nullptr;
  uint32_t code_length_ = 0;
  const StackMap* map_ = nullptr;
  uint32_t frame_count_ = 0;
  VerificationType return_type_ = kVtTop;
  std::vector<VerificationType> handler_types_;

  // The frame lists of the method read so far, by stack-map position. A list is decoded item by
  // item the first time a frame uses it, in step with its checks, and read from its words here
  // after that: lists are shared between frames, and a handler's frame is matched at every
  // instruction its range covers.
  struct DecodedList {
    uint32_t position = 0;  // in the stack map
    uint32_t first = 0;     // its words in list_words_
    uint32_t words = 0;
    bool this_uninitialized = false;  // it holds the uninitialised this
  };
  std::vector<uint32_t> list_at_;  // by position: 1 + its index in decoded_lists_; 0 not yet
  std::vector<DecodedList> decoded_lists_;
  std::vector<VerificationType> list_words_;

  // The state.
  std::vector<VerificationType> stack_;
  uint32_t depth_ = 0, max_stack_ = 0;
  std::vector<VerificationType> locals_;
  uint32_t max_locals_ = 0;
  std::vector<uint32_t> new_bitmap_;  // a bit per pc holding a `new`
  std::vector<uint32_t> new_pcs_;     // the bits set in new_bitmap_, to clear for the next method
  bool this_uninitialized_ = false;
  bool frame_this_uninitialized_ = false;

  // The instruction being typed, and one decoded to look at a `new`: the decoder sets every
  // field of one, and a fresh one would be cleared by a library call per method.
  BytecodeInstruction instruction_;
  BytecodeInstruction probe_;

  // Scratch of signature decoding.
  std::vector<int32_t> elements_;
  VerificationType returned_ = kVtTop;
};

// The checks the walk makes several times per instruction, inline so that their Ok status folds
// away; the rest of the state operations are in verifier_state.cpp.

inline bool Verifier::IsAssignable(VerificationType actual, VerificationType expected) {
  if (actual == expected || expected == kVtTop) return true;
  // Any reference (aload, astore, the stack effects' R) is decided here: no class to look at.
  if (expected == kVtAnyReference) return IsAnyReference(actual);
  return IsAssignableReference(actual, expected);
}

// The type of a signature element or type id: a primitive type code, or a class index (the
// null type for no class, an unknown one or one whose definition failed).
inline VerificationType Verifier::TypeOf(int32_t element) {
  constexpr VerificationType kPrimitives[] = {kVtInt,  kVtInt, kVtFloat, kVtDouble,
                                              kVtInt,  kVtInt, kVtInt,   kVtLong};  // type codes 4-11
  static_assert(kTypeBoolean == 4 && kTypeChar == 5 && kTypeFloat == 6 && kTypeDouble == 7 &&
                kTypeByte == 8 && kTypeShort == 9 && kTypeInt == 10 && kTypeLong == 11);
  if (uint32_t(element - kTypeBoolean) <= uint32_t(kTypeLong - kTypeBoolean)) {
    return kPrimitives[element - kTypeBoolean];
  }
  if (element == kNoClass) return kVtNull;
  const KnownType& known = known_types_[uint32_t(element) % kKnownTypes];
  return known.cls == element ? known.type : TypeOfClass(element);
}

inline Status Verifier::CheckTag(uint32_t k, bool ok_tag, int code) {
  if (k >= pool_->count()) return Fail(120);
  return ok_tag ? Status::Ok() : Fail(code);
}

inline Status Verifier::CheckClassConstant(uint32_t k) {
  return CheckTag(k, pool_->tag(k) == kConstantClass, 11);
}

// The class a checked Class constant names, or kNoClass when it does not resolve (the null
// type then stands for it). Only running out of memory passes through.
inline Status Verifier::ResolveClassConstant(uint32_t k, int32_t* index) {
  if (resolved_[k] == 0) LOADER_TRY(ResolveNewClassConstant(k));
  *index = resolved_[k] - 0x10000;
  return Status::Ok();
}

// One decoded frame word at target[slot]; false when it does not fit there.
inline bool Verifier::ApplyFrameWord(VerificationType* target, uint32_t capacity, uint32_t slot,
                                     VerificationType w, uint32_t flags) {
  if (slot >= capacity) return false;
  if ((flags & kCheck) && !IsAssignable(target[slot], w)) return false;
  if (flags & kLoad) target[slot] = w;
  return true;
}

// The elements of a signature: the arguments into *elements, the return element (0 for
// void) into *ret.
inline Status Verifier::Signature(uint16_t id, std::vector<int32_t>* elements, int32_t* ret) {
  elements->clear();
  if (!codec_->Begin(id)) return h_->ClassFormatError();
  for (;;) {
    int32_t e = codec_->Next();
    if (e == kSignatureElementVoid) {
      *ret = kSignatureElementVoid;
      return Status::Ok();
    }
    if (e == kSignatureElementEnd) {
      if (elements->empty()) return h_->ClassFormatError();
      *ret = elements->back();
      elements->pop_back();
      return Status::Ok();
    }
    if (elements->size() > kMaxArgumentWords + 1) return h_->ClassFormatError();
    elements->push_back(e);
  }
}

// The index of the frame at pc, -1 when it has none.
inline int32_t Verifier::FindFrame(uint32_t pc) const {
  const uint16_t* pcs = map_->data() + 1;
  const uint16_t* end = pcs + frame_count_;
  const uint16_t* at = std::lower_bound(pcs, end, pc);
  return at != end && *at == pc ? int32_t(at - pcs) : -1;
}

inline Status Verifier::MatchFrame(uint32_t pc, uint32_t flags, int code) {
  return MatchFrameAt(FindFrame(pc), flags, code);
}

inline Status Verifier::Push(VerificationType t) {
  if (depth_ >= max_stack_) return Fail(1);
  stack_[depth_++] = t;
  return Status::Ok();
}

inline Status Verifier::PushWide(VerificationType t) {
  LOADER_TRY(Push(t));
  return IsFirstWordOfPair(t) ? Push(SecondWordOf(t)) : Status::Ok();
}

inline Status Verifier::Pop(VerificationType expected, VerificationType* out) {
  if (depth_ == 0) return Fail(2);
  VerificationType t = stack_[--depth_];
  if (!IsAssignable(t, expected)) return Fail(4);
  if (out) *out = t;
  return Status::Ok();
}

inline Status Verifier::PopWide(VerificationType expected) {
  if (IsFirstWordOfPair(expected)) LOADER_TRY(Pop(SecondWordOf(expected)));
  return Pop(expected);
}

inline Status Verifier::GetLocal(uint32_t i, VerificationType expected, VerificationType* out) {
  if (i >= max_locals_) return Fail(5);
  if (!IsAssignable(locals_[i], expected)) return Fail(6);
  if (out) *out = locals_[i];
  return Status::Ok();
}

inline Status Verifier::PopCategory1(VerificationType* out) {
  if (depth_ == 0) return Fail(2);
  VerificationType t = stack_[--depth_];
  bool one_word = t == kVtInt || t == kVtFloat || t == kVtNull || t == kVtUninitializedThis ||
                  IsReferenceLike(t);
  if (!one_word) return Fail(3);
  *out = t;
  return Status::Ok();
}

// Every store: in line in the walk's loop.
inline Status Verifier::SetLocal(uint32_t i, VerificationType t) {
  if (i >= max_locals_) return Fail(5);
  VerificationType old = locals_[i];
  if (IsFirstWordOfPair(old)) {
    if (i + 1 >= max_locals_) return Fail(5);
    locals_[i + 1] = kVtTop;
  } else if (IsSecondWord(old)) {
    if (i == 0) return Fail(7);
    locals_[i - 1] = kVtTop;
  }
  locals_[i] = t;
  return Status::Ok();
}

}  // namespace mivo::loader

/*
 * Turns Java strings into bytes and back, allocates objects, raises exceptions, checks references
 * handed over by natives and drives heap collection, first as plain C++ functions and then as C
 * stubs over them. Stubs that may throw or build a String run their body through Enter, which
 * gives it a transition record; string readers, array allocators and checkers are called directly.
 * Failure takes one of four forms: a throw, a 0 answer (the OrNull stubs), a throwable handed to
 * RaisePending (the Pending stubs), or Fatal for a failed check. The heap-chunk and collection
 * services share g_heap_allocator.
 */
#include "runtime/native/services.h"

#include <cstring>

#include "runtime/exceptions/throw.h"
#include "runtime/heap/collector.h"
#include "runtime/heap/heap.h"
#include "runtime/heap/type_checks.h"
#include "runtime/native/class_table.h"
#include "runtime/native/fields.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/pending.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::native {

using namespace mivo::threads;

// kThrowOutOfMemory has no case here and would end in Fatal, because its throwable is a
// preallocated object and not made from a type record. Callers have to divert that kind first, as
// ThrowByKind does.
uint32_t ThrowKindTypeRecord(int32_t kind) {
  switch (kind) {
    case kThrowNullPointer: return g_types.null_pointer;
    case kThrowArrayIndex: return g_types.array_index;
    case kThrowStringIndex: return g_types.string_index;
    case kThrowIllegalArgument: return g_types.illegal_argument;
    case kThrowIo: return g_types.io_exception;
    case kThrowIndexOutOfBounds: return g_types.index_out_of_bounds;
    default: Fatal("Mivo_ThrowByKind: throw kind outside the table", static_cast<uint32_t>(kind));
  }
}

void ThrowByKind(int32_t kind) {
  // Throws the existing object, so reporting exhausted memory needs no allocation. This test has
  // to stay ahead of ThrowKindTypeRecord, which treats the kind as unknown.
  if (kind == kThrowOutOfMemory) exceptions::Throw(exceptions::g_core.out_of_memory);
  exceptions::ThrowNew(ThrowKindTypeRecord(kind));
}

namespace {

// Size of one UTF-16 unit in modified UTF-8. Zero fails the c >= 1 test and takes 2 bytes (C0 80),
// so encoded text holds no 0 byte before its terminator. 0x7F takes 1, 0x80 takes 2, 0x800 takes
// 3. Surrogates are not combined: each half takes 3 bytes, a pair 6.
int32_t Utf8Length(uint16_t c) { return c >= 1 && c <= 0x7F ? 1 : c <= 0x7FF ? 2 : 3; }

}  // namespace

std::string StringUtf8(uint32_t string) {
  if (string == 0) return {};
  int32_t count = At<StringObject>(string)->count;
  // First of two passes: the null buffer only measures, and the size it answers includes the
  // terminator, so the second pass over the same range fits exactly.
  int32_t size = GetStringUtf8(string, 0, count, nullptr, 0);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  GetStringUtf8(string, 0, count, reinterpret_cast<uint8_t*>(out.data()), size);
  // Drops the terminator that the measured size counted. Cutting at the first 0 byte loses no
  // text, since a zero character was encoded as two nonzero bytes.
  out.resize(std::strlen(out.c_str()));
  return out;
}

int32_t GetStringUtf8(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size) {
  bool measure = buffer == nullptr || size == 0;
  int32_t used = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint16_t c = StringChar(string, start + i);
    int32_t n = Utf8Length(c);
    if (measure) {
      used += n;
      continue;
    }
    // The extra 1 keeps a byte free for the terminator, so a character is written whole or not at
    // all. With size 4 and "abcd", three letters fit; at 'd' 3 + 1 + 1 = 5 exceeds 4, so buffer[3]
    // becomes 0 and the answer is -1.
    if (used + n + 1 > size) {
      buffer[used] = 0;
      return -1;
    }
    if (n == 1) {
      buffer[used] = static_cast<uint8_t>(c);
    } else if (n == 2) {
      // Five high bits, then six low bits: 0xE9 gives C3 A9. A zero character also comes through
      // here and gives C0 80.
      buffer[used] = static_cast<uint8_t>(0xC0 | (c >> 6));
      buffer[used + 1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else {
      // Four, six and six bits: 0x20AC gives E2 82 AC.
      buffer[used] = static_cast<uint8_t>(0xE0 | (c >> 12));
      buffer[used + 1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      buffer[used + 2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
    used += n;
  }
  if (!measure) buffer[used] = 0;
  return used + 1;
}

// One byte for each character, so the needed size is known without reading the string: count + 1.
// Zero and characters above 255 become '?'. With count 5 and size 4 the output is three characters
// and the terminator, and the answer is -1.
int32_t GetStringLatin1(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size) {
  if (buffer == nullptr || size == 0) return count + 1;
  bool cut = count + 1 > size;
  int32_t n = cut ? size - 1 : count;
  for (int32_t i = 0; i < n; ++i) {
    uint16_t c = StringChar(string, start + i);
    buffer[i] = c >= 1 && c <= 255 ? static_cast<uint8_t>(c) : '?';
  }
  buffer[n] = 0;
  return cut ? -1 : count + 1;
}

namespace {

// An object's first word is its type record, and the type record's first word is its class. The
// word just before the type record is the element descriptor, which IsArray and the array checks
// read.
uint32_t ClassOfObject(uint32_t object) { return Word(Word(object)); }
bool IsArray(uint32_t object) { return (Word(Word(object) - 4) & kElementDescriptorArray) != 0; }

}  // namespace

void RequireNativeReferenceRoom(int32_t n) {
  // The sum is done in 64 bits so that a large n cannot wrap round and pass. Each reference takes
  // 4 bytes, and the position after the push must stay strictly below the limit.
  if (n < 0 || Mivo_nativeCallStateAdr + 4 * static_cast<uint64_t>(n) >= Mivo_nativeCallStateLimit) {
    Fatal("(Mivo_nativeCallStateAdr + n) < Mivo_nativeCallStateLimit");
  }
}

// The letter picks the check: s for String, c for Class, a for array, and other letters for any
// object. Lower-case o, s, c and a let null pass; with every other letter null is fatal.
void VerifyObject(uint32_t object, char letter) {
  bool nullable = letter == 'o' || letter == 's' || letter == 'c' || letter == 'a';
  if (object == 0) {
    if (!nullable) Fatal("Invalid NULL pointer", object);
    return;
  }
  uint32_t cls = ClassOfObject(object);
  // A real object leads through its type record to a class, and that class is itself an object
  // whose type record is the one of Class. This runs before the letter checks, which rely on a
  // valid object header.
  if (cls == 0 || Word(cls) != g_types.class_class) Fatal("Object Invalid", object);
  switch (letter) {
    case 's':
    case 'S':
      if (Word(object) != g_types.string) Fatal("Object not of type java.lang.String", object);
      break;
    case 'c':
    case 'C':
      if (Word(object) != g_types.class_class) Fatal("Object not of type java.lang.Class", object);
      break;
    case 'a':
    case 'A':
      if (!IsArray(object)) Fatal("Object not an array", object);
      break;
    default:
      break;
  }
}

void GetStringRange(uint32_t string, int32_t offset, int32_t count, uint16_t* destination) {
  int32_t length = At<StringObject>(string)->count;
  // Comparing with length - count avoids the overflow that offset + count could have. For length 5
  // and offset 2, count 3 passes (2 > 2 is false) and count 4 is fatal (2 > 1). A count above the
  // length makes the right side negative, so every offset fails.
  if (offset < 0 || count < 0 || offset > length - count) Fatal("Bad offset/index of string", string);
  for (int32_t i = 0; i < count; ++i) destination[i] = StringChar(string, offset + i);
}

namespace {

// The newarray type code of a primitive array's elements, from its class (0 for references).
int32_t ComponentCode(uint32_t array) {
  uint32_t cls = ClassOfObject(array);
  uint32_t component = At<ClassObject>(cls)->super_class;  // arrays: the component class
  if (component == 0) return 0;
  const ClassObject* c = At<ClassObject>(component);
  return (c->flags & kClassPrimitive) ? c->class_index : 0;
}

// Null, or an object whose class is assignable to the component class (interfaces and arrays
// included: a superclass walk alone would reject every element of a Runnable[]).
bool StorableIn(uint32_t value, uint32_t component) {
  return value == 0 || component == 0 || runtime::IsAssignableFrom(component, ClassOfObject(value));
}

}  // namespace

// Answers the address of the element after checking index, type code and value. Reference arrays
// require type code 2 and a value that is null or assignable to the component class; for primitive
// arrays the value is not looked at. The address is a raw pointer into the array, so it must not
// be kept across anything that may move the array.
uint32_t VerifyArray(uint32_t array, int32_t index, int32_t type_code, uint32_t value) {
  int32_t length = At<ArrayHeader>(array)->length;
  if (index < 0 || index >= length) Fatal("Array index out of bounds.", array);
  uint32_t descriptor = Word(Word(array) - 4);
  bool references = (descriptor & kElementDescriptorReferences) != 0;
  if (references) {
    if (type_code != 2) Fatal("Attempting to store primitive in an object array", array);
    uint32_t component = At<ClassObject>(ClassOfObject(array))->super_class;
    if (!StorableIn(value, component)) {
      Fatal("Array element being set to Object of invalid type!", array);
    }
  } else if (ComponentCode(array) != type_code) {
    Fatal("Array referenced with wrong component", array);
  }
  // The low descriptor bits hold the log2 of the element size: with shift 2, index 3 lies 12 bytes
  // past the first element.
  return array + kArrayElementsOffset + (static_cast<uint32_t>(index) << (descriptor & kElementDescriptorShiftMask));
}

void VerifyArraySetObj(uint32_t array, int32_t index, int32_t type_code, uint32_t value) {
  uint32_t slot = VerifyArray(array, index, type_code, value);
  uint32_t component = At<ClassObject>(ClassOfObject(array))->super_class;
  if (!StorableIn(value, component)) {
    Fatal("Attempt to set array element to wrong type", array);
  }
  // The store comes after all checks, so a fatal one leaves the element as it was.
  Word(slot) = value;
}

// Expects a reference array: elements are read as 4-byte references without a look at the
// descriptor. Each element's header is checked before StorableIn, which follows that header to
// find the class.
void VerifyObjectArrayElements(uint32_t array) {
  uint32_t component = At<ClassObject>(ClassOfObject(array))->super_class;
  int32_t length = At<ArrayHeader>(array)->length;
  for (int32_t i = 0; i < length; ++i) {
    uint32_t e = Word(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(i));
    if (e == 0) continue;
    VerifyObject(e, 'O');
    if (!StorableIn(e, component)) Fatal("Invalid object type in array", array);
  }
}

uint32_t NewStringUtf16OrNull(const uint16_t* chars, int32_t n) {
  NativeRefs refs;
  uint32_t array = g_heap.new_array(g_types.char_array, n, false);
  if (array == 0) return 0;
  // Allocating the String below may collect, so the array has to be registered by then; Push takes
  // the variable's address, and array is read again only after that allocation.
  refs.Push(&array);
  if (chars != nullptr) std::memcpy(At<void>(array + kArrayElementsOffset), chars, 2 * static_cast<size_t>(n));
  uint32_t s = g_heap.new_object(g_types.string, false);
  if (s == 0) return 0;
  StringObject* str = At<StringObject>(s);
  str->value = array;
  // The String's offset is the distance from the start of the array object to its first character,
  // not a character index, hence the elements offset and not 0.
  str->offset = kArrayElementsOffset;
  str->count = n;
  return s;
}

uint32_t NewStringUtf16(const uint16_t* chars, int32_t n) {
  if (n < 0) exceptions::ThrowNew(g_types.illegal_argument);
  uint32_t s = NewStringUtf16OrNull(chars, n);
  if (s == 0) exceptions::Throw(exceptions::g_core.out_of_memory);
  return s;
}

uint32_t FindThrowableClass(const uint8_t* name) {
  uint32_t cls = FindLinkedClass(name);
  if (cls == 0) return 0;
  const ClassObject* c = At<ClassObject>(cls);
  // A class without a type record cannot be instantiated, so it counts as not found. Callers use
  // type_record without a further test.
  return (c->flags & kClassThrowable) != 0 && c->type_record != 0 ? cls : 0;
}

// Offset and count are in bytes, not elements. An array of 10 elements with shift 2 has 40 bytes:
// offset 36 with count 4 passes, offset 37 is fatal. The 64-bit sums keep the shift and the
// addition from overflowing. A nonzero direction copies from the buffer into the array, zero
// copies out of it.
void VerifyArrayCopy(uint32_t array, int32_t offset, int32_t count, uint8_t* buffer, int32_t direction) {
  uint32_t descriptor = Word(Word(array) - 4);
  if (descriptor & kElementDescriptorReferences) Fatal("raw array access is only for primitive types", array);
  int64_t bytes = int64_t{At<ArrayHeader>(array)->length} << (descriptor & kElementDescriptorShiftMask);
  if (offset < 0 || count < 0 || int64_t{offset} + count > bytes) Fatal("Invalid array range", array);
  uint8_t* elements = At<uint8_t>(array + kArrayElementsOffset + static_cast<uint32_t>(offset));
  if (direction != 0) {
    std::memmove(elements, buffer, static_cast<size_t>(count));
  } else {
    std::memmove(buffer, elements, static_cast<size_t>(count));
  }
}

runtime::HeapAllocator* g_heap_allocator = nullptr;

void GarbageCollect(int32_t level) {
  runtime::HeapAllocator* heap = g_heap_allocator;
  if (heap == nullptr || heap->collecting()) return;
  // Finalizers also run outside a collection (at VM stop); a collection started from one would
  // sweep under the finalization walk.
  auto* collector = dynamic_cast<runtime::Collector*>(heap->collector());
  // If the collector is of another type, the cast gives null and the finalizer test is skipped.
  if (collector != nullptr && collector->finalizersRunning()) return;
  switch (level) {
    case 0: heap->runCollector(); break;
    case 1: heap->collectIfLow(100); break;
    case 2: heap->compactAndRelease(); break;
    default: break;
  }
}

}  // namespace mivo::native

using namespace mivo;
using namespace mivo::native;
using namespace mivo::threads;

namespace {

// Runs a body through an entering stub: a fresh transition record, and a catch point for the
// case that no compiled frame below the native can catch what the body throws.
using Body = uint64_t (*)(uint32_t, uint32_t, uint32_t);
// A Body is a plain function pointer, so the lambdas passed here cannot capture: whatever they
// need travels in the three 32-bit words. The 64-bit result is cut to its low 32 bits.
uint32_t Enter(Body body, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0) {
  return static_cast<uint32_t>(mivo_enter_vm(a0, a1, a2, body));
}

// NegativeArraySizeException where the image has it (the run-time's own allocation paths use
// IllegalArgumentException).
uint32_t NegativeSizeTypeRecord() {
  uint32_t cls = FindThrowableClass(reinterpret_cast<const uint8_t*>("java/lang/NegativeArraySizeException"));
  return cls != 0 ? At<ClassObject>(cls)->type_record : g_types.illegal_argument;
}

// Answers 0 for a negative length or a failed allocation and does not throw, so the array stubs
// call it without Enter.
uint32_t NewArrayOrNull(uint32_t type_record, int32_t n) {
  if (n < 0) return 0;
  return g_heap.new_array(type_record, n, false);
}

}  // namespace

extern "C" {

// The slice: runs at the outermost transition level; a throwable that escapes it ends the VM life
// cleanly (answer -3, the throwable kept for the host) instead of taking the process down.
int32_t Mivo_RunSlice(int32_t ms) {
  // Cleared first, because a throwable left from an earlier slice would otherwise make this one
  // answer -3.
  exceptions::g_core.caught_throwable = 0;
  uint64_t r = mivo_call_with_base_catch(static_cast<uint32_t>(ms), 0, 0, [](uint32_t m, uint32_t, uint32_t) -> uint64_t {
    return static_cast<uint32_t>(RunSliceEntry(static_cast<int32_t>(m)));
  });
  if (exceptions::g_core.caught_throwable != 0) {
    // An escaping throwable abandons the frames of RunSliceEntry, so the host limits are put back
    // here before returning to the host.
    RestoreHostLimits();
    return -3;
  }
  return static_cast<int32_t>(r);
}

void Mivo_RequestReschedule() { RequestReschedule(); }

uint32_t Mivo_GetAsyncCallState() {
  return Enter([](uint32_t, uint32_t, uint32_t) -> uint64_t { return AsyncCallStateOf(Current()); });
}

uint32_t Mivo_NewObject(uint32_t cls) {
  return Enter([](uint32_t c, uint32_t, uint32_t) -> uint64_t {
    return NewObject(At<ClassObject>(c)->type_record);
  }, cls);
}

uint32_t Mivo_NewByteArray(int32_t n) { return NewArrayOrNull(g_types.byte_array, n); }
uint32_t Mivo_NewCharArray(int32_t n) { return NewArrayOrNull(g_types.char_array, n); }
uint32_t Mivo_NewIntArray(int32_t n) { return NewArrayOrNull(g_types.int_array, n); }
uint32_t Mivo_NewObjectArray(int32_t n) { return NewArrayOrNull(g_types.object_array, n); }

namespace {
uint32_t NewArrayOfClassNamed(const char* name, int32_t n) {
  uint32_t cls = FindLinkedClass(reinterpret_cast<const uint8_t*>(name));
  uint32_t type_record = cls == 0 ? 0 : At<ClassObject>(cls)->type_record;
  return type_record == 0 ? 0 : NewArrayOrNull(type_record, n);
}
}  // namespace

uint32_t Mivo_NewBooleanArray(int32_t n) { return NewArrayOfClassNamed("[Z", n); }
uint32_t Mivo_NewShortArray(int32_t n) { return NewArrayOfClassNamed("[S", n); }
uint32_t Mivo_NewLongArray(int32_t n) { return NewArrayOfClassNamed("[J", n); }

uint32_t Mivo_NewString(int32_t n) {
  return Enter([](uint32_t len, uint32_t, uint32_t) -> uint64_t {
    return NewStringUtf16(nullptr, static_cast<int32_t>(len));
  }, static_cast<uint32_t>(n));
}

uint32_t Mivo_NewStringUtf16(const uint16_t* chars, int32_t n) {
  return Enter([](uint32_t c, uint32_t len, uint32_t) -> uint64_t {
    if (c == 0) exceptions::ThrowNew(g_types.null_pointer);
    // Tested before NewStringUtf16 sees the length, since that function would throw
    // IllegalArgumentException. The null test comes first: null chars with length -1 give
    // NullPointerException.
    if (static_cast<int32_t>(len) < 0) exceptions::ThrowNew(NegativeSizeTypeRecord());
    return NewStringUtf16(At<uint16_t>(c), static_cast<int32_t>(len));
  }, Addr(chars), static_cast<uint32_t>(n));
}

// The OrNull forms answer null for any failure and throw nothing, whether or not compiled frames
// lie below the native (the entry stub stops a throwable only when none do): their callers hold
// locks and buffers that a throw would never give back.
uint32_t Mivo_NewStringOrNull(int32_t n) {
  // NewStringUtf16OrNull must not get a negative n, so it is turned away here.
  if (n < 0) return 0;
  return Enter([](uint32_t len, uint32_t, uint32_t) -> uint64_t {
    return NewStringUtf16OrNull(nullptr, static_cast<int32_t>(len));
  }, static_cast<uint32_t>(n));
}
uint32_t Mivo_NewStringUtf16OrNull(const uint16_t* chars, int32_t n) {
  if (n < 0 || chars == nullptr) return 0;
  return Enter([](uint32_t c, uint32_t len, uint32_t) -> uint64_t {
    return NewStringUtf16OrNull(At<uint16_t>(c), static_cast<int32_t>(len));
  }, Addr(chars), static_cast<uint32_t>(n));
}
uint32_t Mivo_NewStringUtf8OrNull(const uint8_t* bytes) {
  if (bytes == nullptr) return 0;
  return Enter([](uint32_t b, uint32_t, uint32_t) -> uint64_t {
    // -1 is passed where the caller gives no length. The last argument is the switch that
    // Mivo_NewStringUtf8Pending exposes as slash_to_dot; false leaves slashes alone.
    return NewStringUtf8OrNull(At<uint8_t>(b), -1, false);
  }, Addr(bytes));
}

// Null bytes give null (the decoder would read through a null pointer).
uint32_t Mivo_NewStringUtf8(const uint8_t* bytes) {
  if (bytes == nullptr) return 0;
  return Enter([](uint32_t b, uint32_t, uint32_t) -> uint64_t {
    return NewStringUtf8(At<uint8_t>(b), -1, false);
  }, Addr(bytes));
}

uint32_t Mivo_NewStringUtf8N(const uint8_t* bytes, int32_t n) {
  if (bytes == nullptr) return 0;
  return Enter([](uint32_t b, uint32_t len, uint32_t) -> uint64_t {
    return NewStringUtf8(At<uint8_t>(b), static_cast<int32_t>(len), false);
  }, Addr(bytes), static_cast<uint32_t>(n));
}

// The string readers go without Enter: they neither allocate nor throw, and write only to the
// caller's buffer.
int32_t Mivo_GetStringUtf8(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size) {
  return GetStringUtf8(string, start, count, buffer, size);
}
int32_t Mivo_GetStringUtf8All(uint32_t string, uint8_t* buffer, int32_t size) {
  return GetStringUtf8(string, 0, At<StringObject>(string)->count, buffer, size);
}
int32_t Mivo_GetStringLatin1(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size) {
  return GetStringLatin1(string, start, count, buffer, size);
}
int32_t Mivo_GetWholeStringLatin1(uint32_t string, uint8_t* buffer, int32_t size) {
  return GetStringLatin1(string, 0, At<StringObject>(string)->count, buffer, size);
}

void Mivo_ThrowByKind(int32_t kind) {
  Enter([](uint32_t k, uint32_t, uint32_t) -> uint64_t { ThrowByKind(static_cast<int32_t>(k)); }, static_cast<uint32_t>(kind));
}

void Mivo_Throw(uint32_t throwable) {
  Enter([](uint32_t t, uint32_t, uint32_t) -> uint64_t { exceptions::Throw(t); }, throwable);
}

namespace {

// The message word is the address of UTF-8 bytes when message_is_utf8 is set, else a String
// reference or 0. The class is looked up first, so an unknown name answers 0 before any String is
// made.
uint64_t ThrowNewBody(uint32_t name, uint32_t message, uint32_t message_is_utf8) {
  uint32_t cls = FindThrowableClass(At<uint8_t>(name));
  if (cls == 0) return 0;
  // The class does not move (image classes, and classes made at run time are pinned).
  if (message_is_utf8) message = ToString(At<uint8_t>(message));
  exceptions::Throw(exceptions::NewThrowable(At<ClassObject>(cls)->type_record, message));
}

}  // namespace

uint32_t Mivo_ThrowNew(const uint8_t* class_name, const uint8_t* message) {
  return Enter(ThrowNewBody, Addr(class_name), Addr(message), 1);
}

uint32_t Mivo_ThrowNewByName(const uint8_t* class_name) { return Enter(ThrowNewBody, Addr(class_name), 0, 0); }

uint32_t Mivo_ThrowNewWithMessage(const uint8_t* class_name, uint32_t message) {
  return Enter(ThrowNewBody, Addr(class_name), message, 0);
}

uint32_t Mivo_FindClass(const uint8_t* name) { return FindLinkedClass(name); }

int32_t Mivo_IsInstance(uint32_t cls, uint32_t object) {
  return object != 0 && runtime::IsAssignableFrom(cls, ClassOfObject(object)) ? 1 : 0;
}

int32_t Mivo_IsAssignableFrom(uint32_t cls, uint32_t other) {
  return static_cast<int32_t>(Enter([](uint32_t c, uint32_t o, uint32_t) -> uint64_t {
    if (o == 0) exceptions::ThrowNew(g_types.null_pointer);
    return runtime::IsAssignableFrom(c, o) ? 1 : 0;
  }, cls, other));
}

void Mivo_GarbageCollect(int32_t level) {
  Enter([](uint32_t l, uint32_t, uint32_t) -> uint64_t {
    GarbageCollect(static_cast<int32_t>(l));
    return 0;
  }, static_cast<uint32_t>(level));
}

int32_t Mivo_AddHeapChunk(uint32_t base, uint32_t size, int32_t flag) {
  if (g_heap_allocator == nullptr) return 0;
  return static_cast<int32_t>(Enter([](uint32_t b, uint32_t n, uint32_t f) -> uint64_t {
    return g_heap_allocator->createChunk(b, n, f == 0) != 0;
  }, base, size, static_cast<uint32_t>(flag)));
}

int32_t Mivo_ReleaseHeapChunk(uint32_t base) {
  if (g_heap_allocator == nullptr) return 0;
  return static_cast<int32_t>(Enter([](uint32_t b, uint32_t, uint32_t) -> uint64_t {
    return g_heap_allocator->releaseChunkByBase(b);
  }, base));
}

int32_t Mivo_ReplaceHeapChunk(uint32_t old_base, uint32_t new_base, uint32_t new_size, int32_t flag) {
  if (g_heap_allocator == nullptr) return 0;
  struct NewArea {
    uint32_t size;
    // Enter carries three words and this call needs four values, so size and pinnable go by
    // address. The struct stays alive until Enter returns.
    bool pinnable;
  } area{new_size, flag == 0};  // on the native stack: it does not move
  return static_cast<int32_t>(Enter([](uint32_t old_b, uint32_t new_b, uint32_t a) -> uint64_t {
    const NewArea* n = At<NewArea>(a);
    return g_heap_allocator->replaceChunk(old_b, new_b, n->size, n->pinnable);
  }, old_base, new_base, Addr(&area)));
}

uint32_t Mivo_GetFieldId(uint32_t cls, const uint8_t* name, const uint8_t* descriptor, int32_t flags) {
  return GetFieldId(cls, name, descriptor, static_cast<uint32_t>(flags));
}

uint32_t Mivo_VerifyField(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value) {
  return VerifyField(object, field_id, type_code, value);
}

void Mivo_VerifyFieldSetObj(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value) {
  VerifyFieldSetObj(object, field_id, type_code, value);
}

uint32_t Mivo_NewStringUtf8NOrNull(const uint8_t* bytes, int32_t n) {
  if (bytes == nullptr) return 0;
  return Enter([](uint32_t b, uint32_t len, uint32_t) -> uint64_t {
    return NewStringUtf8OrNull(At<uint8_t>(b), static_cast<int32_t>(len), false);
  }, Addr(bytes), static_cast<uint32_t>(n));
}

uint32_t Mivo_NewStringUtf16Pending(const uint16_t* chars, int32_t n) {
  return Enter([](uint32_t c, uint32_t len, uint32_t) -> uint64_t {
    int32_t count = static_cast<int32_t>(len);
    uint32_t failure = 0;
    if (c == 0) {
      failure = NewThrowableOrOutOfMemory(g_types.null_pointer, 0);
    } else if (count < 0) {
      failure = NewThrowableOrOutOfMemory(NegativeSizeTypeRecord(), 0);
    } else {
      uint32_t s = NewStringUtf16OrNull(At<uint16_t>(c), count);
      if (s != 0) return s;
      // The length is valid at this point, so a 0 String means that memory ran out; the
      // preallocated throwable needs no further allocation.
      failure = exceptions::g_core.out_of_memory;
    }
    // Within a live trampoline frame this only stores the throwable, and the native gets 0 back.
    // Without one it throws, and the return below is not reached.
    RaisePending(failure);
    return 0;
  }, Addr(chars), static_cast<uint32_t>(n));
}

uint32_t Mivo_NewStringUtf8Pending(const uint8_t* bytes, int32_t slash_to_dot) {
  // Null bytes answer 0 with nothing left pending, so a 0 from this stub does not by itself mean
  // failure.
  if (bytes == nullptr) return 0;
  return Enter([](uint32_t b, uint32_t slash, uint32_t) -> uint64_t {
    uint32_t s = NewStringUtf8OrNull(At<uint8_t>(b), -1, slash != 0);
    if (s == 0) RaisePending(exceptions::g_core.out_of_memory);
    return s;
  }, Addr(bytes), static_cast<uint32_t>(slash_to_dot));
}

// Answers 0 once a throwable is pending and -1 when no usable Throwable class has the name, in
// which case nothing is pending.
int32_t Mivo_ThrowNewPending(const uint8_t* class_name, const uint8_t* message) {
  return static_cast<int32_t>(Enter([](uint32_t name, uint32_t m, uint32_t) -> uint64_t {
    uint32_t cls = FindThrowableClass(At<uint8_t>(name));
    if (cls == 0) return static_cast<uint32_t>(-1);
    uint32_t text = m == 0 ? 0 : NewStringUtf8OrNull(At<uint8_t>(m), -1, false);
    // A message that was given but could not be built means memory ran out, and the out-of-memory
    // throwable takes the place of the requested one. A null message is no failure: the new
    // throwable simply has none.
    uint32_t t = m != 0 && text == 0 ? exceptions::g_core.out_of_memory
                                      : NewThrowableOrOutOfMemory(At<ClassObject>(cls)->type_record, text);
    RaisePending(t);
    return 0;
  }, Addr(class_name), Addr(message)));
}

uint32_t Mivo_InternName(const uint8_t* bytes, int32_t length) {
  return FindInterned(bytes, 0, length, false);
}

void Mivo_CopyMemory(const uint8_t* source, uint8_t* destination, int32_t n) {
  // Copies upwards byte by byte, so overlapping ranges come out right only when the destination
  // starts at or below the source. Zero or negative n copies nothing.
  for (int32_t i = 0; i < n; ++i) destination[i] = source[i];
}

void KNI_FatalError(const char*) { Fatal("KNI_FatalError called"); }

// The checking stubs need no Enter, as a failed check ends in Fatal and not in a Java exception.
void Mivo_VerifyObject(uint32_t object, int32_t letter) { VerifyObject(object, static_cast<char>(letter)); }
void Mivo_GetStringRange(uint32_t string, int32_t offset, int32_t count, uint16_t* destination) {
  GetStringRange(string, offset, count, destination);
}
uint32_t Mivo_VerifyArray(uint32_t array, int32_t index, int32_t type_code, uint32_t value) {
  return VerifyArray(array, index, type_code, value);
}
void Mivo_VerifyArraySetObj(uint32_t array, int32_t index, int32_t type_code, uint32_t value) {
  VerifyArraySetObj(array, index, type_code, value);
}
void Mivo_VerifyArrayCopy(uint32_t array, int32_t offset, int32_t count, uint8_t* buffer, int32_t direction) {
  VerifyArrayCopy(array, offset, count, buffer, direction);
}

}

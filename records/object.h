// Records of the object model, shared by the run-time core, the compiler, the image builder and
// the natives. Each layout is fixed here once; every user takes its offsets from this header.
//
// Portable: fields that hold target addresses are uint32_t (never host pointers), so the same
// declarations describe objects in the target's heap and in images the host tools lay out.
// All words are 32-bit little-endian.
//
// Invariants:
// - Every object starts with an ObjectHeader; fields start at byte 12; an array keeps its length
//   at byte 12 and its elements from byte 16.
// - Every heap object starts on a 32-byte boundary and occupies its size rounded up to 32.
// - Objects of the run-time image (and heap-chunk descriptors) carry status bits 0-1 = 3: always
//   marked, never counted, never moved, never freed, and never written at run time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/asm_offsets.h"

namespace mivo {

// ---------------------------------------------------------------------------------------------
// Object header

struct ObjectHeader {
  uint32_t type_record;  // address of the object's TypeRecord (word 0 of the dispatch record)
  uint32_t status;       // see the Status* constants
  uint32_t lock;         // 0 free; a VmThread (thin lock); a Monitor (inflated); 2k+1 image slot k
};
static_assert(sizeof(ObjectHeader) == 12);
static_assert(offsetof(ObjectHeader, type_record) == 0);
static_assert(offsetof(ObjectHeader, status) == 4);
static_assert(offsetof(ObjectHeader, lock) == 8);

constexpr uint32_t kStatusMark = 0x1;         // set by marking
constexpr uint32_t kStatusFixed = 0x2;        // never counted, never moved
constexpr uint32_t kStatusShared = 0x4;       // never set by the image or the heap (deep copy test)
constexpr uint32_t kStatusImageBits = 0x3;    // image objects and chunk descriptors
constexpr uint32_t kStatusPinShift = 4;
constexpr uint32_t kStatusPinMask = 0xF0;     // pin count 0..15
constexpr uint32_t kStatusPinOne = 0x10;
constexpr uint32_t kStatusHashShift = 8;      // identity hash: bits 8-31, a signed 24-bit value
constexpr uint32_t kMaxPinCount = 15;

// Identity hash as stored in bits 8-31, sign-extended from 24 bits.
constexpr int32_t StatusIdentityHash(uint32_t status) {
  return static_cast<int32_t>(status) >> kStatusHashShift;
}

constexpr uint32_t kObjectFieldsOffset = 12;  // first instance field
constexpr uint32_t kObjectAlignment = 32;     // heap granule

// Odd lock word of image object k of the RomLockTable.
constexpr uint32_t ImageLockWord(uint32_t k) { return (k << 1) | 1; }

// ---------------------------------------------------------------------------------------------
// Arrays

struct ArrayHeader {
  ObjectHeader header;
  int32_t length;
};
static_assert(sizeof(ArrayHeader) == 16);
static_assert(offsetof(ArrayHeader, length) == 12);
static_assert(offsetof(ArrayHeader, length) == ARRAY_LENGTH);
static_assert(sizeof(ArrayHeader) == ARRAY_ELEMENTS);
constexpr uint32_t kArrayLengthOffset = 12;
constexpr uint32_t kArrayElementsOffset = 16;

// The word below a TypeRecord of an array class: 0x80000000, plus 0x100 for reference elements,
// plus log2 of the element size.
constexpr uint32_t kElementDescriptorArray = 0x80000000;
constexpr uint32_t kElementDescriptorReferences = 0x100;
constexpr uint32_t kElementDescriptorShiftMask = 0x3;
constexpr uint32_t kElementDescriptorByte = 0x80000000;    // byte[], boolean[]
constexpr uint32_t kElementDescriptorChar = 0x80000001;    // char[], short[]
constexpr uint32_t kElementDescriptorInt = 0x80000002;     // int[], float[]
constexpr uint32_t kElementDescriptorLong = 0x80000003;    // long[], double[]
constexpr uint32_t kElementDescriptorObject = 0x80000102;  // reference arrays

// ---------------------------------------------------------------------------------------------
// Type codes (newarray codes) and class indices

enum TypeCode : int16_t {
  kTypeBoolean = 4,
  kTypeChar = 5,
  kTypeFloat = 6,
  kTypeDouble = 7,
  kTypeByte = 8,
  kTypeShort = 9,
  kTypeInt = 10,
  kTypeLong = 11,
};

// Classes of the image's class table have index = position + 16 (java.lang.Object is 16);
// the eight primitive classes carry their type code; classes made at run time count down from
// -1, skipping -32. Indices 0-3 and 12-15 are never given to a class.
constexpr int32_t kFirstTableClassIndex = 16;
constexpr int32_t kSkippedDynamicIndex = -32;

// ---------------------------------------------------------------------------------------------
// Flag words. Each flag set below is one X-macro list (name, value, kind) from which its enum
// and its compile-time checks are made: every flag is one bit, no two share it, the class
// file's access flags stay in bits 0-15, and the bits written to images keep their values.

enum FlagKind { kAccessFlag, kImageFlag, kCompileFlag };

namespace flag_check {
template <size_t N>
constexpr bool DistinctBits(const uint32_t (&bits)[N]) {
  uint32_t seen = 0;
  for (uint32_t b : bits) {
    if (b == 0 || (b & (b - 1)) != 0 || (seen & b) != 0) return false;
    seen |= b;
  }
  return true;
}
template <size_t N>
constexpr uint32_t Union(const uint32_t (&bits)[N]) {
  uint32_t all = 0;
  for (uint32_t b : bits) all |= b;
  return all;
}
}  // namespace flag_check

#define MIVO_FLAG_ENUMERATOR(name, value, kind) name = value,
#define MIVO_FLAG_VALUE(name, value, kind) uint32_t{value},
#define MIVO_FLAG_OF_KIND_ACCESS(name, value, kind) uint32_t{kind == kAccessFlag ? value : 0u},
#define MIVO_FLAG_OF_KIND_IMAGE(name, value, kind) uint32_t{kind == kImageFlag ? value : 0u},
#define MIVO_FLAG_OF_KIND_COMPILE(name, value, kind) uint32_t{kind == kCompileFlag ? value : 0u},

// ---------------------------------------------------------------------------------------------
// Class objects (instances of java.lang.Class)

// Class flags: ClassObject::flags, the loader's RuntimeClass::flags and the stored images' class
// objects. Bits 0-15 hold the class file's access flags and three bits of ours that no class file
// of versions 45-48 defines; the rest are ours. Every bit is written to images and read back by
// the running VM and by java.lang.Class, so none may change value.
#define MIVO_CLASS_FLAGS(X)                                                                     \
  X(kClassPublic, 0x1, kAccessFlag)                                                            \
  X(kClassImageArray, 0x8, kImageFlag)      /* an array class of the run-time image */         \
  X(kClassFinal, 0x10, kAccessFlag)                                                            \
  X(kClassSuper, 0x20, kAccessFlag)                                                            \
  X(kClassInterface, 0x200, kAccessFlag)                                                       \
  X(kClassAbstract, 0x400, kAccessFlag)                                                        \
  X(kClassCtorPublic, 0x4000, kImageFlag)   /* the no-argument constructor is public */        \
  X(kClassCtorPrivate, 0x8000, kImageFlag)  /* ... or private */                               \
  X(kClassVerified, 0x10000, kImageFlag)                                                       \
  X(kClassPreparing, 0x20000, kImageFlag)                                                      \
  /* Prepared; an image class loses it again when its static initialiser fails. */            \
  X(kClassPrepared, 0x40000, kImageFlag)                                                       \
  X(kClassLinked, 0x80000, kImageFlag)                                                         \
  X(kClassInitStarted, 0x100000, kImageFlag)                                                   \
  X(kClassInitialized, 0x200000, kImageFlag)                                                   \
  X(kClassInstantiable, 0x400000, kImageFlag)                                                  \
  X(kClassRuntimeMade, 0x800000, kImageFlag)                                                   \
  X(kClassPrimitive, 0x1000000, kImageFlag)                                                    \
  X(kClassArray, 0x2000000, kImageFlag)                                                        \
  X(kClassThrowable, 0x8000000, kImageFlag)                                                    \
  X(kClassFinalizable, 0x10000000, kImageFlag)                                                 \
  X(kClassInitByStartup, 0x20000000, kImageFlag)                                               \
  X(kClassTypeRecordBuilt, 0x40000000, kImageFlag)                                             \
  X(kClassVisible, 0x80000000, kImageFlag)

enum ClassFlag : uint32_t { MIVO_CLASS_FLAGS(MIVO_FLAG_ENUMERATOR) };
constexpr uint32_t kClassAccessMask = 0xFFFF;
static_assert(flag_check::DistinctBits({MIVO_CLASS_FLAGS(MIVO_FLAG_VALUE)}), "two class flags share a bit");
static_assert(flag_check::Union({MIVO_CLASS_FLAGS(MIVO_FLAG_OF_KIND_ACCESS)}) == 0x631);
// Written to every image and stored image: the values are part of their format.
static_assert(flag_check::Union({MIVO_CLASS_FLAGS(MIVO_FLAG_OF_KIND_IMAGE)}) == 0xFBFFC008);
// Bits every image class carries: verified, prepared, linked, initialisation started and done,
// initialised by start-up, type record built.
constexpr uint32_t kClassImageStateBits = kClassVerified | kClassPrepared | kClassLinked | kClassInitStarted |
                                         kClassInitialized | kClassInitByStartup | kClassTypeRecordBuilt;
static_assert(kClassImageStateBits == 0x603D0000);
static_assert(CLASS_NEW_FULL_ACCESS_FLAGS == (kClassInterface | kClassAbstract));
static_assert(CLASS_NEW_FULL_IMAGE_FLAGS == (kClassThrowable | kClassFinalizable));
constexpr uint32_t kPrimitiveClassFlags = 0xE13D0001;
constexpr uint32_t kImageArrayClassFlags = 0x623D0018;
static_assert(kPrimitiveClassFlags == (kClassImageStateBits | kClassVisible | kClassPrimitive | kClassPublic));
static_assert(kImageArrayClassFlags == (kClassImageStateBits | kClassArray | kClassFinal | kClassImageArray));

// Load state held in ClassObject::instance_size while negative (classes made at run time).
constexpr int32_t kLoadStateNotLoaded = -3;

// The part shared by image class objects and class objects made at run time.
struct ClassObject {
  ObjectHeader header;        // type record of java.lang.Class
  uint32_t flags;             // ClassFlag bits; 0-15 the class-file access flags
  uint32_t name;              // interned String of the dotted name, or 0
  uint32_t super_class;       // superclass (Object for interfaces, 0 for Object); arrays: component
  uint32_t interfaces;        // Class[] of direct interfaces, or 0
  int32_t instance_size;      // bytes incl. header; arrays 16; primitives element size; <0 load state
  uint16_t depth;             // number of superclasses
  uint16_t slot_count;        // virtual slots (classes), methods (interfaces)
  uint32_t type_record;       // TypeRecord or 0
  uint32_t default_ctor;      // code address of the no-argument constructor, or 0
  uint32_t static_init;       // code address of <clinit>, or 0
  int16_t class_index;        // see kFirstTableClassIndex
  int16_t availability;       // 0 = always available
  uint32_t init_state;        // loaded suites: address of the class's initialisation-state byte
  uint16_t method_count;      // image classes: MethodEntry records from byte 60
  uint16_t field_count;       // image classes: FieldEntry records after the methods
};
static_assert(offsetof(ClassObject, flags) == 12);
static_assert(offsetof(ClassObject, name) == 16);
static_assert(offsetof(ClassObject, super_class) == 20);
static_assert(offsetof(ClassObject, interfaces) == 24);
static_assert(offsetof(ClassObject, instance_size) == 28);
static_assert(offsetof(ClassObject, depth) == 32);
static_assert(offsetof(ClassObject, slot_count) == 34);
static_assert(offsetof(ClassObject, type_record) == 36);
static_assert(offsetof(ClassObject, default_ctor) == 40);
static_assert(offsetof(ClassObject, static_init) == 44);
static_assert(offsetof(ClassObject, class_index) == 48);
static_assert(offsetof(ClassObject, availability) == 50);
static_assert(offsetof(ClassObject, init_state) == 52);
static_assert(offsetof(ClassObject, method_count) == 56);
static_assert(offsetof(ClassObject, field_count) == 58);
static_assert(sizeof(ClassObject) == 60);
static_assert(offsetof(ClassObject, flags) == CLASS_FLAGS);
static_assert(offsetof(ClassObject, super_class) == CLASS_SUPER_CLASS);
static_assert(offsetof(ClassObject, instance_size) == CLASS_INSTANCE_SIZE);
static_assert(offsetof(ClassObject, type_record) == CLASS_TYPE_RECORD);
static_assert(offsetof(ClassObject, static_init) == CLASS_STATIC_INIT);
constexpr uint32_t kImageClassMembersOffset = 60;
constexpr uint32_t kLoaderClassObjectSize = 84;  // a class made by the definer during compilation

// ---------------------------------------------------------------------------------------------
// Method and field entries of image classes (16 bytes each)

// Method flags: one word in the loader's MethodInfo, the translator's MethodSource and Callee,
// and the image's MethodEntry (a compilation on the device reads a MethodEntry's word back as its
// MethodInfo flags, so the loader's bits and the stored ones share one space). Bits 0-15 are the
// class file's access flags; kImageFlag bits are written to the run-time image; kCompileFlag bits
// live only while a class is loaded and compiled.
#define MIVO_METHOD_FLAGS(X)                                                                    \
  X(kMethodPublic, 0x1, kAccessFlag)                                                           \
  X(kMethodPrivate, 0x2, kAccessFlag)                                                          \
  X(kMethodProtected, 0x4, kAccessFlag)                                                        \
  X(kMethodStatic, 0x8, kAccessFlag)                                                           \
  X(kMethodFinal, 0x10, kAccessFlag)                                                           \
  X(kMethodSynchronized, 0x20, kAccessFlag)                                                    \
  X(kMethodNative, 0x100, kAccessFlag)                                                         \
  X(kMethodAbstract, 0x400, kAccessFlag)                                                       \
  X(kMethodHasExceptionTable, 0x10000, kImageFlag)  /* the Code attribute has handlers */      \
  X(kMethodMarked, 0x20000, kImageFlag)             /* set on a few image methods; unread */   \
  X(kMethodSplitIntoRanges, 0x80000, kImageFlag)    /* code registered in several ranges */    \
  X(kMethodMakesCalls, 0x100000, kCompileFlag)      /* the code invokes (set by the verifier) */ \
  X(kMethodDispatched, 0x200000, kCompileFlag)      /* called through its slot (class layout) */ \
  X(kMethodHasExceptionsAttribute, 0x400000, kCompileFlag)                                     \
  X(kMethodReturnsNonNull, 0x800000, kCompileFlag)  /* a reference result is never null */     \
  X(kMethodConstructor, 0x4000000, kImageFlag)      /* named "<init>" */                       \
  X(kMethodStaticInitialiser, 0x10000000, kCompileFlag)  /* named "<clinit>" */                \
  X(kMethodImplementedNatively, 0x20000000, kImageFlag)  /* native: its code is a stub */      \
  X(kMethodVisible, 0x80000000, kImageFlag)         /* visible to application code */

enum MethodFlag : uint32_t { MIVO_METHOD_FLAGS(MIVO_FLAG_ENUMERATOR) };
constexpr uint32_t kMethodAccessFlags = flag_check::Union({MIVO_METHOD_FLAGS(MIVO_FLAG_OF_KIND_ACCESS)});
constexpr uint32_t kMethodImageFlags = flag_check::Union({MIVO_METHOD_FLAGS(MIVO_FLAG_OF_KIND_IMAGE)});
constexpr uint32_t kMethodCompileFlags = flag_check::Union({MIVO_METHOD_FLAGS(MIVO_FLAG_OF_KIND_COMPILE)});
static_assert(flag_check::DistinctBits({MIVO_METHOD_FLAGS(MIVO_FLAG_VALUE)}), "two method flags share a bit");
static_assert((kMethodAccessFlags & ~kClassAccessMask) == 0);
static_assert(((kMethodImageFlags | kMethodCompileFlags) & kClassAccessMask) == 0);
// Written to every image: the values are part of its format.
static_assert(kMethodImageFlags == 0xA40B0000);

constexpr uint16_t kNoVirtualSlot = 0xFFFF;

struct MethodEntry {
  uint32_t flags;
  uint16_t name;          // method-name symbol id
  uint16_t signature;     // packed signature id
  uint32_t code;          // code address, 0 for abstract methods
  uint16_t slot;          // virtual or interface slot, kNoVirtualSlot when not dispatched
  uint16_t code_length;   // bytes of code incl. exception table and literals
};
static_assert(sizeof(MethodEntry) == 16);
static_assert(offsetof(MethodEntry, name) == 4);
static_assert(offsetof(MethodEntry, signature) == 6);
static_assert(offsetof(MethodEntry, code) == 8);
static_assert(offsetof(MethodEntry, slot) == 12);
static_assert(offsetof(MethodEntry, code_length) == 14);

// Field flags: the loader's FieldInfo and the image's FieldEntry.
#define MIVO_FIELD_FLAGS(X)                                                                     \
  X(kFieldPublic, 0x1, kAccessFlag)                                                            \
  X(kFieldPrivate, 0x2, kAccessFlag)                                                           \
  X(kFieldProtected, 0x4, kAccessFlag)                                                         \
  X(kFieldStatic, 0x8, kAccessFlag)                                                            \
  X(kFieldFinal, 0x10, kAccessFlag)                                                            \
  X(kFieldVolatile, 0x40, kAccessFlag)                                                         \
  X(kFieldTransient, 0x80, kAccessFlag)                                                        \
  X(kFieldConstant, 0x1000000, kImageFlag)  /* static final with a ConstantValue: no storage */ \
  /* static, not final, with a ConstantValue: the static initialiser stores it */              \
  X(kFieldInitialisedValue, 0x4000000, kCompileFlag)                                           \
  X(kFieldVisible, 0x80000000, kImageFlag)

enum FieldFlag : uint32_t { MIVO_FIELD_FLAGS(MIVO_FLAG_ENUMERATOR) };
static_assert(flag_check::DistinctBits({MIVO_FIELD_FLAGS(MIVO_FLAG_VALUE)}), "two field flags share a bit");
static_assert((flag_check::Union({MIVO_FIELD_FLAGS(MIVO_FLAG_OF_KIND_ACCESS)}) & ~kClassAccessMask) == 0);
// Written to every image: the values are part of its format.
static_assert(flag_check::Union({MIVO_FIELD_FLAGS(MIVO_FLAG_OF_KIND_IMAGE)}) == 0x81000000);

struct FieldEntry {
  uint32_t flags;
  uint16_t name;   // field-name symbol id (0 for the system's own fields)
  uint16_t type;   // type code 4-11 or class index
  uint32_t value;  // instance: byte offset; static: slot address; constant: value (low word)
  uint32_t high;   // long/double constant: high word; else 0
};
static_assert(sizeof(FieldEntry) == 16);
static_assert(offsetof(FieldEntry, type) == 6);
static_assert(offsetof(FieldEntry, value) == 8);
static_assert(offsetof(FieldEntry, high) == 12);

// ---------------------------------------------------------------------------------------------
// Type records: addressed at word 0, data on both sides.
//
//   ... -24, -22  reference map: signed 16-bit byte offsets read downwards from -22, ended by
//                 -2 x (number of offsets); 0 at -22 when there is no reference field
//   -20..-8       superclass display: the classes at depth 4, 3, 2, 1 (0 where shorter)
//   -4            instance size, or the element descriptor of an array class
//   0             the Class
//   4             first InterfaceTable, or 0
//   8 + 4k        virtual slot k (Object: 0 hashCode, 1 equals, 2 toString)

constexpr int32_t kTypeRecordRefMapStart = -22;
constexpr int32_t kTypeRecordSizeOffset = -4;
constexpr int32_t kTypeRecordClassOffset = 0;
constexpr int32_t kTypeRecordInterfacesOffset = 4;
constexpr int32_t kTypeRecordFirstSlotOffset = 8;
constexpr int32_t kDisplayDepths = 4;
// The display word for depth d (1..4).
constexpr int32_t TypeRecordDisplayOffset(int32_t depth) { return -4 - 4 * depth; }
constexpr int32_t TypeRecordSlotOffset(int32_t slot) { return kTypeRecordFirstSlotOffset + 4 * slot; }
static_assert(TypeRecordDisplayOffset(1) == -8 && TypeRecordDisplayOffset(4) == -20);

constexpr int32_t kSlotHashCode = 0;
constexpr int32_t kSlotEquals = 1;
constexpr int32_t kSlotToString = 2;
constexpr int32_t kObjectSlotCount = 3;

// One per interface a class implements; the chain starts at TypeRecord + 4.
struct InterfaceTable {
  uint32_t interface_class;
  uint32_t next;       // next InterfaceTable, or 0
  uint32_t slots[1];   // one code address per method of the interface, in its slot order
};
static_assert(offsetof(InterfaceTable, next) == 4);
static_assert(offsetof(InterfaceTable, slots) == 8);

// ---------------------------------------------------------------------------------------------
// java.lang.String. Unit i lives at value + offset + 2i, value counting as 0 when null (image
// strings: value null, offset the absolute address of the first unit in the UTF-16 pool).

struct StringObject {
  ObjectHeader header;
  uint32_t value;          // char[] or 0
  uint32_t offset;         // 16 + 2 x start within value, or an absolute address
  int32_t count;           // UTF-16 units
  uint32_t next_interned;  // next String of the intern bucket
  uint8_t interned;        // 1 once canonical
  uint8_t image_mark;      // 1 in image strings
};
static_assert(offsetof(StringObject, value) == STRING_VALUE);
static_assert(offsetof(StringObject, offset) == STRING_OFFSET);
static_assert(offsetof(StringObject, count) == STRING_COUNT);
static_assert(offsetof(StringObject, next_interned) == 24);
static_assert(offsetof(StringObject, interned) == 28);
static_assert(offsetof(StringObject, image_mark) == 29);
constexpr int32_t kStringInstanceSize = 30;
static_assert(STRING_CARVED_BYTES == ((kStringInstanceSize + 31) & ~31));

// ---------------------------------------------------------------------------------------------
// java.lang.Throwable: the fields the run-time writes (the collector, the unwinder, the report).

struct ThrowableObject {
  ObjectHeader header;
  uint32_t stack_trace;  // first StackTraceRecord of the captured trace, or 0
  uint32_t message;      // the detail message String, or 0
};
constexpr uint32_t kThrowableTraceOffset = offsetof(ThrowableObject, stack_trace);
constexpr uint32_t kThrowableMessageOffset = offsetof(ThrowableObject, message);
static_assert(kThrowableTraceOffset == 12 && kThrowableMessageOffset == 16);

// ---------------------------------------------------------------------------------------------
// Free blocks of the heap. Word 0 points 16 bytes into the block so that the word below that
// "type record" (the block's +12) reads as the size, like an object's instance size.

struct FreeBlock {
  uint32_t self_plus_16;
  uint32_t zero;
  uint32_t next;   // next FreeBlock, ends at the sentinel (size 0x7fffffff)
  uint32_t size;   // bytes, a multiple of 32
};
static_assert(sizeof(FreeBlock) == 16);
static_assert(offsetof(FreeBlock, next) == 8);
static_assert(offsetof(FreeBlock, size) == 12);
constexpr uint32_t kFreeListSentinelSize = 0x7FFFFFFF;

// ---------------------------------------------------------------------------------------------
// Exception handler lists: placed after a method's code, ended by a zero word. The first
// matching entry wins. The method's frame word holds the list address + 1 (+3 when the method is
// also synchronized; 2 alone for a synchronized method without handlers). A list longer than a
// code page of a stored image holds goes in pieces: an entry whose start word is
// kHandlerListContinues (no code address) has the next piece's address in its end word.

struct ExceptionTableEntry {
  uint32_t start;          // first covered code address
  uint32_t end;            // end code address
  uint32_t handler;        // handler code address
  // Class, or 0 for any; or, for a class missing on this device, the message String of the
  // NoClassDefFoundError a throw reaching this entry raises in place of its own.
  uint32_t caught_class;
};
static_assert(sizeof(ExceptionTableEntry) == 16);
constexpr uint32_t kHandlerListContinues = 2;

constexpr uint32_t kFrameWordHandlers = 1;
constexpr uint32_t kFrameWordHandlersSynchronized = 3;
constexpr uint32_t kFrameWordSynchronizedOnly = 2;

}  // namespace mivo

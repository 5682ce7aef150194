// Native interface services: what natives (the host layer and the native halves of the library)
// reach through the Mivo_ entry stubs: allocation, String conversion, throwing, and the checking
// services that stop the VM with a precise message when a native hands over a wrong reference.
//
// Natives of the class library and of later components use runtime/native/native_interface.h, built on
// these services (one failure convention: failures left pending). Run-time C++ keeps Java
// references across any service that may allocate only on the native reference stack
// (threads::NativeRefs). A throwing service never returns: the throw unwinds the compiled frames
// below the caller, and the caller's own frames are abandoned.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::runtime {
class HeapAllocator;
}

namespace mivo::native {

// The heap behind the collection and heap-chunk services; set at VM start (null: those services
// do nothing and answer 0).
extern runtime::HeapAllocator* g_heap_allocator;

// Throw kinds of Mivo_ThrowByKind.
enum ThrowKind : int32_t {
  kThrowNullPointer = 0,
  kThrowArrayIndex = 1,
  kThrowStringIndex = 16,
  kThrowIllegalArgument = 17,
  kThrowOutOfMemory = 18,  // the preallocated OutOfMemoryError
  kThrowIo = 19,
  kThrowIndexOutOfBounds = 20,
};
// The class of a throw kind; a kind outside the table is a fatal error.
uint32_t ThrowKindTypeRecord(int32_t kind);
[[noreturn]] void ThrowByKind(int32_t kind);

// String to modified UTF-8 / 8-bit text. A null buffer or size 0 only measures. Answers the bytes
// used (or needed) including the terminating 0, or -1 when the output was cut.
int32_t GetStringUtf8(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size);
int32_t GetStringLatin1(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size);
// The whole String as modified UTF-8 (the form of class-file names and host paths here); empty
// for null.
std::string StringUtf8(uint32_t string);

// Natives check for room before they push n references on the native reference stack (a
// transition region holds only a few dozen); without room the VM stops with the check's text.
void RequireNativeReferenceRoom(int32_t n);

// Checking services (fatal error on a failed check).
void VerifyObject(uint32_t object, char letter);
void GetStringRange(uint32_t string, int32_t offset, int32_t count, uint16_t* destination);
uint32_t VerifyArray(uint32_t array, int32_t index, int32_t type_code, uint32_t value);
void VerifyArraySetObj(uint32_t array, int32_t index, int32_t type_code, uint32_t value);
// Every non-null element of an Object[] is a valid object of the component class.
void VerifyObjectArrayElements(uint32_t array);
// A String of n characters from UTF-16 (chars null: n zero characters); a negative n throws
// IllegalArgumentException. May collect.
uint32_t NewStringUtf16(const uint16_t* chars, int32_t n);
// The same, answering 0 when memory is exhausted (n must not be negative). May collect.
uint32_t NewStringUtf16OrNull(const uint16_t* chars, int32_t n);
// A linked Throwable class of that name that can be instantiated, or 0.
uint32_t FindThrowableClass(const uint8_t* name);
// Collection on request: 0 collects, 1 collects and compacts, 2 also releases empty chunks;
// nothing while a collection (or its finalizers) is running, and for other levels. May collect.
void GarbageCollect(int32_t level);
void VerifyArrayCopy(uint32_t array, int32_t offset, int32_t count, uint8_t* buffer, int32_t direction);

}  // namespace mivo::native

// Entry stubs of natives (plain C linkage, 32-bit parameters).
extern "C" {
int32_t Mivo_RunSlice(int32_t ms);
void Mivo_RequestReschedule();
uint32_t Mivo_GetAsyncCallState();
uint32_t Mivo_NewObject(uint32_t cls);
uint32_t Mivo_NewByteArray(int32_t n);
uint32_t Mivo_NewCharArray(int32_t n);
uint32_t Mivo_NewIntArray(int32_t n);
// boolean[], short[] and long[]: their array classes are found by name ("[Z", "[S", "[J") in the
// class table (0 when it has none).
uint32_t Mivo_NewBooleanArray(int32_t n);
uint32_t Mivo_NewShortArray(int32_t n);
uint32_t Mivo_NewLongArray(int32_t n);
uint32_t Mivo_NewObjectArray(int32_t n);
uint32_t Mivo_NewString(int32_t n);
uint32_t Mivo_NewStringOrNull(int32_t n);
uint32_t Mivo_NewStringUtf16(const uint16_t* chars, int32_t n);
uint32_t Mivo_NewStringUtf16OrNull(const uint16_t* chars, int32_t n);
uint32_t Mivo_NewStringUtf8OrNull(const uint8_t* bytes);
uint32_t Mivo_NewStringUtf8(const uint8_t* bytes);
uint32_t Mivo_NewStringUtf8N(const uint8_t* bytes, int32_t n);
uint32_t Mivo_NewStringUtf8NOrNull(const uint8_t* bytes, int32_t n);
int32_t Mivo_GetStringUtf8(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size);
int32_t Mivo_GetStringUtf8All(uint32_t string, uint8_t* buffer, int32_t size);
int32_t Mivo_GetStringLatin1(uint32_t string, int32_t start, int32_t count, uint8_t* buffer, int32_t size);
int32_t Mivo_GetWholeStringLatin1(uint32_t string, uint8_t* buffer, int32_t size);
void Mivo_ThrowByKind(int32_t kind);
void Mivo_Throw(uint32_t throwable);
// Throw a new exception of a class found by name ('/' or '.' separators); no constructor runs.
// They answer 0 (and throw nothing) when no linked Throwable class has the name.
uint32_t Mivo_ThrowNew(const uint8_t* class_name, const uint8_t* message);
uint32_t Mivo_ThrowNewByName(const uint8_t* class_name);
uint32_t Mivo_ThrowNewWithMessage(const uint8_t* class_name, uint32_t message);
uint32_t Mivo_FindClass(const uint8_t* name);
// Class.isInstance and Class.isAssignableFrom (a null other class throws NullPointerException).
int32_t Mivo_IsInstance(uint32_t cls, uint32_t object);
int32_t Mivo_IsAssignableFrom(uint32_t cls, uint32_t other);
void Mivo_GarbageCollect(int32_t level);
// Heap chunks from native memory; flag 0 makes the chunk pinnable. Answer 1 on success, else 0.
int32_t Mivo_AddHeapChunk(uint32_t base, uint32_t size, int32_t flag);
int32_t Mivo_ReleaseHeapChunk(uint32_t base);
int32_t Mivo_ReplaceHeapChunk(uint32_t old_base, uint32_t new_base, uint32_t new_size, int32_t flag);
uint32_t Mivo_GetFieldId(uint32_t cls, const uint8_t* name, const uint8_t* descriptor, int32_t flags);
uint32_t Mivo_VerifyField(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value);
void Mivo_VerifyFieldSetObj(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value);
// Pending-exception services (natives called through VmRuntime_callNativePending, pending.h).
uint32_t Mivo_NewStringUtf16Pending(const uint16_t* chars, int32_t n);
uint32_t Mivo_NewStringUtf8Pending(const uint8_t* bytes, int32_t slash_to_dot);
int32_t Mivo_ThrowNewPending(const uint8_t* class_name, const uint8_t* message);
uint32_t Mivo_InternName(const uint8_t* bytes, int32_t length);
void Mivo_CopyMemory(const uint8_t* source, uint8_t* destination, int32_t n);
void KNI_FatalError(const char* message);
void Mivo_VerifyObject(uint32_t object, int32_t letter);
void Mivo_GetStringRange(uint32_t string, int32_t offset, int32_t count, uint16_t* destination);
uint32_t Mivo_VerifyArray(uint32_t array, int32_t index, int32_t type_code, uint32_t value);
void Mivo_VerifyArraySetObj(uint32_t array, int32_t index, int32_t type_code, uint32_t value);
void Mivo_VerifyArrayCopy(uint32_t array, int32_t offset, int32_t count, uint8_t* buffer, int32_t direction);
}

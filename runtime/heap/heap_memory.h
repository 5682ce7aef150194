// Word access to target memory and the object-model reads every heap component shares.
//
// Objects, type records and class objects live at 32-bit target addresses. On the target an
// address is a pointer; the host unit tests run the same code over an arena mapped below 4 GB,
// so a target address converts to a host pointer by zero extension either way.
#pragma once

#include <cstdint>

#include "records/object.h"

namespace mivo::runtime {

using Address = uint32_t;

inline uint32_t* WordPtr(Address address) { return reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(address)); }
inline uint32_t LoadWord(Address address) { return *WordPtr(address); }
inline void StoreWord(Address address, uint32_t value) { *WordPtr(address) = value; }
inline int16_t LoadHalf(Address address) {
  return *reinterpret_cast<const int16_t*>(static_cast<uintptr_t>(address));
}
inline uint8_t LoadByte(Address address) { return *reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address)); }
inline void StoreByte(Address address, uint8_t value) {
  *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)) = value;
}
// The target address of a host pointer into target memory (the arena or the heap area).
inline Address AddressOf(const void* pointer) {
  return static_cast<Address>(reinterpret_cast<uintptr_t>(pointer));
}

constexpr uint32_t RoundToGranule(uint32_t size) { return (size + kObjectAlignment - 1) & ~(kObjectAlignment - 1); }

// --- Object header and type record reads ------------------------------------------------------

inline Address TypeRecordOf(Address object) { return LoadWord(object); }
inline uint32_t StatusOf(Address object) { return LoadWord(object + 4); }
inline void SetStatus(Address object, uint32_t status) { StoreWord(object + 4, status); }
inline uint32_t LockWordOf(Address object) { return LoadWord(object + 8); }
inline int32_t ArrayLength(Address array) { return static_cast<int32_t>(LoadWord(array + kArrayLengthOffset)); }

// The size word below a type record: instance size, or an element descriptor (negative).
inline int32_t SizeWord(Address type_record) { return static_cast<int32_t>(LoadWord(type_record - 4)); }
inline Address ClassOfTypeRecord(Address type_record) { return LoadWord(type_record); }
inline Address ClassOf(Address object) { return ClassOfTypeRecord(TypeRecordOf(object)); }
inline bool IsArrayTypeRecord(Address type_record) { return SizeWord(type_record) < 0; }
inline bool IsArrayObject(Address object) { return IsArrayTypeRecord(TypeRecordOf(object)); }
inline uint32_t ElementShift(uint32_t descriptor) { return descriptor & kElementDescriptorShiftMask; }
inline bool HasReferenceElements(uint32_t descriptor) { return (descriptor & kElementDescriptorReferences) != 0; }

// Free blocks point word 0 at their own address + 16, so the size word reads the block's size.
inline bool IsFreeBlock(Address object) { return TypeRecordOf(object) == object + 16; }

// Bytes the object occupies before rounding: instance size, or 16 + (length << shift).
inline uint32_t ObjectSize(Address object) {
  Address type_record = TypeRecordOf(object);
  int32_t size_word = SizeWord(type_record);
  if (size_word >= 0) return static_cast<uint32_t>(size_word);
  return kArrayElementsOffset + (static_cast<uint32_t>(ArrayLength(object)) << ElementShift(size_word));
}
inline uint32_t RoundedObjectSize(Address object) { return RoundToGranule(ObjectSize(object)); }
// The object walk: the next block after `object` in its chunk.
inline Address NextObject(Address object) { return object + RoundedObjectSize(object); }

inline uint32_t PinCount(uint32_t status) { return (status & kStatusPinMask) >> kStatusPinShift; }

// --- Class object reads -------------------------------------------------------------------------

inline uint32_t ClassFlags(Address cls) { return LoadWord(cls + offsetof(ClassObject, flags)); }
inline Address SuperClass(Address cls) { return LoadWord(cls + offsetof(ClassObject, super_class)); }
inline Address ClassTypeRecord(Address cls) { return LoadWord(cls + offsetof(ClassObject, type_record)); }
inline int32_t ClassInstanceSize(Address cls) {
  return static_cast<int32_t>(LoadWord(cls + offsetof(ClassObject, instance_size)));
}
inline uint32_t ClassDepth(Address cls) {
  return *reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(cls + offsetof(ClassObject, depth)));
}
inline Address ClassInterfaces(Address cls) { return LoadWord(cls + offsetof(ClassObject, interfaces)); }

}  // namespace mivo::runtime

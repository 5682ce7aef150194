// The native interface: what every native method's C++ sees of the VM.
//
// A native is one row of its component's natives table (<component>/natives.def) and one C++
// function under the prototype scripts/natives.py generates from that row
// (<component>/native_prototypes.h). Arguments are 32-bit words: a long or double arrives as two
// words, low first (`a1_lo`, `a1_hi`); a 64-bit result is returned as uint64_t; a reference
// arrives as a Ref.
//
// References. A Ref is the object's address and is valid only until the next call that may
// collect ("May collect." below): the collector moves objects. A native that needs a reference
// across such a call keeps it in a LocalRefs scope and reads it back through its Local, which the
// collector updates. Views read through a Local on every access and never cache an address.
//
// Failures: one convention. A native that can fail is a row of kind `pending` (or
// `native_stack`): it calls Fail (or a service fails for it), then returns with any value; its
// trampoline throws the failure from the Java caller once the native has returned, so the
// native's C++ destructors run. Fail never returns early and never unwinds. (Natives of kind
// `runtime` are run-time calls and throw the run-time's way.)
//
// Target only: references are 32-bit addresses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mivo::native {

// A Java reference as natives receive and answer it: the object's address, 0 for null.
using Ref = uint32_t;

// --- failures (natives of kind pending or native_stack)

// Leaves a new throwable of the class (internal or dotted name of a Throwable class of the image)
// pending, with the message when one is given; an unknown class leaves java.lang.Error pending.
// Memory running out leaves the preallocated OutOfMemoryError pending. May collect.
void Fail(const char* class_name, std::string_view message = {});
// Leaves the preallocated OutOfMemoryError pending (allocates nothing).
void FailOutOfMemory();

// --- local references

// A reference kept in a LocalRefs scope: reads the current address of the object.
class Local {
 public:
  Ref get() const { return *slot_; }
  bool null() const { return *slot_ == 0; }

 private:
  friend class LocalRefs;
  explicit Local(const Ref* slot) : slot_(slot) {}
  const Ref* slot_;
};

// A scope of local references: the collector marks them and the compactor rewrites them while
// the scope lives. A scope holds any number: the first kSlots in the scope itself, the rest in
// runs it allocates as it grows, all behind one entry of the native reference stack, so a native
// can walk an array of any length in one scope. Scopes nest (LIFO).
class LocalRefs {
 public:
  static constexpr int kSlots = 8;

  LocalRefs();
  LocalRefs(const LocalRefs&) = delete;
  LocalRefs& operator=(const LocalRefs&) = delete;
  ~LocalRefs();

  // Keeps ref for the scope's life. Without memory for one more slot (or without room for the
  // scope on the native reference stack) it leaves the OutOfMemoryError pending and answers a
  // null Local.
  Local Keep(Ref ref);
  // References kept so far.
  int count() const { return count_; }

 private:
  // A run: word 0 the slots in use, word 1 the next run (0: the last), then the slots.
  static constexpr int kRunHeader = 2;
  Ref first_[kRunHeader + kSlots] = {};
  Ref* last_ = first_;
  int last_capacity_ = kSlots;
  int count_ = 0;
  bool registered_ = false;
};

// --- allocation: each answers a Local of the scope, so no raw address outlives a collection

// May collect. A new String of the modified-UTF-8 bytes; null with OutOfMemoryError pending.
Local NewString(LocalRefs& scope, std::string_view modified_utf8);
// May collect. A new byte[] holding the bytes; null with OutOfMemoryError pending (a negative
// count: NegativeArraySizeException pending).
Local NewByteArray(LocalRefs& scope, const uint8_t* bytes, int32_t count);
// May collect. A new zeroed instance of the class (no constructor runs); null with
// OutOfMemoryError pending.
Local NewObject(LocalRefs& scope, Ref cls);

// --- objects

// The Class of a non-null object.
Ref ClassOf(Ref object);

// --- bounds-checked views (a failed check leaves the Java exception pending and answers
// 0 / false; it never reads or writes outside the object)

// A String. Null: NullPointerException on use.
class StringView {
 public:
  explicit StringView(Local string) : string_(string) {}
  int32_t length() const;
  // The unit at i; outside: StringIndexOutOfBoundsException.
  uint16_t at(int32_t i) const;
  // Units [start, start + count) into out; a range outside: StringIndexOutOfBoundsException.
  bool CopyOut(int32_t start, int32_t count, uint16_t* out) const;
  std::u16string Utf16() const;
  // Modified UTF-8 (the form of class-file names and host paths here); empty for null.
  std::string Utf8() const;

 private:
  bool Check(int32_t start, int32_t count) const;
  Local string_;
};

// An array of primitives of element type T (int8_t for byte[] and boolean[], uint16_t for
// char[], int16_t, int32_t, int64_t; float and double arrays as uint32_t and uint64_t bits).
// Null: NullPointerException on use.
template <typename T>
class ArrayView {
 public:
  explicit ArrayView(Local array) : array_(array) {}
  int32_t length() const;
  // The element at i; outside: ArrayIndexOutOfBoundsException.
  T at(int32_t i) const;
  bool set(int32_t i, T value);
  // Elements [index, index + count) to or from C++ memory; a range outside:
  // ArrayIndexOutOfBoundsException.
  bool CopyOut(int32_t index, int32_t count, T* out) const;
  bool CopyIn(int32_t index, int32_t count, const T* in);

 private:
  T* Elements() const;
  bool Check(int32_t index, int32_t count) const;
  Local array_;
};

extern template class ArrayView<int8_t>;
extern template class ArrayView<uint16_t>;
extern template class ArrayView<int16_t>;
extern template class ArrayView<int32_t>;
extern template class ArrayView<uint32_t>;
extern template class ArrayView<int64_t>;
extern template class ArrayView<uint64_t>;

}  // namespace mivo::native

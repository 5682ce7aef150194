/*
 * Gives natives their failures, local references, allocation and bounds-checked access to Strings
 * and arrays. Work that allocates or raises goes through Enter, and its outcome is left pending
 * for the caller instead of unwinding C++ frames. A new object's raw address goes straight into
 * LocalRefs::Keep, whose slot the collector updates, and the views read that slot again on each
 * access. After a failure the functions still return, with a null Local, 0 or false, so a native
 * must test the result and return itself.
 */
#include "runtime/native/native_interface.h"

#include <cstdlib>
#include <cstring>

#include "runtime/exceptions/throw.h"
#include "runtime/heap/heap_roots.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/pending.h"
#include "runtime/native/services.h"
#include "runtime/threads/vm.h"

namespace mivo::native {

using threads::At;
using threads::Word;
using runtime::kSlotRunEntryTag;

namespace {

constexpr char kError[] = "java/lang/Error";

// Runs body through an entering stub (a fresh transition record: it may allocate and raise).
uint64_t Enter(uint64_t (*body)(uint32_t, uint32_t, uint32_t), uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0) {
  // The body is a plain function pointer, so the lambdas passed here cannot capture; what they
  // need travels in the three words.
  return mivo_enter_vm(a0, a1, a2, body);
}

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Takes a type record, not a class object. The throwable carries no message.
void FailWith(uint32_t type_record) {
  Enter([](uint32_t t, uint32_t, uint32_t) -> uint64_t {
    RaisePending(NewThrowableOrOutOfMemory(t, 0));
    return 0;
  }, type_record);
}

}  // namespace

void Fail(const char* class_name, std::string_view message) {
  std::string text(message);  // the service wants a terminated text
  const auto* name = reinterpret_cast<const uint8_t*>(class_name);
  // An empty message is passed as null, so the throwable gets no message rather than an empty one.
  const uint8_t* bytes = message.empty() ? nullptr : reinterpret_cast<const uint8_t*>(text.c_str());
  if (Mivo_ThrowNewPending(name, bytes) < 0) {
    // Every class natives name is in the image; should one be missing, still never fail quietly.
    Mivo_ThrowNewPending(reinterpret_cast<const uint8_t*>(kError), nullptr);
  }
}

void FailOutOfMemory() {
  Enter([](uint32_t, uint32_t, uint32_t) -> uint64_t {
    RaisePending(exceptions::g_core.out_of_memory);
    return 0;
  });
}

// The scope's entry on the native reference stack is its first run's address with bit 0 set
// (runtime/heap/heap_roots.h): the collector and the compactor follow it to every run. A scope
// leaves room above its entry for the entering stub through which a failure is raised, so that
// running out of room is an OutOfMemoryError and never the fatal overflow of the stack.
LocalRefs::LocalRefs() {
  constexpr uint32_t kRoomToFail = sizeof(threads::TransitionLink) + sizeof(threads::TransitionRecord);
  // When the entry does not fit, the scope stays unregistered and nothing is raised yet; the first
  // Keep reports it.
  if (Mivo_nativeCallStateAdr == 0 || Mivo_nativeCallStateAdr + 4 + kRoomToFail > Mivo_nativeCallStateLimit) return;
  Word(Mivo_nativeCallStateAdr) = Address(first_) | kSlotRunEntryTag;
  Mivo_nativeCallStateAdr += 4;
  registered_ = true;
}

LocalRefs::~LocalRefs() {
  // This pops the top entry without checking whose it is, so scopes must end in the reverse order
  // of their creation.
  if (registered_) Mivo_nativeCallStateAdr -= 4;
  // Starts at the second run because the first is part of the scope itself. The link is read
  // before the run that holds it is freed.
  for (Ref run = first_[1]; run != 0;) {
    Ref next = Word(run + 4);
    std::free(At<void>(run));
    run = next;
  }
}

Local LocalRefs::Keep(Ref ref) {
  // Static because the returned Local keeps a pointer to it after this function has ended.
  static const Ref kNoSlot = 0;
  if (!registered_) {
    FailOutOfMemory();
    return Local(&kNoSlot);
  }
  // The ninth reference allocates a run of 16 slots and the twenty-fifth one of 32. Older runs
  // stay where they are, so Locals already handed out remain valid.
  if (static_cast<int>(last_[0]) == last_capacity_) {
    // Runs double, so 1000 references take seven allocations.
    int capacity = last_capacity_ * 2;
    auto* run = static_cast<Ref*>(std::calloc(kRunHeader + static_cast<size_t>(capacity), sizeof(Ref)));
    if (run == nullptr) {
      FailOutOfMemory();
      return Local(&kNoSlot);
    }
    // calloc has zeroed the header, so the new run is linked with no slots in use and no
    // successor.
    last_[1] = Address(run);
    last_ = run;
    last_capacity_ = capacity;
  }
  // The slot is filled before the run's count includes it, so the count covers only slots that
  // have been set.
  Ref* slot = &last_[kRunHeader + last_[0]];
  *slot = ref;
  last_[0] += 1;
  ++count_;
  return Local(slot);
}

Local NewString(LocalRefs& scope, std::string_view modified_utf8) {
  uint32_t s = static_cast<uint32_t>(Enter([](uint32_t bytes, uint32_t n, uint32_t) -> uint64_t {
    uint32_t made = NewStringUtf8OrNull(At<uint8_t>(bytes), static_cast<int32_t>(n), false);
    if (made == 0) RaisePending(exceptions::g_core.out_of_memory);
    return made;
  }, Address(modified_utf8.data()), static_cast<uint32_t>(modified_utf8.size())));
  // Nothing runs between the allocation and Keep that could move the new String. A failed
  // allocation still takes up a slot, holding null.
  return scope.Keep(s);
}

Local NewByteArray(LocalRefs& scope, const uint8_t* bytes, int32_t count) {
  if (count < 0) {
    uint32_t cls = FindThrowableClass(reinterpret_cast<const uint8_t*>("java/lang/NegativeArraySizeException"));
    // If the exception class is not found, IllegalArgumentException's type record stands in, so
    // the call still fails visibly.
    FailWith(cls != 0 ? At<ClassObject>(cls)->type_record : threads::g_types.illegal_argument);
    return scope.Keep(0);
  }
  Local array = scope.Keep(Mivo_NewByteArray(count));
  // Null covers two cases: the allocation failed, or Keep had no slot for the array.
  if (array.null()) {
    FailOutOfMemory();
  } else if (count != 0) {
    // The copy happens after the allocation, so bytes must not point into a Java object, which
    // could have moved. For a count of 0 it is not read and may be null.
    std::memcpy(At<uint8_t>(array.get() + kArrayElementsOffset), bytes, static_cast<size_t>(count));
  }
  return array;
}

Local NewObject(LocalRefs& scope, Ref cls) {
  uint32_t o = static_cast<uint32_t>(Enter([](uint32_t c, uint32_t, uint32_t) -> uint64_t {
    // The type record is read from cls before the allocation starts, and cls is not used
    // afterwards, so it needs no slot of its own.
    uint32_t made = threads::g_heap.new_object(At<ClassObject>(c)->type_record, false);
    if (made == 0) RaisePending(exceptions::g_core.out_of_memory);
    return made;
  }, cls));
  return scope.Keep(o);
}

Ref ClassOf(Ref object) { return Word(Word(object) + kTypeRecordClassOffset); }

// --- StringView

int32_t StringView::length() const {
  if (string_.null()) {
    FailWith(threads::g_types.null_pointer);
    return 0;
  }
  return At<StringObject>(string_.get())->count;
}

bool StringView::Check(int32_t start, int32_t count) const {
  int32_t n = length();
  // length() has already raised the NullPointerException; returning here keeps an index exception
  // from being raised on top of it.
  if (string_.null()) return false;
  // Subtracting avoids overflow: for length 5, start 1 and count 2147483647, start + count would
  // wrap, but 1 > -2147483642 rejects the range. An empty range at the very end, start 5 and count
  // 0, passes.
  if (start < 0 || count < 0 || start > n - count) {
    FailWith(threads::g_types.string_index);
    return false;
  }
  return true;
}

// A 0 may also be a real character, so only the pending exception tells a failure apart.
uint16_t StringView::at(int32_t i) const { return Check(i, 1) ? StringChar(string_.get(), i) : 0; }

bool StringView::CopyOut(int32_t start, int32_t count, uint16_t* out) const {
  if (!Check(start, count)) return false;
  for (int32_t k = 0; k < count; ++k) out[k] = StringChar(string_.get(), start + k);
  return true;
}

std::u16string StringView::Utf16() const {
  // Null gives an empty text without raising, unlike the checked accessors.
  if (string_.null()) return {};
  std::u16string out(static_cast<size_t>(length()), u'\0');
  CopyOut(0, length(), reinterpret_cast<uint16_t*>(out.data()));
  return out;
}

std::string StringView::Utf8() const { return StringUtf8(string_.get()); }

// --- ArrayView

template <typename T>
int32_t ArrayView<T>::length() const {
  if (array_.null()) {
    FailWith(threads::g_types.null_pointer);
    return 0;
  }
  return At<ArrayHeader>(array_.get())->length;
}

template <typename T>
T* ArrayView<T>::Elements() const {
  // The address is good only until the next call that may collect, so each accessor computes it
  // afresh after its check.
  return At<T>(array_.get() + kArrayElementsOffset);
}

template <typename T>
bool ArrayView<T>::Check(int32_t index, int32_t count) const {
  int32_t n = length();
  if (array_.null()) return false;
  // Length 4, index 2 and count 3 fail because 2 > 1. As for Strings, the subtraction cannot
  // overflow once count is known not to be negative.
  if (index < 0 || count < 0 || index > n - count) {
    FailWith(threads::g_types.array_index);
    return false;
  }
  return true;
}

template <typename T>
T ArrayView<T>::at(int32_t i) const {
  return Check(i, 1) ? Elements()[i] : T{};
}

template <typename T>
bool ArrayView<T>::set(int32_t i, T value) {
  if (!Check(i, 1)) return false;
  Elements()[i] = value;
  return true;
}

template <typename T>
bool ArrayView<T>::CopyOut(int32_t index, int32_t count, T* out) const {
  if (!Check(index, count)) return false;
  // Index and count are in elements and are scaled by sizeof(T), so T must have the array's real
  // element size for the bounds check to hold.
  std::memcpy(out, Elements() + index, sizeof(T) * static_cast<size_t>(count));
  return true;
}

template <typename T>
bool ArrayView<T>::CopyIn(int32_t index, int32_t count, const T* in) {
  if (!Check(index, count)) return false;
  std::memcpy(Elements() + index, in, sizeof(T) * static_cast<size_t>(count));
  return true;
}

// The member bodies exist only here and the header declares these instantiations extern, so a
// further element type needs a line in both places to link.
template class ArrayView<int8_t>;
template class ArrayView<uint16_t>;
template class ArrayView<int16_t>;
template class ArrayView<int32_t>;
template class ArrayView<uint32_t>;
template class ArrayView<int64_t>;
template class ArrayView<uint64_t>;

}  // namespace mivo::native

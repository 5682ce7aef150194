#include "runtime/heap/deep_copy.h"

#include <vector>

#include "runtime/heap/heap_probe.h"
#include "runtime/heap/memory_ops.h"

namespace mivo::runtime {
namespace {

Address CopyString(HeapAllocator& heap, const LocalRoot& source, const DeepCopyClasses& classes) {
  int32_t count = static_cast<int32_t>(LoadWord(source.get() + offsetof(StringObject, count)));
  LocalRoot chars(heap, heap.allocArrayOrNull(count, classes.char_array_class));
  if (chars.get() == 0) return 0;
  Address value = LoadWord(source.get() + offsetof(StringObject, value));
  Address first = value + LoadWord(source.get() + offsetof(StringObject, offset));  // value 0: absolute
  CopyMemory(first, chars.get() + kArrayElementsOffset, 2 * static_cast<uint32_t>(count));
  Address copy = heap.newInstanceOrNull(classes.string_class);
  if (copy == 0) return 0;
  StoreWord(copy + offsetof(StringObject, value), chars.get());
  StoreWord(copy + offsetof(StringObject, offset), kArrayElementsOffset);
  StoreWord(copy + offsetof(StringObject, count), static_cast<uint32_t>(count));
  return copy;
}

// The copy, or 0 when memory (or LocalRoots, for a deep graph) ran out; nothing is held after.
Address CopyOrNull(HeapAllocator& heap, Address object, const DeepCopyClasses& classes) {
  if (object == 0 || HeapAllocator::isSharedImageObject(object) || object == classes.startup_object) return object;
  if (!heap.hasLocalRootRoom(3)) return 0;
  LocalRoot source(heap, object);
  Address type_record = TypeRecordOf(object);
  Address cls = ClassOfTypeRecord(type_record);
  if (cls == classes.string_class) return CopyString(heap, source, classes);

  int32_t size_word = SizeWord(type_record);
  LocalRoot copy(heap, size_word < 0 ? heap.allocArrayOrNull(ArrayLength(object), cls) : heap.newInstanceOrNull(cls));
  if (copy.get() == 0) return 0;
  if (size_word < 0 && !HasReferenceElements(static_cast<uint32_t>(size_word))) {
    CopyMemory(source.get() + kArrayElementsOffset, copy.get() + kArrayElementsOffset,
               static_cast<uint32_t>(ArrayLength(object)) << ElementShift(static_cast<uint32_t>(size_word)));
    return copy.get();
  }
  if (size_word >= 0) {
    // Field words first (references included, so the copy is well formed at every GC point),
    // then each reference replaced by its copy.
    CopyMemory(source.get() + kObjectFieldsOffset, copy.get() + kObjectFieldsOffset,
               static_cast<uint32_t>(size_word) - kObjectFieldsOffset);
  }
  std::vector<uint32_t> offsets;
  ForEachReferenceSlot(source.get(), [&](Address slot) { offsets.push_back(slot - source.get()); });
  for (uint32_t offset : offsets) {
    Address original = LoadWord(source.get() + offset);
    Address inner = CopyOrNull(heap, original, classes);
    if (inner == 0 && original != 0) return 0;
    StoreWord(copy.get() + offset, inner);
  }
  return copy.get();
}

}  // namespace

Address DeepCopy(HeapAllocator& heap, Address object, const DeepCopyClasses& classes) {
  // The throw comes after the copy has let go of its roots and buffers (a throw never returns).
  Address copy = CopyOrNull(heap, object, classes);
  if (copy == 0 && object != 0) heap.throwOutOfMemory();
  return copy;
}

}  // namespace mivo::runtime

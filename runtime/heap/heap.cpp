#include "runtime/heap/heap.h"

#include <sys/mman.h>

#include <cstdlib>
#include <typeinfo>

#include "runtime/heap/memory_ops.h"
#include "records/switches.h"

namespace mivo::runtime {

void* MapLowMemory(uint32_t size, bool executable) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(__x86_64__)
  flags |= MAP_32BIT;  // host tests: target addresses are 32-bit
#endif
  int protection = PROT_READ | PROT_WRITE | (executable ? PROT_EXEC : 0);
  void* memory = mmap(nullptr, size, protection, flags, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void UnmapLowMemory(void* memory, uint32_t size) {
  if (memory != nullptr) munmap(memory, size);
}

HeapAllocator::HeapAllocator(const HeapConfig& config) : config_(config) {
  if (config_.hooks == nullptr) config_.hooks = &AbortingRuntimeHooks();
  roots_ = static_cast<HeapRootBlock*>(MapLowMemory(sizeof(HeapRootBlock), false));
  if (roots_ == nullptr) config_.hooks->Fatal("HeapRoots");
  window_ = config_.window;
  if (window_ == nullptr) {
    window_ = static_cast<AllocationWindow*>(MapLowMemory(sizeof(AllocationWindow), false));
    if (window_ == nullptr) config_.hooks->Fatal("AllocationWindow");
    own_window_ = true;
  }
  *window_ = AllocationWindow{};
  window_->closed = AddressOf(&window_->empty);
  stress_ = SwitchOn("MIVO_GC_STRESS");
  setFreeList(config_.sentinel);
}

HeapAllocator::~HeapAllocator() {
  // Compiled code must not carve from a heap that is gone.
  window_->link = AddressOf(&window_->closed);
  if (own_window_) UnmapLowMemory(window_, sizeof(AllocationWindow));
  UnmapLowMemory(roots_, sizeof(HeapRootBlock));
}

bool HeapAllocator::initialize() {
  chunk_list_ = 0;
  setFreeList(config_.sentinel);
  if (!grow(0)) return false;
  dedicateToPinned(0);
  // The preallocated OutOfMemoryError: thrown without allocating, so made before it is needed.
  roots_->out_of_memory = allocObjectOrNull(config_.out_of_memory_class);
  if (roots_->out_of_memory == 0) return false;
  StoreWord(roots_->out_of_memory + kThrowableTraceOffset, 0);
  return true;
}

// --- Free list -------------------------------------------------------------------------------

Address HeapAllocator::LinkOf(Address block) const {
  return block == 0 ? window_->free_list : LoadWord(block + offsetof(FreeBlock, next));
}

void HeapAllocator::SetLinkOf(Address block, Address next) {
  if (block == 0) {
    window_->free_list = next;
  } else {
    StoreWord(block + offsetof(FreeBlock, next), next);
  }
}

void HeapAllocator::setFreeList(Address block) {
  window_->free_list = block;
  rover_block_ = 0;
  rover_size_ = kRoverUnusable;
  SyncWindow();
}

// Compiled code carves at the rover, where the next first-fit search of a size at least
// roverSize would begin; a smaller request may so take a later block than first fit would, which
// leaves the rover's invariant (every block before it is smaller than roverSize) as it was. A
// rover that is not usable may name a block no longer free: carving then begins at the head.
// The window never names the sentinel (which is never written); a carve leaves a real block
// behind, so only the heap's own changes, which all end here, can bring it there. Nor does it
// name a chunk's untouched block: whether to collect before carving there is allocBlock's choice.
void HeapAllocator::SyncWindow() {
  Address link = AddressOf(&window_->closed);
  if (FastPathOpen() && allocation_cap_ == kNoAllocationCap) {
    bool at_head = rover_size_ == kRoverUnusable || rover_block_ == 0;
    Address rover_link = at_head ? AddressOf(&window_->free_list) : rover_block_ + offsetof(FreeBlock, next);
    Address block = LoadWord(rover_link);
    if (block != config_.sentinel && TailIndexAt(block) < 0) link = rover_link;
  }
  window_->link = link;
}

// A pinned or high-mode block sits at the end of a pinned-home chunk or right before a pinned
// object, so that immovable objects gather instead of splitting free space.
bool HeapAllocator::IsPinnedPlacement(Address block, uint32_t size) const {
  Address chunk = findChunk(block);
  if (chunk == 0 || !ChunkAt(chunk)->pinned_home) return false;
  Address end = block + size;
  if (end == ChunkAt(chunk)->start + ChunkAt(chunk)->size) return true;
  return PinCount(StatusOf(end)) != 0;
}

// First fit (from the rover when n is at least roverSize) in normal mode; in pinned and high
// mode the last block that fits where a pinned block belongs. *current is the sentinel when
// nothing fits.
void HeapAllocator::FindBlock(uint32_t n, Address* prev_out, Address* current_out) {
  Address prev = n >= rover_size_ ? rover_block_ : 0;
  Address current = LinkOf(prev);
  const Address sentinel = config_.sentinel;
  if (mode_ == AllocationMode::kNormal) {
    while (LoadWord(current + offsetof(FreeBlock, size)) < n) {
      prev = current;
      current = LinkOf(current);
    }
    rover_size_ = n;
  } else {
    Address best = sentinel;
    Address best_prev = 0;
    for (Address p = prev, b = current; b != sentinel; p = b, b = LinkOf(b)) {
      uint32_t block_size = LoadWord(b + offsetof(FreeBlock, size));
      if (block_size >= n && IsPinnedPlacement(b, block_size)) {
        best = b;
        best_prev = p;
      }
    }
    current = best;
    prev = best_prev;
    rover_size_ = kRoverUnusable;
  }
  *prev_out = prev;
  *current_out = current;
}

Address HeapAllocator::allocBlock(uint32_t size) {
  uint32_t n = RoundToGranule(size);
  Address prev = 0;
  Address current = 0;
  FindBlock(n, &prev, &current);
  if (current == config_.sentinel && mode_ == AllocationMode::kNormal && JoinAtMarks()) FindBlock(n, &prev, &current);
  uint32_t block_size = LoadWord(current + offsetof(FreeBlock, size));
  int tail = mode_ == AllocationMode::kNormal && block_size != kFreeListSentinelSize ? TailIndexAt(current) : -1;
  if (block_size == kFreeListSentinelSize || window_->bytes_used + n > allocation_cap_ ||
      (tail >= 0 && CollectBeforeTouching())) {
    rover_size_ = kRoverUnusable;
    failed_size_ = n;
    SyncWindow();
    return 0;
  }
  if (tail >= 0) block_size = TouchFrom(tails_[tail], current, block_size, n);
  Address result;
  if (block_size == n) {
    SetLinkOf(prev, LinkOf(current));
    rover_block_ = prev;
    result = current;
  } else if (mode_ != AllocationMode::kNormal) {
    StoreWord(current + offsetof(FreeBlock, size), block_size - n);
    result = current + (block_size - n);
  } else {
    Address rest = current + n;
    StoreWord(rest, rest + 16);
    StoreWord(rest + 4, 0);
    StoreWord(rest + offsetof(FreeBlock, next), LinkOf(current));
    StoreWord(rest + offsetof(FreeBlock, size), block_size - n);
    SetLinkOf(prev, rest);
    rover_block_ = prev;
    result = current;
  }
  window_->bytes_used += n;
  ++allocation_count_;
  ZeroMemory(result + 4, n - 4);
  if (mode_ == AllocationMode::kPinnedOnce) {
    mode_ = AllocationMode::kNormal;
    SetStatus(result, kStatusPinOne);
  }
  if (collecting_) SetStatus(result, StatusOf(result) | kStatusMark);
  SyncWindow();
  return result;
}

Address HeapAllocator::allocSlow() {
  const bool was_in_slow_path = in_slow_path_;  // a finalizer may allocate within one
  in_slow_path_ = true;
  Address block = SlowAttempts();
  in_slow_path_ = was_in_slow_path;
  return block;
}

Address HeapAllocator::SlowAttempts() {
  const uint32_t n = failed_size_;
  const AllocationMode saved = mode_;
  int step = 0;
  for (;;) {
    SetMode(AllocationMode::kNormal);
    bool attempt = false;
    switch (step) {
      case 0:  // collect
        step = 1;
        if (collector_ != nullptr && !collecting_) {
          collector_->Run();
          attempt = true;
        }
        break;
      case 1:  // compact
        step = saved != AllocationMode::kNormal ? 2 : 3;
        if (compactor_ != nullptr && !collecting_ && window_->bytes_used + n < bytes_total_) {
          compactor_->Run();
          attempt = true;
        }
        break;
      case 2:  // dedicate a chunk to pinned blocks
        step = 3;
        attempt = dedicateToPinned(n);
        break;
      case 3:  // grow
        step = 4;
        if (grow(static_cast<int32_t>(n))) {
          attempt = saved == AllocationMode::kNormal || dedicateToPinned(n);
        }
        break;
      default:  // fail
        SetMode(AllocationMode::kNormal);
        return 0;
    }
    if (attempt) {
      SetMode(saved);
      if (window_->bytes_used + n < bytes_total_) {
        Address block = allocBlock(n);
        if (block != 0) return block;
      }
    }
  }
}

// --- Allocation entries ------------------------------------------------------------------------

void HeapAllocator::ThrowNew(JavaThrowable kind, const char* message) {
  SetMode(AllocationMode::kNormal);
  config_.hooks->ThrowNew(kind, message);
}

void HeapAllocator::StressCollect() {
  if (!stress_ || collecting_) return;
  runCollector();
  if (compactor_ != nullptr) compactor_->Run();
}

Address HeapAllocator::AllocateOrThrow(uint32_t size) {
  StressCollect();
  Address block = allocBlock(size);
  if (block == 0) block = allocSlow();
  if (block == 0) {
    SetMode(AllocationMode::kNormal);
    config_.hooks->Throw(roots_->out_of_memory);
  }
  return block;
}

Address HeapAllocator::Finish(Address block, Address type_record) {
  if (block != 0) StoreWord(block, type_record);
  return block;
}

uint32_t HeapAllocator::FinalizationLinkOffset(Address cls) {
  Address top = cls;
  for (Address super = SuperClass(top); super != 0 && (ClassFlags(super) & kClassFinalizable); super = SuperClass(super)) {
    top = super;
  }
  return static_cast<uint32_t>(ClassInstanceSize(top)) - 4;
}

Address HeapAllocator::allocObject(Address cls) {
  if (ClassFlags(cls) & (kClassInterface | kClassAbstract)) {
    ThrowNew(JavaThrowable::kError, nullptr);
    return 0;
  }
  Address object = newInstanceOrNull(cls);
  if (object == 0) throwOutOfMemory();
  return object;
}

Address HeapAllocator::newInstanceOrNull(Address cls) {
  uint32_t flags = ClassFlags(cls);
  if (flags & (kClassInterface | kClassAbstract)) return 0;
  Address object = allocObjectOrNull(cls);
  if (object == 0) return 0;
  if (flags & kClassFinalizable) {
    StoreWord(object + FinalizationLinkOffset(cls), roots_->finalizable_list);
    roots_->finalizable_list = object;
  }
  if (flags & kClassThrowable) {
    LocalRoot keep(*this, object);
    config_.hooks->CaptureStackTrace(object);
    object = keep.get();
  }
  return object;
}

void HeapAllocator::throwOutOfMemory() {
  SetMode(AllocationMode::kNormal);
  config_.hooks->Throw(roots_->out_of_memory);
}

Address HeapAllocator::allocObjectFast(Address cls) {
  constexpr uint32_t kNeedsMore = kClassInterface | kClassAbstract | kClassFinalizable | kClassThrowable;
  if (!FastPathOpen() || (ClassFlags(cls) & kNeedsMore) != 0) return 0;
  return Finish(allocBlock(static_cast<uint32_t>(ClassInstanceSize(cls))), ClassTypeRecord(cls));
}

Address HeapAllocator::allocArrayFast(int32_t length, Address array_class) {
  if (!FastPathOpen() || length < 0) return 0;
  Address type_record = ClassTypeRecord(array_class);
  uint32_t shift = ElementShift(static_cast<uint32_t>(SizeWord(type_record)));
  if (static_cast<uint32_t>(length) >= (kMaxArrayBytesLimit >> shift)) return 0;
  Address array = allocBlock(kArrayElementsOffset + (static_cast<uint32_t>(length) << shift));
  if (array == 0) return 0;
  StoreWord(array, type_record);
  StoreWord(array + kArrayLengthOffset, static_cast<uint32_t>(length));
  return array;
}

Address HeapAllocator::allocObjectOrNull(Address cls) {
  StressCollect();
  Address block = allocBlock(static_cast<uint32_t>(ClassInstanceSize(cls)));
  if (block == 0) block = allocSlow();
  return Finish(block, ClassTypeRecord(cls));
}

Address HeapAllocator::AllocateArrayOf(int32_t length, Address array_class, bool or_null) {
  Address type_record = ClassTypeRecord(array_class);
  uint32_t shift = ElementShift(static_cast<uint32_t>(SizeWord(type_record)));
  if (length < 0) {
    if (!or_null) ThrowNew(JavaThrowable::kNegativeArraySizeException, nullptr);
    return 0;
  }
  if (static_cast<uint32_t>(length) >= (kMaxArrayBytesLimit >> shift)) {
    if (!or_null) ThrowNew(JavaThrowable::kOutOfMemoryError, nullptr);
    return 0;
  }
  uint32_t size = kArrayElementsOffset + (static_cast<uint32_t>(length) << shift);
  Address array;
  if (or_null) {
    if (size > bytes_total_) return 0;
    StressCollect();
    array = allocBlock(size);
    if (array == 0) array = allocSlow();
  } else {
    array = AllocateOrThrow(size);
  }
  if (array == 0) return 0;
  StoreWord(array, type_record);
  StoreWord(array + kArrayLengthOffset, static_cast<uint32_t>(length));
  return array;
}

Address HeapAllocator::allocArray(int32_t length, Address array_class) {
  return AllocateArrayOf(length, array_class, false);
}

Address HeapAllocator::allocArrayOrNull(int32_t length, Address array_class) {
  return AllocateArrayOf(length, array_class, true);
}

// The throwing entries below build through their OrNull twins and throw only once those have
// returned: a throw never returns, so nothing may be held (a LocalRoot, a buffer) in a frame it
// leaves.
Address HeapAllocator::copyArrayShape(Address template_array) {
  Address copy = copyArrayShapeOrNull(template_array);
  if (copy == 0) throwOutOfMemory();
  return copy;
}

Address HeapAllocator::copyArrayShapeOrNull(Address template_array) {
  if (!hasLocalRootRoom(2)) return 0;
  LocalRoot keep_template(*this, template_array);
  Address cls = ClassOf(template_array);
  int32_t length = ArrayLength(template_array);
  LocalRoot copy(*this, allocArrayOrNull(length, cls));
  if (copy.get() == 0) return 0;
  uint32_t descriptor = static_cast<uint32_t>(SizeWord(TypeRecordOf(copy.get())));
  if (!HasReferenceElements(descriptor) || length == 0) return copy.get();
  if (LoadWord(keep_template.get() + kArrayElementsOffset) == 0) return copy.get();
  for (int32_t i = 0; i < length; ++i) {
    Address inner = copyArrayShapeOrNull(LoadWord(keep_template.get() + kArrayElementsOffset));
    if (inner == 0) return 0;
    StoreWord(copy.get() + kArrayElementsOffset + 4 * static_cast<uint32_t>(i), inner);
  }
  return copy.get();
}

Address HeapAllocator::allocMultiArray(int32_t count, Address first_element, Address array_class) {
  if (count < 0) {
    ThrowNew(JavaThrowable::kNegativeArraySizeException, nullptr);
    return 0;
  }
  Address outer = allocMultiArrayOrNull(count, first_element, array_class);
  if (outer == 0) throwOutOfMemory();
  return outer;
}

Address HeapAllocator::allocMultiArrayOrNull(int32_t count, Address first_element, Address array_class) {
  if (!hasLocalRootRoom(2)) return 0;
  LocalRoot first(*this, first_element);
  LocalRoot outer(*this, allocArrayOrNull(count, array_class));
  if (outer.get() == 0) return 0;
  if (count == 0) return outer.get();
  StoreWord(outer.get() + kArrayElementsOffset, first.get());
  for (int32_t i = 1; i < count; ++i) {
    Address inner = copyArrayShapeOrNull(first.get());
    if (inner == 0) return 0;
    StoreWord(outer.get() + kArrayElementsOffset + 4 * static_cast<uint32_t>(i), inner);
  }
  return outer.get();
}

Address HeapAllocator::shrinkArray(Address array, int32_t new_length) {
  if (array == 0 || !IsArrayObject(array)) return array;
  Address type_record = TypeRecordOf(array);
  uint32_t shift = ElementShift(static_cast<uint32_t>(SizeWord(type_record)));
  uint32_t element = 1u << shift;
  uint32_t old_bytes = RoundToGranule(kArrayElementsOffset + (static_cast<uint32_t>(ArrayLength(array)) << shift));
  uint32_t new_bytes = RoundToGranule(kArrayElementsOffset + (static_cast<uint32_t>(new_length) << shift));
  if (new_bytes > old_bytes) return allocArray(new_length, ClassOfTypeRecord(type_record));
  if (new_bytes < old_bytes) {
    // A dead array over the cut tail keeps the chunk walkable until the next sweep frees it.
    Address tail = array + new_bytes;
    StoreWord(tail, type_record);
    StoreWord(tail + 4, 0);
    StoreWord(tail + 8, 0);
    StoreWord(tail + kArrayLengthOffset, (old_bytes - new_bytes - kArrayElementsOffset) / element);
  }
  StoreWord(array + kArrayLengthOffset, static_cast<uint32_t>(new_length));
  return array;
}

Address HeapAllocator::dropArrayFront(Address array, uint32_t bytes) {
  if (bytes == 0) return array;
  uint32_t type_record = LoadWord(array);
  uint32_t shift = ElementShift(static_cast<uint32_t>(SizeWord(type_record)));
  Address moved = array + bytes;
  StoreWord(moved, type_record);
  StoreWord(moved + 4, StatusOf(array));
  StoreWord(moved + 8, LoadWord(array + 8));
  StoreWord(moved + kArrayLengthOffset, static_cast<uint32_t>(ArrayLength(array)) - (bytes >> shift));
  // The dead front: an array of the same type whose elements end where the moved header starts.
  // It keeps the array's pins: a pinned block belongs right before a pinned object, so the next
  // pinned array lands in front of it at once; an unpinned dead front left no such place, and
  // every pinned array after one cut this way collected first (a code-cache page each).
  SetStatus(array, StatusOf(moved) & kStatusPinMask);
  StoreWord(array + 8, 0);
  StoreWord(array + kArrayLengthOffset, (bytes - kArrayElementsOffset) >> shift);
  return moved;
}

// --- Modes, pins, services -----------------------------------------------------------------------

bool HeapAllocator::setHighMode(bool on) {
  bool was = mode_ == AllocationMode::kHigh;
  SetMode(on ? AllocationMode::kHigh : AllocationMode::kNormal);
  return was;
}

void HeapAllocator::pinObject(Address object) {
  if (object == 0 || (StatusOf(object) & kStatusFixed)) return;
  Address chunk = findChunk(object);
  if (chunk == 0 || !ChunkAt(chunk)->pinned_home) {
    config_.hooks->ThrowNew(JavaThrowable::kRuntimeException, "Strict locking rule broken");
    return;
  }
  uint32_t status = StatusOf(object);
  if (PinCount(status) == kMaxPinCount) {
    config_.hooks->ThrowNew(JavaThrowable::kRuntimeException, "Object lock count exceeded");
    return;
  }
  SetStatus(object, status + kStatusPinOne);
}

void HeapAllocator::RegisterService(HeapService** slot, HeapService* service, const char* message) {
  if (*slot != nullptr && typeid(**slot) != typeid(*service)) {
    config_.hooks->ThrowNew(JavaThrowable::kRuntimeException, message);
    return;
  }
  *slot = service;
}

void HeapAllocator::registerCollector(HeapService* service) {
  RegisterService(&collector_, service, "Collector already registered");
}

void HeapAllocator::registerCompactor(HeapService* service) {
  RegisterService(&compactor_, service, "Compactor already registered");
}

void HeapAllocator::runCollector() {
  if (collector_ != nullptr) collector_->Run();
}

void HeapAllocator::collectIfLow(int32_t percent) {
  if (bytes_total_ == 0) return;
  int64_t free_percent = static_cast<int64_t>(freeMemory()) * 100 / bytes_total_;
  if (percent >= 100 || free_percent <= percent) {
    runCollector();
    if (compactor_ != nullptr) compactor_->Run();
  }
}

void HeapAllocator::runFinalizers() {
  if (collector_ != nullptr) collector_->RunFinalization();
}

uint32_t HeapAllocator::pushLocalRoot(Address value) {
  if (roots_->local_count == kMaxLocalRoots) config_.hooks->Fatal("LocalRoots");
  roots_->locals[roots_->local_count] = value;
  return roots_->local_count++;
}

}  // namespace mivo::runtime

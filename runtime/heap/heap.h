// The Java heap: allocator, chunks and the registered collector and compactor services.
//
// Invariants (hold whenever no heap operation is running):
// - The heap is a list of chunks; each chunk is a descriptor object (status 3) followed by the
//   usable area [start, start + size), completely covered by objects and FreeBlocks, each on a
//   32-byte boundary and occupying its size rounded up to 32.
// - The free list links every FreeBlock once, ends at the sentinel (size 0x7fffffff), and every
//   chunk's free blocks form one contiguous run of it; after a sweep or a compaction it runs by
//   chunk in chunk-list order and by address within a chunk.
// - Every free block before the rover is smaller than roverSize.
// - bytesUsed is the sum of the rounded sizes of the blocks that are not FreeBlocks
//   (dead objects count until a sweep finds them).
// - Pinned objects (pin count > 0) never move; nothing lowers a pin count. Pins do not keep an
//   object alive.
// - The allocation window (AllocationWindow) names either its closed block or a link word of the
//   free list whose block is not the sentinel, and it is closed whenever allocBlock would not
//   hand out a plain first-fit block; compiled code may carve from it at any call.
// - With a young budget (HeapConfig::young_bytes), no free block straddles a tracked chunk's
//   touched end, and the window never names the untouched block that starts there.
// Only the VM thread touches the heap; nothing in here yields. The collector breaks the object
// headers while marking and restores them before it returns; the compactor likewise.
//
// GC points: every entry marked "May collect." may run the collector and the compactor, which
// move objects. C++ code keeps references across such calls only in slots the collector knows:
// the native reference stack (threads component) or, inside the heap, LocalRoot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/heap/heap_memory.h"
#include "runtime/heap/runtime_hooks.h"

namespace mivo::runtime {

// ---------------------------------------------------------------------------------------------
// Heap chunk descriptor (an object of the image class HeapChunk, at the start of its area).

struct HeapChunkRecord {
  ObjectHeader header;  // HeapChunk's type record, status 3, lock 0
  uint32_t start;       // first usable address, 32-aligned
  uint32_t base;        // the address the host handed over
  uint32_t size;        // usable bytes, a multiple of 32, at least 32
  uint32_t next;        // next chunk, 0 at the end
  uint8_t pinned_home;  // takes pinned and high-mode blocks
  uint8_t pinnable;     // may be dedicated to pinned blocks
};
static_assert(offsetof(HeapChunkRecord, start) == 12);
static_assert(offsetof(HeapChunkRecord, base) == 16);
static_assert(offsetof(HeapChunkRecord, size) == 20);
static_assert(offsetof(HeapChunkRecord, next) == 24);
static_assert(offsetof(HeapChunkRecord, pinned_home) == 28);
static_assert(offsetof(HeapChunkRecord, pinnable) == 29);
constexpr uint32_t kHeapChunkInstanceSize = 30;
constexpr uint32_t kHeapChunkDescriptorBytes = 32;  // 30 rounded up to 4

inline HeapChunkRecord* ChunkAt(Address chunk) {
  return reinterpret_cast<HeapChunkRecord*>(static_cast<uintptr_t>(chunk));
}

// The memory areas the host hands to the heap (Java heap chunks come from here).
class HostHeapMemory {
 public:
  virtual ~HostHeapMemory() = default;
  // Request 0 asks for the host's heap area; any other request for an area of at least that
  // many bytes. Answers false (base 0) when the host has nothing to give.
  virtual bool GetHeapArea(uint32_t request, Address* base, uint32_t* size) = 0;
  // Takes back an area handed out earlier.
  virtual void PassThrough(Address base) = 0;
};

// The default host: one read-write-execute area of kDefaultHeapAreaSize bytes, mapped below
// 4 GB, handed out to the first request of size 0 and never again; no growth.
constexpr uint32_t kDefaultHeapAreaSize = 4194304;
class MappedHeapMemory : public HostHeapMemory {
 public:
  explicit MappedHeapMemory(uint32_t area_size = kDefaultHeapAreaSize) : area_size_(area_size) {}
  ~MappedHeapMemory() override;
  bool GetHeapArea(uint32_t request, Address* base, uint32_t* size) override;
  void PassThrough(Address base) override {}

 private:
  uint32_t area_size_;
  Address area_ = 0;
  bool handed_out_ = false;
};

// A registered collector or compactor: slot 0 runs it; slot 1 is the collector's finalization.
class HeapService {
 public:
  virtual ~HeapService() = default;
  virtual void Run() = 0;
  virtual void RunFinalization() {}
};

// The words through which compiled code's allocation entries (runtime/vm/entries.S) carve a new
// object from the low end of the free block the rover names, without calling into C++: they
// split the block in place exactly as allocBlock does (the rest becomes a FreeBlock in the
// block's place in the list) and add the rounded size to bytes_used, so the heap is well formed
// after every allocation and nothing has to be handed back before a collection or a walk.
// `link` is the rover's link word (the free_list word when the rover is not usable) while
// carving is allowed, and `closed` (which names the size-0 `empty` block that fits nothing)
// whenever allocBlock's own rules would not give a plain first-fit block (GC stress, a
// collection running, pinned or high mode, an allocation cap) or the link word names the
// sentinel. The heap keeps it so after every change of the list, the rover or those states
// (SyncWindow). The words sit at a 32-bit address.
struct AllocationWindow {
  uint32_t link;        // address of the link word that names the block to carve from
  uint32_t bytes_used;  // the heap's bytesUsed
  uint32_t free_list;   // head of the free list; a link word like a FreeBlock's +8
  uint32_t closed;      // = &empty
  FreeBlock empty;      // size 0
};
static_assert(offsetof(AllocationWindow, link) == WINDOW_LINK);
static_assert(offsetof(AllocationWindow, bytes_used) == WINDOW_BYTES_USED);
static_assert(offsetof(FreeBlock, next) == FREE_BLOCK_NEXT);
static_assert(offsetof(FreeBlock, size) == FREE_BLOCK_SIZE);

// Records the image and the VM supply to the heap.
struct HeapConfig {
  Address sentinel = 0;                 // FreeBlock-shaped record whose size word is 0x7fffffff
  Address chunk_type_record = 0;        // TypeRecord of HeapChunk
  Address out_of_memory_class = 0;      // java.lang.OutOfMemoryError (the preallocated instance)
  HostHeapMemory* host = nullptr;
  RuntimeHooks* hooks = nullptr;
  uint32_t page_size = 4096;
  // The window compiled code carves through (the VM's, which its entries know); null: the heap
  // maps one of its own (tests).
  AllocationWindow* window = nullptr;
  // Memory never written costs its first touch (a page fault: tens of microseconds a page under
  // an emulator or a hypervisor, as long as allocating a few hundred objects takes). With a
  // budget, allocation stays below each chunk's touched end and collects before it carves into
  // the untouched rest once it has allocated this many bytes since the last collection, or as
  // many as that collection left live if more (the touched part grows with the live set). A
  // collection that frees too little lets allocation go on into untouched memory, so the budget
  // never makes an allocation fail. 0: allocation runs into untouched memory at once.
  uint32_t young_bytes = 0;
};

constexpr uint32_t kRoverUnusable = 0x7FFFFFFF;
constexpr uint32_t kNoAllocationCap = 0xFFFFFFFF;
constexpr uint32_t kMaxArrayBytesLimit = 0x7FFF0000;  // length >= limit >> shift is impossible
constexpr uint32_t kMaxLocalRoots = 256;  // nested LocalRoots (deep copies recurse)

// The heap's own reference words. They live in memory with a 32-bit address (the compactor
// threads every reference slot through a 32-bit status word), mapped by the heap itself.
struct HeapRootBlock {
  uint32_t finalizable_list;  // newest object of a finalisable class
  uint32_t out_of_memory;     // the preallocated OutOfMemoryError
  uint32_t reference_list;    // registered weak references (the collector's list)
  uint32_t gap_table;         // the compactor's pinned int[18]
  uint32_t local_count;
  uint32_t locals[kMaxLocalRoots];
};
constexpr uint32_t kHeapRootWords = 4;  // the words before local_count

// Maps `size` bytes of read-write memory whose addresses fit in 32 bits.
void* MapLowMemory(uint32_t size, bool executable);
void UnmapLowMemory(void* memory, uint32_t size);

enum class AllocationMode : int32_t { kHigh = -1, kNormal = 0, kPinnedOnce = 1 };

class HeapAllocator {
 public:
  explicit HeapAllocator(const HeapConfig& config);
  ~HeapAllocator();
  HeapAllocator(const HeapAllocator&) = delete;
  HeapAllocator& operator=(const HeapAllocator&) = delete;

  // VM start: empty chunk list, the host's area as the first chunk made the pinned home, the
  // preallocated OutOfMemoryError. False when the host gives no usable area.
  [[nodiscard]] bool initialize();

  // --- Allocation (every entry answers the object with word 0 set to the type record and all
  // other bytes zero; 0 after a thrown exception). May collect.
  Address allocObject(Address cls);
  Address allocArray(int32_t length, Address array_class);
  Address allocObjectOrNull(Address cls);
  Address allocArrayOrNull(int32_t length, Address array_class);
  Address allocMultiArray(int32_t count, Address first_element, Address array_class);
  Address copyArrayShape(Address template_array);
  // Twins that answer 0 where the entries above throw for want of memory (or of LocalRoots),
  // holding nothing afterwards; newInstanceOrNull does all allocObject does (finalization link,
  // stack trace) but answers 0 for an abstract class or an interface too. May collect.
  Address newInstanceOrNull(Address cls);
  Address allocMultiArrayOrNull(int32_t count, Address first_element, Address array_class);
  Address copyArrayShapeOrNull(Address template_array);
  // Throws the preallocated OutOfMemoryError (returns only under a test hook).
  void throwOutOfMemory();
  Address shrinkArray(Address array, int32_t new_length);
  // The array without its first `bytes` of elements (a multiple of 32 and of the element size,
  // at most all of them): its header moves up by that much, keeping its status and lock words, and
  // a dead array with the same pins covers the dropped front until the next sweep frees it (so a
  // pinned allocation may go right before it). Answers the array's new
  // address; only for a fresh array that nothing refers to yet. Never collects.
  Address dropArrayFront(Address array, uint32_t bytes);
  Address allocBlock(uint32_t size);  // fast path, never collects; 0 when nothing fits
  // Compiled code's fast path for new, newarray and anewarray: the object (or array) when a free
  // block is all it takes: no exception, no finalization link, no stack trace, no GC stress, no
  // collection running, normal mode. Otherwise 0, and the caller takes allocObject or
  // allocArray, which do the rest (the same answer for the same state). Never collects.
  Address allocObjectFast(Address cls);
  Address allocArrayFast(int32_t length, Address array_class);
  Address allocSlow();                // slow path for failedSize

  // --- Modes and pins
  void setPinnedMode() { SetMode(AllocationMode::kPinnedOnce); }
  bool setHighMode(bool on);
  AllocationMode mode() const { return mode_; }
  void pinObject(Address object);
  static bool isPinned(Address object) { return (StatusOf(object) & 0xF2) != 0; }
  static bool isImageObject(Address object) { return (StatusOf(object) & 3) == 3; }
  static bool isSharedImageObject(Address object) { return (StatusOf(object) & 7) == 3; }

  // --- Accounting and services
  uint32_t freeMemory() const { return bytes_total_ - window_->bytes_used; }
  uint32_t totalMemory() const { return bytes_total_; }
  uint32_t bytesUsed() const { return window_->bytes_used; }
  void addTotal(int32_t delta) { bytes_total_ += static_cast<uint32_t>(delta); }
  void registerCollector(HeapService* service);
  void registerCompactor(HeapService* service);
  void runCollector();
  void collectIfLow(int32_t percent);
  void runFinalizers();
  void setFreeList(Address block);

  // --- Chunks
  Address createChunk(Address base, uint32_t size, bool pinnable);
  Address findChunk(Address address) const;
  Address findChunkByBase(Address base) const;
  void moveChunkToEnd(Address chunk);
  bool dedicateToPinned(uint32_t bytes);
  bool isChunkEmpty(Address chunk) const;
  uint32_t chunkUsedBytes(Address chunk) const;
  bool evacuateChunk(Address chunk);
  bool releaseChunk(Address chunk, bool evacuate);
  bool releaseChunkByBase(Address base);
  bool replaceChunk(Address old_base, Address new_base, uint32_t new_size, bool pinnable);
  void sortChunksByPinnedHome(bool value);
  bool grow(int32_t bytes);
  void compactAndRelease();
  void releaseAll();

  // --- State the collector, the compactor and the probe read and rewrite
  Address freeList() const { return window_->free_list; }
  Address sentinel() const { return config_.sentinel; }
  Address chunkList() const { return chunk_list_; }
  Address roverBlock() const { return rover_block_; }  // 0: the freeList word itself
  uint32_t roverSize() const { return rover_size_; }
  uint32_t failedSize() const { return failed_size_; }
  // The collector's sweep or the compactor rebuilt the free list and counted what is in use.
  void freeListRebuilt(uint32_t bytes_used);
  // Where a chunk's never-touched memory begins (the chunk's end when it is not tracked).
  Address touchedEnd(Address chunk) const;
  // The free block that starts at a chunk's touched end: compiled code must not carve from it.
  bool isUntouchedBlock(Address block) const { return TailIndexAt(block) >= 0; }
  Address finalizableList() const { return roots_->finalizable_list; }
  Address preallocatedOutOfMemory() const { return roots_->out_of_memory; }
  HeapRootBlock& rootBlock() const { return *roots_; }
  HeapService* collector() const { return collector_; }
  HeapService* compactor() const { return compactor_; }
  RuntimeHooks& hooks() const { return *config_.hooks; }
  const HeapConfig& config() const { return config_; }
  // Offset of the finalization link word in objects of a finalisable class.
  static uint32_t FinalizationLinkOffset(Address cls);

  // The collection in progress: objects allocated meanwhile (by finalizers) are born marked so
  // that the sweep of the same collection keeps them, and the slow path neither collects nor
  // compacts.
  void setCollecting(bool on) {
    collecting_ = on;
    SyncWindow();
  }
  bool collecting() const { return collecting_; }

  // References C++ code inside the heap keeps across an allocation (see LocalRoot).
  uint32_t pushLocalRoot(Address value);
  void popLocalRoot() { --roots_->local_count; }
  uint32_t localRootCount() const { return roots_->local_count; }
  // Recursive builders check before they go one level deeper, and fail as out of memory.
  bool hasLocalRootRoom(uint32_t n) const { return roots_->local_count + n <= kMaxLocalRoots; }

  // Test back door (see heap_probe.h): allocations beyond the cap fail as if the heap were full.
  void setAllocationCap(uint32_t bytes) {
    allocation_cap_ = bytes;
    SyncWindow();
  }
  uint32_t allocationCount() const { return allocation_count_; }  // C++ allocations only
  const AllocationWindow& window() const { return *window_; }

 private:
  Address LinkOf(Address block) const;  // block 0: the freeList word
  void SetLinkOf(Address block, Address next);
  bool IsPinnedPlacement(Address block, uint32_t size) const;
  Address Finish(Address block, Address type_record);
  bool FastPathOpen() const { return !stress_ && !collecting_ && mode_ == AllocationMode::kNormal; }
  void SetMode(AllocationMode mode) {
    mode_ = mode;
    SyncWindow();
  }
  void SyncWindow();
  // MIVO_GC_STRESS: a collection and a compaction before every allocation, whether compiled
  // code or C++ asked for it (the OrNull entries too), so that every reference held across
  // an allocation is seen moving.
  void StressCollect();
  // A chunk with memory never written: [mark, chunk end) was never handed out (the heap writes
  // only the header of the untouched block at the mark).
  struct UntouchedTail {
    Address chunk = 0;
    Address mark = 0;  // page-aligned
  };
  static constexpr uint32_t kMaxUntouchedTails = 4;  // further chunks count as touched
  int TailIndexAt(Address block) const;  // -1: not a tail's untouched block
  void TrackTail(Address chunk);
  void ForgetTail(Address chunk);
  uint32_t Budget() const;
  uint32_t AllocatedSinceCollection() const;
  bool CollectBeforeTouching() const;
  uint32_t TouchFrom(UntouchedTail& tail, Address block, uint32_t block_size, uint32_t n);
  void SplitFreeBlock(Address block, uint32_t first_size);
  void SplitAtMarks();
  bool JoinAtMarks();
  void FindBlock(uint32_t n, Address* prev, Address* current);
  Address SlowAttempts();
  Address AllocateOrThrow(uint32_t size);
  Address AllocateArrayOf(int32_t length, Address array_class, bool or_null);
  void ThrowNew(JavaThrowable kind, const char* message);
  void RegisterService(HeapService** slot, HeapService* service, const char* message);

  HeapConfig config_;
  AllocationWindow* window_ = nullptr;  // free list head and bytesUsed live here
  bool own_window_ = false;
  uint32_t bytes_total_ = 0;
  AllocationMode mode_ = AllocationMode::kNormal;
  Address rover_block_ = 0;
  uint32_t rover_size_ = kRoverUnusable;
  uint32_t failed_size_ = 0;
  HeapRootBlock* roots_ = nullptr;
  Address chunk_list_ = 0;
  bool chunk_added_ = false;
  HeapService* collector_ = nullptr;
  HeapService* compactor_ = nullptr;
  bool collecting_ = false;
  bool stress_ = false;  // MIVO_GC_STRESS: collect and compact before every allocation
  uint32_t allocation_cap_ = kNoAllocationCap;
  uint32_t allocation_count_ = 0;
  UntouchedTail tails_[kMaxUntouchedTails];
  uint32_t used_after_collection_ = 0;  // what the last collection left in use
  bool in_slow_path_ = false;           // allocSlow's attempts may touch new memory
};

// Keeps a C++ local reference visible to the collector and the compactor for its scope (the
// compactor may move it: read it back with get() after every call that may collect).
class LocalRoot {
 public:
  LocalRoot(HeapAllocator& heap, Address value) : heap_(heap), index_(heap.pushLocalRoot(value)) {}
  ~LocalRoot() { heap_.popLocalRoot(); }
  LocalRoot(const LocalRoot&) = delete;
  LocalRoot& operator=(const LocalRoot&) = delete;
  Address get() const { return heap_.rootBlock().locals[index_]; }
  void set(Address value) { heap_.rootBlock().locals[index_] = value; }

 private:
  HeapAllocator& heap_;
  uint32_t index_;
};

}  // namespace mivo::runtime

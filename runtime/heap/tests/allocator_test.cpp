#include <random>

#include "runtime/heap/tests/heap_fixture.h"
#include "records/switches.h"

namespace mivo::runtime::testing {
namespace {

uint32_t FreeSize(Address block) { return LoadWord(block + offsetof(FreeBlock, size)); }
Address FreeNext(Address block) { return LoadWord(block + offsetof(FreeBlock, next)); }

class AllocatorTest : public HeapTest {};

TEST_F(AllocatorTest, GranulesExactFitAndSplit) {
  StartHeap(false, false);
  ASSERT_EQ(Verify(), "");
  Address head = heap->freeList();
  uint32_t size = FreeSize(head);
  uint32_t used = heap->bytesUsed();

  // An empty int[] takes one granule: 16 bytes of header and length rounded to 32.
  Address empty = heap->allocArray(0, classes.int_array);
  EXPECT_EQ(empty, head);
  EXPECT_EQ(heap->bytesUsed(), used + 32);
  EXPECT_EQ(ArrayLength(empty), 0);
  Address rest = heap->freeList();
  EXPECT_EQ(rest, head + 32);
  EXPECT_EQ(FreeSize(rest), size - 32);

  // One granule less than the block leaves a 32-byte FreeBlock; then an exact fit unlinks it.
  Address big = heap->allocArray(static_cast<int32_t>(FreeSize(rest) - 32 - 16), classes.byte_array);
  ASSERT_NE(big, 0u);
  Address last = heap->freeList();
  EXPECT_EQ(FreeSize(last), 32u);
  EXPECT_EQ(LoadWord(last), last + 16);
  Address exact = heap->allocObject(classes.leaf);  // 16 bytes -> one granule
  EXPECT_EQ(exact, last);
  EXPECT_EQ(heap->freeList(), sentinel);
  EXPECT_EQ(heap->freeMemory(), 0u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, FreshObjectsAreZeroedAndTyped) {
  StartHeap();
  Address o = heap->allocObject(classes.big);
  ASSERT_NE(o, 0u);
  EXPECT_EQ(TypeRecordOf(o), ClassTypeRecord(classes.big));
  for (uint32_t offset = 4; offset < 224; offset += 4) EXPECT_EQ(LoadWord(o + offset), 0u) << offset;
}

TEST_F(AllocatorTest, RoverLetsLargeRequestsSkipSmallBlocks) {
  StartHeap(true, false);
  // Holes of 32 bytes at the head of the list, then a large block.
  Address keep = heap->allocArray(40, classes.object_array);
  roots.statics[0] = keep;
  for (int i = 0; i < 40; ++i) {
    heap->allocObject(classes.leaf);                         // dies: a 32-byte hole
    SetElement(roots.statics[0], i, heap->allocObject(classes.leaf));  // survives
  }
  collector->collect();
  ASSERT_EQ(Verify(true), "");
  Address first = heap->freeList();
  EXPECT_EQ(FreeSize(first), 32u);

  Address a = heap->allocObject(classes.big);  // 224 bytes: walks past the holes
  EXPECT_EQ(heap->roverSize(), 224u);
  Address rover = heap->roverBlock();
  ASSERT_NE(rover, 0u);
  EXPECT_EQ(FreeNext(rover), a + 224);  // the rover's link now points at the remainder
  EXPECT_EQ(Verify(), "");
  // A second request of that size starts at the rover; a smaller one from the head.
  Address b = heap->allocObject(classes.big);
  EXPECT_EQ(b, a + 224);
  Address small = heap->allocObject(classes.leaf);
  EXPECT_EQ(small, first);
  EXPECT_EQ(heap->roverSize(), 32u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, PinnedAndHighModesPlaceAtTheHighEnd) {
  StartHeap(false, false);
  Address chunk = heap->chunkList();
  Address end = ChunkAt(chunk)->start + ChunkAt(chunk)->size;
  ASSERT_TRUE(ChunkAt(chunk)->pinned_home);

  heap->setPinnedMode();
  Address pinned = heap->allocObject(classes.leaf);
  EXPECT_EQ(pinned, end - 32);
  EXPECT_EQ(StatusOf(pinned), kStatusPinOne);
  EXPECT_EQ(heap->mode(), AllocationMode::kNormal);
  Address normal = heap->allocObject(classes.leaf);
  EXPECT_LT(normal, pinned - 32);
  EXPECT_EQ(StatusOf(normal), 0u);

  EXPECT_FALSE(heap->setHighMode(true));
  Address high = heap->allocObject(classes.pair);
  EXPECT_EQ(high, pinned - 32);  // directly before the pinned object
  EXPECT_EQ(StatusOf(high), 0u);
  EXPECT_EQ(heap->mode(), AllocationMode::kHigh);  // stays on
  EXPECT_TRUE(heap->setHighMode(false));
  EXPECT_EQ(heap->mode(), AllocationMode::kNormal);
  EXPECT_EQ(Verify(), "");
}

// Records the slow path's steps.
struct StepLog {
  std::vector<std::string> steps;
};
class LoggingService : public HeapService {
 public:
  LoggingService(StepLog& log, const char* name) : log_(log), name_(name) {}
  void Run() override { log_.steps.push_back(name_); }

 private:
  StepLog& log_;
  const char* name_;
};
class LoggingCompactor : public LoggingService {
 public:
  using LoggingService::LoggingService;
};

class SlowPathTest : public HeapTest {
 protected:
  SlowPathTest() : HeapTest(64 * 1024, {64 * 1024}) {}
  // Takes every free granule with small objects; keeps every other one in `keep` (a root).
  void FillHeap(Address keep = 0) {
    int i = 0;
    for (;;) {
      Address o = heap->allocBlock(32);
      if (o == 0) return;
      StoreWord(o, ClassTypeRecord(classes.leaf));
      if (keep != 0 && i % 2 == 0 && i / 2 < ArrayLength(keep)) SetElement(keep, i / 2, o);
      ++i;
    }
  }
};

class LoggingCollector : public HeapService {
 public:
  LoggingCollector(StepLog& log, Collector& real) : log_(log), real_(real) {}
  void Run() override {
    log_.steps.push_back("collect");
    real_.collect();
  }

 private:
  StepLog& log_;
  Collector& real_;
};

TEST_F(SlowPathTest, CollectsCompactsGrowsThenFails) {
  StartHeap(false, false);
  collector = std::make_unique<Collector>(*heap, roots, maps, classes.reference);
  StepLog log;
  LoggingCollector logging_collector(log, *collector);
  LoggingCompactor fake_compactor(log, "compact");
  heap->registerCollector(&logging_collector);
  heap->registerCompactor(&fake_compactor);

  // Fragment the first chunk (every other granule stays), then ask for more than a hole:
  // collect, compact (room in total, not in one block), grow.
  roots.statics[0] = heap->allocArray(1200, classes.object_array);
  FillHeap(roots.statics[0]);
  host->requests.clear();
  Address grown = heap->allocArray(200, classes.int_array);
  ASSERT_NE(grown, 0u);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"collect", "compact"}));
  ASSERT_EQ(host->requests.size(), 1u);
  EXPECT_EQ(host->requests[0], 832u + 32 + 32);  // rounded request + descriptor + 32
  EXPECT_NE(heap->findChunk(grown), heap->findChunk(roots.statics[0]));

  // With no growth left the path ends in the preallocated OutOfMemoryError.
  roots.statics[1] = heap->allocArray(1200, classes.object_array);
  FillHeap(roots.statics[1]);
  log.steps.clear();
  EXPECT_EQ(heap->allocArray(300, classes.int_array), 0u);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"collect", "compact"}));
  ASSERT_EQ(hooks.thrown_objects.size(), 1u);
  EXPECT_EQ(hooks.thrown_objects[0], heap->preallocatedOutOfMemory());

  // A request above what is left skips the compactor.
  log.steps.clear();
  EXPECT_EQ(heap->allocArray(100000, classes.byte_array), 0u);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"collect"}));
  EXPECT_EQ(heap->mode(), AllocationMode::kNormal);
  EXPECT_EQ(Verify(), "");
}

TEST_F(SlowPathTest, PinnedRequestDedicatesAGrownChunk) {
  StartHeap(true, false);
  // Fill the first chunk (a pinned home) with reachable objects.
  roots.statics[0] = heap->allocArray(2000, classes.object_array);
  FillHeap(roots.statics[0]);
  collector->collect();
  ChunkAt(heap->chunkList())->pinned_home = 0;  // as after a sweep that found no pinned object
  heap->setPinnedMode();
  Address pinned = heap->allocObject(classes.big);
  ASSERT_NE(pinned, 0u);
  Address chunk = heap->findChunk(pinned);
  EXPECT_NE(chunk, heap->findChunk(roots.statics[0]));  // a grown chunk, dedicated to pins
  EXPECT_TRUE(ChunkAt(chunk)->pinned_home);
  EXPECT_EQ(pinned + 224, ChunkAt(chunk)->start + ChunkAt(chunk)->size);
  EXPECT_EQ(PinCount(StatusOf(pinned)), 1u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, PinnedRequestFailsWithoutAPlaceNearPins) {
  StartHeap(true, false);
  roots.statics[0] = heap->allocArray(5000, classes.object_array);
  roots.statics[1] = heap->allocArray(1000, classes.byte_array);  // freed below: a large hole
  roots.statics[2] = heap->allocObject(classes.leaf);                // ends that hole
  heap->setPinnedMode();
  roots.statics[3] = heap->allocObject(classes.leaf);  // at the chunk end
  int i = 0;
  for (Address o; (o = heap->allocBlock(32)) != 0; ++i) {
    StoreWord(o, ClassTypeRecord(classes.leaf));
    if (i % 2 == 0) SetElement(roots.statics[0], i / 2, o);
  }
  roots.statics[1] = 0;
  collector->collect();
  ASSERT_EQ(Verify(), "");
  heap->setPinnedMode();
  uint32_t free_before = heap->freeMemory();
  EXPECT_EQ(heap->allocObject(classes.big), 0u);
  EXPECT_EQ(hooks.thrown_objects.size(), 1u);
  EXPECT_EQ(heap->freeMemory(), free_before);
  EXPECT_EQ(heap->mode(), AllocationMode::kNormal);
  EXPECT_NE(heap->allocObject(classes.big), 0u);  // an ordinary request fits
}

TEST_F(AllocatorTest, ErrorClassesAndMessages) {
  StartHeap();
  struct Case {
    const char* what;
    std::function<Address()> call;
    Thrown expected;
  };
  std::vector<Case> cases = {
      {"abstract class", [&] { return heap->allocObject(classes.abstract_class); }, {JavaThrowable::kError, ""}},
      {"interface", [&] { return heap->allocObject(classes.iface_i); }, {JavaThrowable::kError, ""}},
      {"negative length", [&] { return heap->allocArray(-1, classes.int_array); },
       {JavaThrowable::kNegativeArraySizeException, ""}},
      {"impossible int[] length", [&] { return heap->allocArray(0x1fffc000, classes.int_array); },
       {JavaThrowable::kOutOfMemoryError, ""}},
      {"impossible long[] length", [&] { return heap->allocArray(0x0fffe000, classes.long_array); },
       {JavaThrowable::kOutOfMemoryError, ""}},
  };
  for (const Case& c : cases) {
    hooks.thrown.clear();
    heap->setHighMode(true);  // every error resets the mode
    EXPECT_EQ(c.call(), 0u) << c.what;
    ASSERT_EQ(hooks.thrown.size(), 1u) << c.what;
    EXPECT_EQ(hooks.thrown[0], c.expected) << c.what;
    EXPECT_EQ(heap->mode(), AllocationMode::kNormal) << c.what;
  }
  // One below the impossible length reaches the allocator and ends in the preallocated error.
  EXPECT_EQ(heap->allocArray(0x1fffbfff, classes.int_array), 0u);
  ASSERT_EQ(hooks.thrown_objects.size(), 1u);
  EXPECT_EQ(hooks.thrown_objects[0], heap->preallocatedOutOfMemory());
  EXPECT_EQ(LoadWord(heap->preallocatedOutOfMemory() + kThrowableTraceOffset), 0u);
  // The null-answering variants throw nothing.
  hooks.thrown.clear();
  EXPECT_EQ(heap->allocArrayOrNull(-1, classes.int_array), 0u);
  EXPECT_EQ(heap->allocArrayOrNull(0x1fffc000, classes.int_array), 0u);
  EXPECT_EQ(heap->allocArrayOrNull(static_cast<int32_t>(heap->totalMemory()), classes.byte_array), 0u);
  EXPECT_NE(heap->allocArrayOrNull(10, classes.int_array), 0u);
  EXPECT_TRUE(hooks.thrown.empty());
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, PinsAndRegistration) {
  StartHeap();
  Address o = heap->allocObject(classes.leaf);
  for (int i = 1; i <= 15; ++i) {
    heap->pinObject(o);
    EXPECT_EQ(PinCount(StatusOf(o)), static_cast<uint32_t>(i));
  }
  EXPECT_TRUE(HeapAllocator::isPinned(o));
  heap->pinObject(o);
  ASSERT_EQ(hooks.thrown.size(), 1u);
  EXPECT_EQ(hooks.thrown[0], (Thrown{JavaThrowable::kRuntimeException, "Object lock count exceeded"}));
  EXPECT_EQ(PinCount(StatusOf(o)), 15u);

  // Image objects and chunk descriptors: nothing happens.
  heap->pinObject(classes.node);
  heap->pinObject(heap->chunkList());
  heap->pinObject(0);
  EXPECT_EQ(StatusOf(classes.node), kStatusImageBits);
  EXPECT_EQ(hooks.thrown.size(), 1u);
  EXPECT_TRUE(HeapAllocator::isImageObject(classes.node));
  EXPECT_TRUE(HeapAllocator::isSharedImageObject(classes.node));

  // Outside a pinned home.
  ChunkAt(heap->chunkList())->pinned_home = 0;
  heap->pinObject(heap->allocObject(classes.leaf));
  EXPECT_EQ(hooks.thrown.back(), (Thrown{JavaThrowable::kRuntimeException, "Strict locking rule broken"}));
  ChunkAt(heap->chunkList())->pinned_home = 1;

  // A second collector of the same class takes the place; another class is refused.
  Collector second(*heap, roots, maps, classes.reference);
  heap->registerCollector(&second);
  EXPECT_EQ(heap->collector(), &second);
  StepLog log;
  LoggingService other(log, "x");
  hooks.thrown.clear();
  heap->registerCollector(&other);
  heap->registerCompactor(&other);
  EXPECT_EQ(hooks.thrown, (std::vector<Thrown>{{JavaThrowable::kRuntimeException, "Collector already registered"},
                                               {JavaThrowable::kRuntimeException, "Compactor already registered"}}));
  EXPECT_EQ(heap->collector(), &second);
  heap->registerCollector(collector.get());
}

TEST_F(AllocatorTest, ShrinkArray) {
  StartHeap();
  Address chars = heap->allocArray(20, classes.char_array);
  EXPECT_EQ(heap->shrinkArray(chars, 10), chars);  // 64 bytes before and after
  EXPECT_EQ(ArrayLength(chars), 10);
  EXPECT_EQ(NextObject(chars), chars + 32 + 32);

  Address long_chars = heap->allocArray(40, classes.char_array);  // 96 bytes
  Address after = NextObject(long_chars);
  uint32_t used = heap->bytesUsed();
  EXPECT_EQ(heap->shrinkArray(long_chars, 4), long_chars);  // 32 bytes
  EXPECT_EQ(ArrayLength(long_chars), 4);
  Address tail = long_chars + 32;
  EXPECT_EQ(TypeRecordOf(tail), ClassTypeRecord(classes.char_array));
  EXPECT_EQ(ArrayLength(tail), 24);
  EXPECT_EQ(NextObject(tail), after);
  EXPECT_EQ(heap->bytesUsed(), used);
  EXPECT_EQ(Verify(), "");
  roots.statics[0] = long_chars;
  collector->collect();
  EXPECT_FALSE(IsLiveObject(tail));
  EXPECT_EQ(Verify(), "");

  // Growing answers a fresh array; null and plain objects pass through.
  Address grown = heap->shrinkArray(roots.statics[0], 100);
  EXPECT_NE(grown, roots.statics[0]);
  EXPECT_EQ(ArrayLength(grown), 100);
  EXPECT_EQ(heap->shrinkArray(0, 3), 0u);
  Address leaf = heap->allocObject(classes.leaf);
  EXPECT_EQ(heap->shrinkArray(leaf, 0), leaf);
}

// The code cache moves a block's array up to a page boundary this way.
TEST_F(AllocatorTest, DropArrayFront) {
  StartHeap();
  for (Address array_class : {classes.byte_array, classes.int_array}) {
    Address before = heap->allocArray(1, classes.int_array);
    Address array = heap->allocArray(100, array_class);  // 416 bytes of ints, 128 of bytes
    heap->pinObject(array);
    Address after = heap->allocArray(1, classes.int_array);
    uint32_t shift = array_class == classes.byte_array ? 0 : 2;
    uint32_t used = heap->bytesUsed();
    StoreWord(array + kArrayElementsOffset + (96u << shift), 0x5A5A5A5A);  // the 97th element on
    Address moved = heap->dropArrayFront(array, 64);
    EXPECT_EQ(moved, array + 64);
    EXPECT_EQ(ArrayLength(moved), static_cast<int32_t>(100 - (64 >> shift)));
    EXPECT_TRUE(HeapAllocator::isPinned(moved));
    EXPECT_EQ(LoadWord(moved + kArrayElementsOffset + ((96u << shift) - 64)), 0x5A5A5A5Au);
    EXPECT_EQ(NextObject(array), moved);  // the dead front
    EXPECT_EQ(NextObject(moved), array + RoundToGranule(kArrayElementsOffset + (100u << shift)));  // the same end
    EXPECT_EQ(heap->bytesUsed(), used);
    EXPECT_EQ(heap->dropArrayFront(moved, 0), moved);
    EXPECT_EQ(Verify(), "");
    roots.statics[0] = moved;
    roots.statics[1] = before;
    roots.statics[2] = after;
    collector->collect();
    EXPECT_FALSE(IsLiveObject(array));
    EXPECT_TRUE(IsLiveObject(moved));
    EXPECT_EQ(Verify(), "");
  }
}

// Pinned arrays cut at the front one after another, as the code cache places its pages: each
// lands right before the last one's dead front, without a collection; a collection then frees
// the dead fronts. (With an unpinned dead front there was no place near a pin: every array
// after the first collected first.)
TEST_F(AllocatorTest, PinnedArraysCutAtTheFrontFollowEachOtherWithoutCollecting) {
  StartHeap();
  std::vector<Address> fronts;
  Address previous_front = 0;
  for (int i = 0; i < 6; ++i) {
    heap->setPinnedMode();
    Address array = heap->allocArray(1000, classes.byte_array);
    ASSERT_NE(array, 0u);
    if (previous_front != 0) EXPECT_EQ(array + RoundToGranule(kArrayElementsOffset + 1000), previous_front);
    Address moved = heap->dropArrayFront(array, 96);
    EXPECT_EQ(PinCount(StatusOf(array)), 1u);
    roots.statics[i] = moved;
    fronts.push_back(array);
    previous_front = array;
  }
  EXPECT_EQ(collector->collectionCount(), 0u);
  EXPECT_EQ(Verify(), "");
  collector->collect();
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(IsLiveObject(fronts[static_cast<size_t>(i)]));
    EXPECT_TRUE(IsLiveObject(roots.statics[i]));
  }
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, MultiDimensionalArrays) {
  StartHeap();
  // new int[3][0]
  Address inner = heap->allocArray(0, classes.int_array);
  Address outer = heap->allocMultiArray(3, inner, classes.int_array_array);
  ASSERT_NE(outer, 0u);
  EXPECT_EQ(ArrayLength(outer), 3);
  EXPECT_EQ(Element(outer, 0), inner);
  for (int i = 1; i < 3; ++i) {
    Address e = Element(outer, i);
    EXPECT_NE(e, inner);
    EXPECT_EQ(TypeRecordOf(e), ClassTypeRecord(classes.int_array));
    EXPECT_EQ(ArrayLength(e), 0);
  }
  EXPECT_NE(Element(outer, 1), Element(outer, 2));

  // new Object[2][3][4]-like shapes: the template's first element is copied recursively.
  Address leaf_template = heap->allocArray(4, classes.int_array);
  Address mid = heap->allocMultiArray(3, leaf_template, classes.int_array_array);
  roots.statics[0] = mid;
  Address top = heap->allocMultiArray(2, roots.statics[0], classes.object_array_array);
  ASSERT_NE(top, 0u);
  Address copy = Element(top, 1);
  EXPECT_NE(copy, roots.statics[0]);
  EXPECT_EQ(ArrayLength(copy), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ArrayLength(Element(copy, i)), 4);
    EXPECT_NE(Element(copy, i), Element(roots.statics[0], i));
  }
  // An element 0 of null stops the recursion.
  Address null_first = heap->allocArray(2, classes.object_array);
  Address shape = heap->copyArrayShape(null_first);
  EXPECT_EQ(Element(shape, 0), 0u);
  EXPECT_EQ(Element(shape, 1), 0u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, FinalizableLinksAndThrowableTraces) {
  StartHeap();
  Address f1 = heap->allocObject(classes.finalizable);
  Address f2 = heap->allocObject(classes.finalizable);
  EXPECT_EQ(heap->finalizableList(), f2);
  EXPECT_EQ(LoadWord(f2 + 20), f1);
  EXPECT_EQ(LoadWord(f1 + 20), 0u);
  Address t = heap->allocObject(classes.throwable);
  EXPECT_EQ(hooks.captured, std::vector<Address>{t});
  EXPECT_EQ(heap->allocObjectOrNull(classes.throwable) != 0, true);
  EXPECT_EQ(hooks.captured.size(), 1u);  // the native variant does no class-flag handling
  EXPECT_EQ(Verify(), "");
}

TEST_F(AllocatorTest, CappedAllocationFailsCleanlyUntilItFits) {
  StartHeap();
  HeapProbe probe(*heap);
  uint32_t base = heap->bytesUsed();
  int failures = 0;
  Address made = 0;
  for (uint32_t cap = base; made == 0; cap += 32) {
    probe.CapAllocation(cap);
    hooks.thrown_objects.clear();
    made = heap->allocMultiArray(3, heap->allocArrayOrNull(2, classes.int_array), classes.int_array_array);
    if (made == 0) {
      ++failures;
      ASSERT_EQ(hooks.thrown_objects, std::vector<Address>{heap->preallocatedOutOfMemory()}) << "cap " << cap;
      ASSERT_EQ(Verify(), "") << "cap " << cap;
    }
  }
  probe.Uncap();
  EXPECT_GT(failures, 2);
  EXPECT_EQ(ArrayLength(made), 3);
}

// MIVO_GC_STRESS: every allocation first collects and compacts, so every reference held
// across an allocation must be in a root (LocalRoot inside the heap) and is read back after.
TEST_F(AllocatorTest, GcStressMovesObjectsAtEveryAllocation) {
  setenv("MIVO_GC_STRESS", "1", 1);
  StartHeap();
  unsetenv("MIVO_GC_STRESS");
  heap->allocArray(50, classes.int_array);  // garbage in front: survivors slide
  for (int i = 0; i < 200; ++i) roots.statics[0] = NewNode(roots.statics[0], static_cast<uint32_t>(i));
  Address inner = heap->allocArray(2, classes.int_array);
  roots.statics[1] = heap->allocMultiArray(4, inner, classes.int_array_array);
  int count = 0;
  for (Address p = roots.statics[0]; p != 0; p = Field(p, 12)) EXPECT_EQ(Field(p, 16), static_cast<uint32_t>(199 - count++));
  EXPECT_EQ(count, 200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ArrayLength(Element(roots.statics[1], i)), 2);
  EXPECT_GT(compactor->runCount(), 200u);
  // The entries C++ uses (Strings from natives, pending throwables, stacks) are stressed too.
  uint32_t runs = compactor->runCount();
  roots.statics[2] = heap->allocArrayOrNull(3, classes.int_array);
  roots.statics[3] = heap->allocObjectOrNull(classes.leaf);
  EXPECT_EQ(compactor->runCount(), runs + 2);
  EXPECT_EQ(ArrayLength(roots.statics[2]), 3);
  EXPECT_EQ(TypeRecordOf(roots.statics[3]), ClassTypeRecord(classes.leaf));
  EXPECT_EQ(Verify(), "");
}

// Compiled code's fast path answers what the full entry would for a plain block, and 0 (with
// nothing collected, thrown or allocated) wherever the full entry has more to do.
TEST_F(AllocatorTest, FastPathServesPlainBlocksAndDefersEverythingElse) {
  StartHeap();
  uint32_t used = heap->bytesUsed();
  Address o = heap->allocObjectFast(classes.big);
  ASSERT_NE(o, 0u);
  EXPECT_EQ(TypeRecordOf(o), ClassTypeRecord(classes.big));
  for (uint32_t offset = 4; offset < 224; offset += 4) ASSERT_EQ(LoadWord(o + offset), 0u) << offset;
  Address a = heap->allocArrayFast(5, classes.long_array);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(ArrayLength(a), 5);
  EXPECT_EQ(TypeRecordOf(a), ClassTypeRecord(classes.long_array));
  EXPECT_EQ(heap->bytesUsed(), used + RoundToGranule(224) + RoundToGranule(16 + 5 * 8));
  EXPECT_NE(heap->allocArrayFast(0, classes.object_array), 0u);

  used = heap->bytesUsed();
  for (Address cls : {classes.finalizable, classes.throwable, classes.abstract_class, classes.iface_i}) {
    EXPECT_EQ(heap->allocObjectFast(cls), 0u);
  }
  EXPECT_EQ(heap->allocArrayFast(-1, classes.int_array), 0u);
  EXPECT_EQ(heap->allocArrayFast(0x7FFFFFFF, classes.byte_array), 0u);
  EXPECT_EQ(heap->allocArrayFast(0x40000000, classes.int_array), 0u);  // past the array size limit
  heap->setPinnedMode();
  EXPECT_EQ(heap->allocObjectFast(classes.leaf), 0u);  // a pinned request takes the full entry
  EXPECT_EQ(heap->mode(), AllocationMode::kPinnedOnce);
  EXPECT_NE(heap->allocObject(classes.leaf), 0u);
  used += 32;
  heap->setCollecting(true);
  EXPECT_EQ(heap->allocObjectFast(classes.leaf), 0u);  // objects born during a collection are marked
  heap->setCollecting(false);
  // Nothing fits: 0 without a collection (the full entry collects, compacts and grows); the
  // unrooted blocks above would have gone with one.
  EXPECT_EQ(heap->allocArrayFast(int32_t(heap->totalMemory()), classes.byte_array), 0u);
  EXPECT_EQ(compactor->runCount(), 0u);
  EXPECT_EQ(heap->bytesUsed(), used);
  EXPECT_TRUE(hooks.thrown.empty());
  EXPECT_TRUE(hooks.thrown_objects.empty());
  EXPECT_TRUE(hooks.captured.empty());
  EXPECT_EQ(Verify(), "");
}

// Allocation and release (by collection) at random; the invariants hold throughout.
TEST_F(AllocatorTest, RandomAllocateAndFreeKeepsTheInvariants) {
  StartHeap();
  std::mt19937 random(12345);
  const int steps = SwitchOn("MIVO_STRESS") ? 1000000 : 100000;
  roots.statics[0] = heap->allocArray(256, classes.object_array);
  Address pinned_home_objects = 0;
  (void)pinned_home_objects;
  for (int step = 0; step < steps; ++step) {
    uint32_t pick = random() % 100;
    Address made;
    if (pick < 40) {
      made = heap->allocObject(pick < 20 ? classes.leaf : classes.pair);
    } else if (pick < 70) {
      made = heap->allocArray(static_cast<int32_t>(random() % 64), classes.byte_array);
    } else if (pick < 85) {
      made = heap->allocArray(static_cast<int32_t>(random() % 300), classes.int_array);
    } else if (pick < 90) {
      heap->setPinnedMode();
      made = heap->allocObject(classes.leaf);
    } else if (pick < 95) {
      made = heap->allocArray(static_cast<int32_t>(random() % 8), classes.object_array);
    } else {
      made = heap->shrinkArray(Element(roots.statics[0], static_cast<int32_t>(random() % 256)), 1);
      if (made != 0 && !IsArrayObject(made)) made = 0;
    }
    if (made != 0) SetElement(roots.statics[0], static_cast<int32_t>(random() % 256), made);
    if (step % 997 == 0) {
      ASSERT_EQ(Verify(), "") << "step " << step;
      HeapCensus census = HeapProbe(*heap).Census();
      ASSERT_EQ(census.live_bytes, heap->bytesUsed());
    }
  }
  EXPECT_TRUE(hooks.thrown_objects.empty());
  EXPECT_GT(collector->collectionCount(), 0u);
  collector->collect();
  EXPECT_EQ(Verify(true), "");
}

}  // namespace
}  // namespace mivo::runtime::testing

#include "runtime/heap/tests/heap_fixture.h"

namespace mivo::runtime::testing {
namespace {

class CollectorTest : public HeapTest {
 protected:
  CollectorTest() : HeapTest(4 * 1024 * 1024) {}
};

TEST_F(CollectorTest, LongChainsAreMarkedWithoutRecursion) {
  StartHeap();
  // 10^5 nodes through fields, and 10^5 nested one-element arrays, each with a cycle back.
  const int n = 100000;
  Address head = 0;
  for (int i = 0; i < n; ++i) {
    roots.statics[0] = head;
    head = NewNode(roots.statics[0], static_cast<uint32_t>(i));
  }
  roots.statics[0] = head;
  Address nested = 0;
  for (int i = 0; i < n / 4; ++i) {
    roots.statics[1] = nested;
    Address a = heap->allocArray(2, classes.object_array);
    SetElement(a, 1, roots.statics[1]);
    nested = a;
  }
  roots.statics[1] = nested;
  SetElement(nested, 0, nested);  // a cycle
  heap->allocArray(1000, classes.int_array);  // garbage
  uint32_t used = heap->bytesUsed();
  collector->collect();
  EXPECT_EQ(heap->bytesUsed(), used - 4032);
  ASSERT_EQ(Verify(true), "");
  int count = 0;
  for (Address p = roots.statics[0]; p != 0; p = Field(p, 12)) {
    EXPECT_EQ(Field(p, 16), static_cast<uint32_t>(n - 1 - count));
    ++count;
  }
  EXPECT_EQ(count, n);
  int depth = 0;
  for (Address a = roots.statics[1]; a != 0; a = Element(a, 1)) {
    ASSERT_EQ(ArrayLength(a), 2);
    ++depth;
  }
  EXPECT_EQ(depth, n / 4);
}

TEST_F(CollectorTest, MarksClassObjectsLockWordsAndEveryReferenceKind) {
  StartHeap();
  // A run-time class object in the heap, a lock-word object, fields and elements.
  Address monitor = heap->allocObject(classes.pair);
  Address holder = heap->allocObject(classes.pair);
  StoreWord(holder + 8, monitor);
  Address elements = heap->allocArray(3, classes.object_array);
  SetElement(elements, 2, heap->allocObject(classes.leaf));
  SetField(holder, 12, elements);
  SetField(holder, 16, holder);  // self reference
  Address dead = heap->allocObject(classes.pair);
  SetField(dead, 12, holder);  // dead objects may point at live ones
  roots.statics[5] = holder;
  collector->collect();
  EXPECT_TRUE(IsLiveObject(monitor));
  EXPECT_TRUE(IsLiveObject(Element(elements, 2)));
  EXPECT_FALSE(IsLiveObject(dead));
  EXPECT_EQ(LockWordOf(holder), monitor);
  EXPECT_EQ(ArrayLength(elements), 3);
  EXPECT_EQ(TypeRecordOf(holder), ClassTypeRecord(classes.pair));
  EXPECT_EQ(Verify(true), "");
}

TEST_F(CollectorTest, WeakReferencesAreClearedAndDeadReferencesLeaveTheList) {
  StartHeap();
  Address weak_only = heap->allocObject(classes.leaf);
  Address ref1 = heap->allocObject(classes.reference);
  SetField(ref1, 12, weak_only);
  collector->registerReference(ref1);
  roots.statics[0] = ref1;
  Address strong = heap->allocObject(classes.leaf);
  roots.statics[1] = strong;
  Address ref2 = heap->allocObject(classes.reference);
  SetField(ref2, 12, strong);
  collector->registerReference(ref2);
  roots.statics[2] = ref2;
  // A Reference that itself dies while its referent lives.
  Address ref3 = heap->allocObject(classes.reference);
  SetField(ref3, 12, strong);
  collector->registerReference(ref3);

  collector->collect();
  EXPECT_EQ(Field(ref1, 12), 0u);
  EXPECT_FALSE(IsLiveObject(weak_only));
  EXPECT_EQ(Field(ref2, 12), strong);
  EXPECT_FALSE(IsLiveObject(ref3));
  EXPECT_EQ(collector->referenceList(), ref2);  // ref1 cleared, ref3 dead: both left the list
  EXPECT_EQ(Field(ref2, 16), 0u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(CollectorTest, FinalizersRunOnceAndWhatTheyAllocateSurvives) {
  StartHeap();
  Address kept = heap->allocObject(classes.finalizable);
  roots.statics[0] = kept;
  Address doomed = heap->allocObject(classes.finalizable);
  Address made_by_finalizer = 0;
  hooks.on_finalize = [&](Address object) {
    EXPECT_TRUE(collector->finalizersRunning());
    // A finalizer that allocates and publishes the result, and asks for a collection.
    made_by_finalizer = heap->allocObject(classes.pair);
    roots.statics[1] = made_by_finalizer;
    heap->runCollector();
    heap->collectIfLow(100);
    EXPECT_EQ(Field(object, 12), 0u);
  };
  collector->collect();
  EXPECT_EQ(hooks.finalized, std::vector<Address>{doomed});
  EXPECT_FALSE(IsLiveObject(doomed));
  ASSERT_NE(made_by_finalizer, 0u);
  EXPECT_TRUE(IsLiveObject(made_by_finalizer));
  EXPECT_EQ(collector->collectionCount(), 1u);  // the nested requests were refused
  EXPECT_EQ(compactor->runCount(), 0u);
  EXPECT_EQ(heap->finalizableList(), kept);
  EXPECT_EQ(Verify(true), "");

  hooks.on_finalize = nullptr;
  collector->collect();
  EXPECT_EQ(hooks.finalized.size(), 1u);
  // At VM stop nothing is marked: every object on the list is finalized.
  heap->runFinalizers();
  EXPECT_EQ(hooks.finalized, (std::vector<Address>{doomed, kept}));
  EXPECT_EQ(heap->finalizableList(), 0u);
}

TEST_F(CollectorTest, DeadNeighboursMergeAndPinsDoNotKeepObjectsAlive) {
  StartHeap(true, false);
  roots.statics[0] = heap->allocObject(classes.leaf);
  Address a = heap->allocObject(classes.pair);
  Address b = heap->allocArray(20, classes.int_array);
  heap->setPinnedMode();
  Address pinned = heap->allocObject(classes.leaf);
  Address c = heap->allocObject(classes.leaf);
  roots.statics[1] = heap->allocObject(classes.leaf);
  ASSERT_EQ(b, a + 32);
  ASSERT_EQ(c, b + 96);
  collector->collect();
  // a, b, c and the free rest of the chunk up to the pinned (dead) object form one block.
  EXPECT_EQ(LoadWord(a), a + 16);
  EXPECT_EQ(LoadWord(a + 12), roots.statics[1] - a);
  EXPECT_EQ(heap->freeList(), a);
  EXPECT_FALSE(IsLiveObject(pinned));
  EXPECT_FALSE(ChunkAt(heap->chunkList())->pinned_home);  // no live pinned object left
  EXPECT_EQ(Verify(true), "");
}

// Synthetic compiled frames: code maps keyed by return addresses, frames laid out as the
// compiled-code convention fixes them.
class FrameTest : public CollectorTest {
 protected:
  static constexpr uint32_t kCode = 0x40100000;
  // One code map: call sites at kCode + 0x10 (registers r4, r6; stack words 0 and 2),
  // kCode + 0x20 (r5), kCode + 0x30 (nothing), kCode + 0x40 (r9: a register no frame saves).
  void SetUpMaps() {
    map_words = {kCode + 0x10, 0, 0x40, 4, 1,
                 InlineEntry(0, 0x1 | 0x4 | (1u << 6) | (1u << 8)), InlineEntry(4, 0x2), InlineEntry(8, 0),
                 InlineEntry(12, 0x20)};
    ASSERT_EQ(maps.Register(map_words.data(), map_words.size()), MapStatus::kOk);
  }
  std::vector<uint32_t> map_words;
};

TEST_F(FrameTest, FramesTransitionRecordsAndNativeStacksAreRoots) {
  StartHeap();
  SetUpMaps();
  Address objs[8];
  for (Address& o : objs) o = heap->allocObject(classes.pair);
  Address garbage = heap->allocObject(classes.pair);
  Address array = heap->allocArray(10, classes.int_array);

  // Stack (grows down): inner frame F1, outer frame F2, then a transition record's frame F3.
  Address stack = arena.Allocate(512, 32);
  uint32_t* context = WordPtr(arena.Allocate(24, 4));
  // Innermost: the context holds r4..r9; the inner frame's call at kCode+0x10 wants r4, r6 and
  // stack words sp+0, sp+8.
  Address sp1 = stack + 0x40;
  StoreWord(sp1 + 0, objs[0]);
  StoreWord(sp1 + 4, garbage);  // not in the map
  StoreWord(sp1 + 8, objs[1]);
  // A frame with memory slots saves all six registers: r4 at F1 - 36 up to r9 at F1 - 16.
  Address f1 = sp1 + 12 + 24 + 12;
  context[0] = objs[2];        // r4
  context[2] = objs[3];        // r6
  context[1] = garbage;        // r5: the inner map does not name it
  // F1 saved the caller's r4-r6; the outer call site names r5 only.
  StoreWord(f1 - 36, garbage);   // caller's r4
  StoreWord(f1 - 32, objs[4]);   // caller's r5
  StoreWord(f1 - 28, garbage);   // caller's r6
  StoreWord(f1 - 4, kCode + 0x24);  // return into F2 at the r5 call site (between entries)
  Address f2 = f1 + 32;             // F2 saves five registers; its sp at the call is F1
  StoreWord(f1 - 12, f2);
  StoreWord(f2 - 16, garbage);
  StoreWord(f2 - 4, kCode + 0x30);
  StoreWord(f2 - 12, 0);  // end of compiled frames

  // A transition record below: F3 frame, native reference stack with a slot and a derived pointer.
  uint32_t* record = WordPtr(arena.Allocate(4 * (9 + 5), 4));
  Address f3 = stack + 0x100;
  Address sp3 = f3 - 12 - 24;  // saves all six
  record[0] = objs[5];         // r4 at the native call: the map of kCode+0x10 names r4 and r6
  record[kTransitionFp] = f3;
  record[kTransitionSp] = sp3 - 12;  // room for stack words 0..2
  record[kTransitionReturnAddress] = kCode + 0x10;
  record[2] = objs[6];
  StoreWord(sp3 - 12, 0);
  StoreWord(sp3 - 12 + 8, 0);
  StoreWord(f3 - 12, 0);
  uint32_t* native_slot = WordPtr(arena.Allocate(4, 4));
  *native_slot = objs[7];
  uint32_t* derived = WordPtr(arena.Allocate(8, 4));
  derived[0] = array + 20;
  derived[1] = array;
  uint32_t* refs = record + 9;
  refs[0] = AddressOf(native_slot);
  refs[1] = kDerivedPointerEntry;
  refs[2] = AddressOf(&derived[0]);
  refs[3] = array;
  TransitionRecordView view{record, refs, refs + 4};

  ThreadStack thread;
  thread.saved_registers = context;
  thread.fp = f1;
  thread.return_address = kCode + 0x10;
  thread.sp = sp1;
  thread.records = &view;
  thread.record_count = 1;
  roots.threads.push_back(thread);

  collector->collect();
  for (Address o : objs) EXPECT_TRUE(IsLiveObject(o)) << std::hex << o;
  EXPECT_TRUE(IsLiveObject(array));
  EXPECT_FALSE(IsLiveObject(garbage));
  EXPECT_EQ(Verify(), "");
}

TEST_F(FrameTest, AMapNamingAnUnsavedRegisterIsFatal) {
  StartHeap();
  SetUpMaps();
  Address stack = arena.Allocate(256, 32);
  uint32_t* context = WordPtr(arena.Allocate(24, 4));
  Address sp = stack + 0x40;
  Address fp = sp + 12 + 8;  // saves two registers; the call site at kCode+0x40 names r9
  StoreWord(fp - 12, 0);
  ThreadStack thread;
  thread.saved_registers = context;
  thread.fp = fp;
  thread.return_address = kCode + 0x40;
  thread.sp = sp;
  roots.threads.push_back(thread);
  try {
    collector->collect();
    FAIL() << "no fatal error";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "MarkStack");
  }
  // A return address no map covers is fatal too.
  heap->setCollecting(false);
  roots.threads[0].return_address = kCode + 0x1000;
  EXPECT_THROW(collector->collect(), FatalError);
}

TEST_F(FrameTest, NativeReferenceSurvivesTheCollectionItsAllocationTriggers) {
  HeapTest::host = std::make_unique<TestHostMemory>(64 * 1024);
  StartHeap();
  uint32_t* slot = WordPtr(arena.Allocate(4, 4));
  *slot = heap->allocObject(classes.pair);
  SetField(*slot, 12, heap->allocObject(classes.leaf));
  uint32_t* record = WordPtr(arena.Allocate(4 * 10, 4));
  std::fill(record, record + 10, 0);
  record[9] = AddressOf(slot);
  TransitionRecordView view{record, record + 9, record + 10};
  ThreadStack thread;
  thread.records = &view;
  thread.record_count = 1;
  roots.threads.push_back(thread);
  while (collector->collectionCount() == 0) ASSERT_NE(heap->allocArray(100, classes.int_array), 0u);
  EXPECT_TRUE(IsLiveObject(*slot));
  EXPECT_TRUE(IsLiveObject(Field(*slot, 12)));
  EXPECT_EQ(Verify(), "");
}

}  // namespace
}  // namespace mivo::runtime::testing

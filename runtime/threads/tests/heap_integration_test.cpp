// The thread roots with the real heap: native reference stack entries and the run-time's statics
// are found by the collector and rewritten by the compactor.
#include <gtest/gtest.h>

#include "runtime/heap/tests/heap_fixture.h"
#include "runtime/threads/heap_roots.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::threads {
namespace {

using runtime::testing::HeapTest;

runtime::HeapAllocator* g_real_heap = nullptr;

uint32_t NewObjectOnHeap(uint32_t type_record, bool pinned) {
  if (pinned) g_real_heap->setPinnedMode();
  return g_real_heap->allocObjectOrNull(Word(type_record));
}
uint32_t NewArrayOnHeap(uint32_t type_record, int32_t length, bool pinned) {
  if (pinned) g_real_heap->setPinnedMode();
  return g_real_heap->allocArrayOrNull(length, Word(type_record));
}

class ThreadRootsHeapTest : public HeapTest {
 protected:
  void SetUp() override {
    StartHeap(false, false);
    collector_ = std::make_unique<runtime::Collector>(*heap, roots_, maps, classes.reference);
    heap->registerCollector(collector_.get());
    compactor_ = std::make_unique<runtime::Compactor>(*heap, roots_, maps, classes.int_array);
    ASSERT_TRUE(compactor_->created());
    heap->registerCompactor(compactor_.get());
    g_real_heap = heap.get();
    ResetForNewLife();
    mivo_tf_base = 0;
    g_heap.new_object = NewObjectOnHeap;
    g_heap.new_array = NewArrayOnHeap;
    g_types = CoreTypes{};
    g_types.byte_array = runtime::ClassTypeRecord(classes.byte_array);
    g_types.transition_frame_stack =
        runtime::ClassTypeRecord(builder.Make({"TransitionFrameStack", classes.object, 0, 32, {28}}));
    InitTransitionFrames();
  }
  void TearDown() override { mivo_tf_base = 0; }

  ThreadHeapRoots roots_{nullptr, nullptr};
  std::unique_ptr<runtime::Collector> collector_;
  std::unique_ptr<runtime::Compactor> compactor_;
};

TEST_F(ThreadRootsHeapTest, NativeReferencesSurviveCollectionAndCompaction) {
  uint32_t garbage = NewNode(0, 1);
  uint32_t kept = NewNode(0, 0x1234);
  uint32_t array = NewArray(classes.byte_array, 40);
  ASSERT_NE(garbage, 0u);
  NativeRefs refs;
  refs.Push(&kept);
  refs.Push(&array);
  uint32_t kept_before = kept;
  heap->collectIfLow(100);  // collect, then compact
  EXPECT_LT(kept, kept_before);  // slid down over the dead node
  EXPECT_EQ(Field(kept, 16), 0x1234u);
  EXPECT_EQ(runtime::ArrayLength(array), 40);
  EXPECT_EQ(Verify(), "");
  // The transition-frame region is pinned and stays where the statics say.
  EXPECT_EQ(At<TransitionFrameStack>(TransitionStackObject())->base, mivo_tf_base);
}

}  // namespace
}  // namespace mivo::threads

// The run-time's thread layer over the real heap: collector and compactor registered with the
// thread roots, allocation through g_heap, a fresh transition-frame region. Tests of the layers
// above (threads, native services) derive from it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "runtime/heap/tests/heap_fixture.h"
#include "runtime/threads/heap_roots.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::threads::testing {

// Puts a real collected heap under the run-time's allocation hooks for tests. The hooks are plain
// function pointers without a context argument, so they find the heap through a static pointer
// that SetUp fills before it installs them. SetUp first builds the collector and compactor over
// one set of thread roots, then resets the thread layer, sets the hooks and type records, and
// finally creates the transition frames, which need both.
inline runtime::HeapAllocator*& RealHeap() {
  static runtime::HeapAllocator* heap = nullptr;
  return heap;
}

// The allocator takes the class object, which is the word the type record points at. Pinned mode
// is set directly before the allocation it is meant for.
inline uint32_t NewObjectOnRealHeap(uint32_t type_record, bool pinned) {
  if (pinned) RealHeap()->setPinnedMode();
  return RealHeap()->allocObjectOrNull(Word(type_record));
}
inline uint32_t NewArrayOnRealHeap(uint32_t type_record, int32_t length, bool pinned) {
  if (pinned) RealHeap()->setPinnedMode();
  return RealHeap()->allocArrayOrNull(length, Word(type_record));
}

class RealHeapTest : public runtime::testing::HeapTest {
 protected:
  void SetUp() override {
    StartHeap(false, false);
    collector_ = std::make_unique<runtime::Collector>(*heap, roots_, maps, classes.reference);
    heap->registerCollector(collector_.get());
    compactor_ = std::make_unique<runtime::Compactor>(*heap, roots_, maps, classes.int_array);
    ASSERT_TRUE(compactor_->created());
    heap->registerCompactor(compactor_.get());
    RealHeap() = heap.get();
    ResetForNewLife();
    // Drops the region address left from the previous test's heap.
    mivo_tf_base = 0;
    g_heap.new_object = NewObjectOnRealHeap;
    g_heap.new_array = NewArrayOnRealHeap;
    g_types = CoreTypes{};
    g_types.byte_array = runtime::ClassTypeRecord(classes.byte_array);
    g_types.transition_frame_stack =
        runtime::ClassTypeRecord(builder.Make({"TransitionFrameStack", classes.object, 0, 32, {28}, {}}));
    InitTransitionFrames();
  }
  void TearDown() override { mivo_tf_base = 0; }

  ThreadHeapRoots roots_{nullptr, nullptr};
  std::unique_ptr<runtime::Collector> collector_;
  std::unique_ptr<runtime::Compactor> compactor_;
};

}  // namespace mivo::threads::testing

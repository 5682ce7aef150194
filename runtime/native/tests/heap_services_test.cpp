// Collection on request and heap chunks from native memory, over a real allocator whose
// collector and compactor only count their runs.
#include <gtest/gtest.h>

#include "runtime/heap/heap.h"
#include "runtime/native/services.h"
#include "runtime/threads/tests/test_vm.h"

namespace mivo::testvm {
namespace {

using namespace mivo::native;

struct CountingService : runtime::HeapService {
  void Run() override { ++runs; }
  int runs = 0;
};

struct ReturnedAreas : runtime::HostHeapMemory {
  bool GetHeapArea(uint32_t, runtime::Address* base, uint32_t* size) override {
    *base = 0;
    *size = 0;
    return false;
  }
  void PassThrough(runtime::Address base) override { returned.push_back(base); }
  std::vector<runtime::Address> returned;
};

constexpr uint32_t kAreaSize = 4096;
alignas(32) uint8_t g_areas[3][kAreaSize];
uint32_t Area(int i) { return threads::Addr(&g_areas[i][0]); }

class HeapServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testvm::Start();
    sentinel_ = FreeBlock{0, 0, 0, kFreeListSentinelSize};
    runtime::HeapConfig config;
    config.sentinel = threads::Addr(&sentinel_);
    config.host = &host_;
    heap_ = std::make_unique<runtime::HeapAllocator>(config);
    heap_->registerCollector(&collector_);
    heap_->registerCompactor(&compactor_);
    g_heap_allocator = heap_.get();
  }
  void TearDown() override { g_heap_allocator = nullptr; }

  alignas(16) FreeBlock sentinel_;
  ReturnedAreas host_;
  CountingService collector_, compactor_;
  std::unique_ptr<runtime::HeapAllocator> heap_;
};

TEST_F(HeapServicesTest, GarbageCollectRunsWhatItsLevelAsksAndNothingDuringACollection) {
  ASSERT_EQ(Mivo_AddHeapChunk(Area(0), kAreaSize, 1), 1);
  struct Case {
    int32_t level;
    int collections;
    int compactions;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 1, 1}, Case{3, 0, 0}, Case{-1, 0, 0}}) {
    collector_.runs = compactor_.runs = 0;
    Mivo_GarbageCollect(c.level);
    EXPECT_EQ(collector_.runs, c.collections) << c.level;
    EXPECT_EQ(compactor_.runs, c.compactions) << c.level;
  }
  // Level 2 gave the empty chunk back to the host.
  EXPECT_EQ(heap_->chunkList(), 0u);
  EXPECT_EQ(host_.returned, std::vector<runtime::Address>{Area(0)});

  collector_.runs = 0;
  heap_->setCollecting(true);  // e.g. a finalizer asks for a collection
  Mivo_GarbageCollect(1);
  heap_->setCollecting(false);
  EXPECT_EQ(collector_.runs, 0);
}

TEST_F(HeapServicesTest, HeapChunksAreAddedReleasedAndReplacedByTheirBase) {
  ASSERT_EQ(Mivo_AddHeapChunk(Area(0), kAreaSize, 0), 1);
  runtime::Address chunk = heap_->findChunkByBase(Area(0));
  ASSERT_NE(chunk, 0u);
  EXPECT_EQ(runtime::ChunkAt(chunk)->pinnable, 1);  // flag 0: pinnable
  EXPECT_EQ(Mivo_AddHeapChunk(Area(1), 16, 0), 0);   // too small to hold a block
  EXPECT_EQ(Mivo_ReplaceHeapChunk(Area(2), Area(1), kAreaSize, 1), 0);  // no chunk has that base
  EXPECT_EQ(Mivo_ReplaceHeapChunk(Area(0), Area(1), kAreaSize, 1), 1);
  EXPECT_EQ(heap_->findChunkByBase(Area(0)), 0u);
  ASSERT_NE(heap_->findChunkByBase(Area(1)), 0u);
  EXPECT_EQ(runtime::ChunkAt(heap_->findChunkByBase(Area(1)))->pinnable, 0);
  EXPECT_EQ(Mivo_ReleaseHeapChunk(Area(1)), 1);
  EXPECT_EQ(Mivo_ReleaseHeapChunk(Area(1)), 0);
  EXPECT_EQ(heap_->totalMemory(), 0u);

  g_heap_allocator = nullptr;  // before VM start: nothing to act on
  EXPECT_EQ(Mivo_AddHeapChunk(Area(0), kAreaSize, 0), 0);
  Mivo_GarbageCollect(1);
}

}  // namespace
}  // namespace mivo::testvm

// The code cache: the 512-block limit, pages reused after a release, blocks of other sizes,
// copies confined to the owner's pages, and a stored image loaded twice into the same pages.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "compiler/codecache/code_cache.h"
#include "compiler/storedimage/tests/sample_image.h"

namespace mivo::compiler {
namespace {

class FakeBlockMemory : public CodeBlockMemory {
 public:
  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override {
    if (fail || allocations == fail_at) return false;
    ++allocations;
    *array = next_;
    *data = next_ + 16;
    memory_[*data].assign(size, 0);
    next_ += (size + 16 + 31) & ~31u;
    return true;
  }
  uint8_t* Bytes(uint32_t data, uint32_t size) override {
    auto it = memory_.upper_bound(data);
    EXPECT_NE(it, memory_.begin());
    --it;
    EXPECT_LE(data - it->first + uint64_t{size}, it->second.size()) << "outside its array";
    return it->second.data() + (data - it->first);
  }
  uint32_t Word(uint32_t data) {
    uint32_t v;
    std::memcpy(&v, Bytes(data, 4), 4);
    return v;
  }
  int allocations = 0;
  bool fail = false;
  int fail_at = -1;  // the heap fails once this many arrays were given

 private:
  std::map<uint32_t, std::vector<uint8_t>> memory_;
  uint32_t next_ = 0x3E000000;
};

constexpr uint32_t kPage = CodeCacheTable::kPageBytes;

TEST(CodeCacheTest, AtMost512BlocksAndNothingTakenBeyond) {
  FakeBlockMemory memory;
  CodeCacheTable table(&memory);
  CodeCache a(&table), b(&table);
  EXPECT_EQ(a.id(), 1u);
  EXPECT_EQ(b.id(), 2u);
  std::vector<uint32_t> addresses(512);
  ASSERT_EQ(a.AllocateBlocks(510, addresses.data(), 64), CodeCacheResult::kOk);
  EXPECT_EQ(table.blocks().size(), 512u);  // 32 doubled until it covers 510
  int before = memory.allocations;
  EXPECT_EQ(b.AllocateBlocks(3, addresses.data(), kPage), CodeCacheResult::kLimit);
  EXPECT_EQ(memory.allocations, before);
  EXPECT_EQ(table.in_use(), 510u);
  EXPECT_EQ(b.AllocateBlocks(2, addresses.data(), kPage), CodeCacheResult::kOk);
  EXPECT_EQ(b.AllocateBytes(100), 0xFFFFFFFFu);
  b.Release();
  EXPECT_EQ(table.in_use(), 510u);
  memory.fail = true;
  EXPECT_EQ(b.AllocateBytes(100), 0u);  // the heap's failure, not the limit
}

// A stored image's pages come all or none: when the heap runs out halfway, the pages given
// so far are free again (a leaked page would count against the limit for the VM's life).
TEST(CodeCacheTest, PagesTheHeapCannotCompleteAreGivenBack) {
  FakeBlockMemory memory;
  CodeCacheTable table(&memory);
  CodeCache loader(&table);
  uint32_t pages[5];
  memory.fail_at = 3;
  EXPECT_FALSE(loader.AllocatePages(5, pages));
  EXPECT_EQ(table.in_use(), 0u);
  EXPECT_TRUE(loader.Blocks().empty());
  memory.fail_at = -1;
  CodeCache next(&table);
  ASSERT_TRUE(next.AllocatePages(5, pages));
  EXPECT_EQ(memory.allocations, 5);  // the three arrays of the failed request serve again
  EXPECT_EQ(table.in_use(), 5u);
}

TEST(CodeCacheTest, ReleasedPagesGatherLowAndServeTheNextOwner) {
  FakeBlockMemory memory;
  CodeCacheTable table(&memory);
  CodeCache x(&table), a(&table);
  uint32_t small = x.AllocateBytes(100);  // slot 0
  uint32_t pages[4];
  ASSERT_EQ(a.AllocateBlocks(4, pages, kPage), CodeCacheResult::kOk);  // slots 1-4
  uint32_t large = a.AllocateBytes(20000);                             // slot 5
  EXPECT_NE(a.PageArray(large), 0u);
  x.Release();
  a.Release();
  EXPECT_EQ(table.in_use(), 0u);
  EXPECT_EQ(a.PageArray(small), 0u);
  EXPECT_EQ(a.PageArray(large), 0u);  // dropped
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(table.blocks()[slot].data, pages[slot]) << slot;
    EXPECT_EQ(table.blocks()[slot].owner, 0u);
  }
  EXPECT_EQ(table.blocks()[4].array, 0u);
  EXPECT_EQ(table.blocks()[5].array, 0u);

  // A block of another size leaves the free pages in place for the next page request.
  int before = memory.allocations;
  CodeCache c(&table), d(&table);
  uint32_t other = c.AllocateBytes(20000);
  EXPECT_EQ(table.blocks()[4].data, other);
  uint32_t again[4];
  ASSERT_EQ(d.AllocateBlocks(4, again, kPage), CodeCacheResult::kOk);
  EXPECT_EQ(std::vector<uint32_t>(again, again + 4), std::vector<uint32_t>(pages, pages + 4));
  EXPECT_EQ(memory.allocations, before + 1);  // only the 20000-byte block was new
}

TEST(CodeCacheTest, CopiesStayInsideTheOwnersPages) {
  FakeBlockMemory memory;
  CodeCacheTable table(&memory);
  CodeCache a(&table), b(&table);
  uint32_t page = 0, other = 0;
  ASSERT_EQ(a.AllocateBlocks(1, &page, kPage), CodeCacheResult::kOk);
  ASSERT_EQ(b.AllocateBlocks(1, &other, kPage), CodeCacheResult::kOk);
  uint32_t large = a.AllocateBytes(20000);
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(a.CopyIn(page + 100, bytes, 8));
  EXPECT_EQ(memory.Word(page + 104), 0x08070605u);
  EXPECT_TRUE(a.CopyIn(page + kPage - 8, bytes, 8));
  EXPECT_FALSE(a.CopyIn(page + kPage - 4, bytes, 8));  // would run past the page
  EXPECT_FALSE(a.CopyIn(other, bytes, 8));              // a page, but another owner's
  EXPECT_FALSE(a.CopyIn(large, bytes, 8));              // not an 8 KB page
}

TEST(CodeCacheTest, StoredImageLoadedTwiceReusesItsPages) {
  const stored::testing::SampleImage sample = stored::testing::SampleImage::Make(13, 40);
  FakeBlockMemory memory;
  CodeCacheTable table(&memory);
  std::vector<uint32_t> first;
  for (int life = 0; life < 2; ++life) {
    CodeCache owner(&table);
    stored::testing::FakeUnitBuilder unit;
    stored::StoredImageLoader loader(stored::testing::kImage, &owner, &unit);
    stored::MemoryInput in(sample.file);
    stored::LoadStatus s = loader.Load(in, 0);
    ASSERT_TRUE(s.ok()) << s.text();
    for (const auto& site : sample.sites) {
      if (site.kind == stored::testing::SampleImage::Kind::kPlain) {
        ASSERT_EQ(memory.Word(loader.Translate(site.position)), site.target);
      }
    }
    if (life == 0) {
      first = loader.page_table();
      EXPECT_EQ(memory.allocations, static_cast<int>(sample.pages));
    } else {
      EXPECT_EQ(loader.page_table(), first);
      EXPECT_EQ(memory.allocations, static_cast<int>(sample.pages));  // no new arrays
    }
    owner.Release();
  }
}

}  // namespace
}  // namespace mivo::compiler

// Stored code images: a writer -> loader round trip, the header refusals, chains patched across
// pages, and images whose lengths, links or indices lie outside their page or table.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/storedimage/tests/sample_image.h"

namespace mivo::compiler::stored {
namespace {

using testing::FakeCodeCache;
using testing::FakeUnitBuilder;
using testing::HandImage;
using testing::SampleImage;

struct Loaded {
  FakeCodeCache cache;
  FakeUnitBuilder unit;
  StoredImageLoader loader{testing::kImage, &cache, &unit};
  LoadStatus Load(const std::vector<uint8_t>& file, uint32_t expected = 0) {
    MemoryInput in(file);
    return loader.Load(in, expected);
  }
};

// Consecutive pieces of one method share its name; the names survive the tail's encoding.
TEST(StoredImageTest, CodeNamesShareConsecutiveNamesAndRoundTrip) {
  UnitTail tail;
  tail.code_names.Add(0x40000000, 0x40000040, "p.A.run");
  tail.code_names.Add(0x40002000, 0x40002010, "p.A.run");  // a second piece of p.A.run
  tail.code_names.Add(0x40000040, 0x40000040, "p.A.none");   // empty: no range, no name
  tail.code_names.Add(0x40000040, 0x40000080, "p.B.<init>");
  tail.code_names.Add(0x40000080, 0x40000090, "p.A.run");    // not consecutive: named again
  std::vector<uint8_t> bytes;
  tail.Encode(bytes);
  UnitTail back;
  ByteCursor in(bytes.data(), bytes.size());
  ASSERT_TRUE(back.Decode(in));
  for (const CodeNames* names : {&tail.code_names, &back.code_names}) {
    ASSERT_EQ(names->name_count(), 3u);
    EXPECT_EQ(names->Name(0), "p.A.run");
    EXPECT_EQ(names->Name(1), "p.B.<init>");
    EXPECT_EQ(names->Name(2), "p.A.run");
    std::vector<uint32_t> of_range;
    for (const CodeNames::Range& r : names->ranges) of_range.push_back(r.name);
    EXPECT_EQ(of_range, (std::vector<uint32_t>{0, 0, 1, 2}));
  }
}

TEST(StoredImageTest, RoundTripReproducesPagesRelocationsAndTail) {
  SampleImage sample = SampleImage::Make(7, 160);
  ASSERT_GE(sample.pages, 12u);  // several batches
  Loaded l;
  LoadStatus s = l.Load(sample.file);
  ASSERT_TRUE(s.ok()) << s.text();
  EXPECT_TRUE(l.unit.activated);
  ASSERT_EQ(l.loader.page_table().size(), sample.pages);
  size_t wrong = 0;
  for (const SampleImage::Site& site : sample.sites) {
    uint32_t got = l.cache.Word(l.loader.Translate(site.position));
    uint32_t want = sample.Expected(site, l.loader);
    if (got != want && ++wrong <= 5) {
      ADD_FAILURE() << "site 0x" << std::hex << site.position << " kind " << static_cast<int>(site.kind) << ": 0x"
                    << got << " != 0x" << want;
    }
  }
  EXPECT_EQ(wrong, 0u);
  // The tail comes back as written, its virtual addresses translated by the builder.
  EXPECT_EQ(l.unit.tail.lock_slot_count, 77u);
  EXPECT_EQ(l.unit.tail.string_table, sample.tail.string_table);
  EXPECT_EQ(l.unit.tail.class_array, sample.tail.class_array);
  ASSERT_EQ(l.unit.tail.characters.size(), 1u);
  EXPECT_EQ(l.unit.tail.characters[0].bytes, sample.tail.characters[0].bytes);
  EXPECT_EQ(l.unit.maps, (std::vector<uint32_t>{l.loader.Translate(sample.tail.code_maps[0]),
                                                l.loader.Translate(sample.tail.code_maps[1])}));
  EXPECT_EQ(l.cache.releases, 0);
}

TEST(StoredImageTest, WriterToAFileAndBack) {
  SampleImage sample = SampleImage::Make(3, 30);
  std::string path = ::testing::TempDir() + "stored_image_test.obj";
  {
    auto out = FileOutput::Create(path);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write(sample.file.data(), sample.file.size()));
    ASSERT_TRUE(out->Close());
  }
  auto in = FileInput::Open(path);
  ASSERT_NE(in, nullptr);
  Loaded l;
  LoadStatus s = l.loader.Load(*in, 0);
  EXPECT_TRUE(s.ok()) << s.text();
  std::remove(path.c_str());
}

TEST(StoredImageTest, HeaderRefusalsComeBeforeAnyPageIsTaken) {
  const std::vector<uint8_t> good = SampleImage::Make(5, 4).file;
  struct Case {
    const char* what;
    int word;
    uint32_t value;
    uint32_t expected;
    LoadFailure failure;
  } cases[] = {
      {"magic", 0, 0xCAFEBABE, 0, LoadFailure::kBadMagic},
      {"identity word", 1, testing::kImage.identity + 1, 0, LoadFailure::kOtherRuntimeImage},
      {"parameter block", 2, 0x00C00800, 0, LoadFailure::kOtherRuntimeImage},
      {"header value 1", 3, 1, 0, LoadFailure::kHeaderValue},
      {"expected value 5", 3, 0, 5, LoadFailure::kHeaderValue},
      {"tail beyond the file", 6, 0x7FFFFFFF, 0, LoadFailure::kTruncated},
      {"tail inside the header", 6, 12, 0, LoadFailure::kMalformed},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    SetBigEndian(file.data() + 4 * c.word, c.value);
    Loaded l;
    LoadStatus s = l.Load(file, c.expected);
    EXPECT_EQ(s.failure(), c.failure) << c.what;
    EXPECT_EQ(s.format_reason(), c.failure <= LoadFailure::kHeaderValue ? static_cast<int>(c.failure) : 0) << c.what;
    EXPECT_EQ(l.cache.allocations, 0) << c.what;
    EXPECT_FALSE(l.unit.activated) << c.what;
  }
  // The unchecked words 16 and 20 may hold anything.
  std::vector<uint8_t> file = good;
  SetBigEndian(file.data() + 16, 0);
  SetBigEndian(file.data() + 20, 0);
  Loaded l;
  EXPECT_TRUE(l.Load(file).ok());
}

TEST(StoredImageTest, TruncatedFilesAndFullCodeCacheFailCleanly) {
  const std::vector<uint8_t> good = SampleImage::Make(9, 40).file;
  uint32_t tail_offset = GetBigEndian(good.data() + kTailOffsetPosition);
  // Cut inside the header, inside the body (the tail moved up to the new end), inside the tail.
  for (size_t keep : {size_t{20}, size_t{kHeaderBytes + 10}, size_t{tail_offset / 2}, good.size() - 3}) {
    std::vector<uint8_t> file(good.begin(), good.begin() + keep);
    if (keep > kHeaderBytes && keep < tail_offset) {
      file.insert(file.end(), good.begin() + tail_offset, good.end());
      SetBigEndian(file.data() + kTailOffsetPosition, static_cast<uint32_t>(keep));
    }
    Loaded l;
    LoadStatus s = l.Load(file);
    EXPECT_FALSE(s.ok()) << keep;
    EXPECT_TRUE(s.failure() == LoadFailure::kTruncated || s.failure() == LoadFailure::kCorruptBody) << keep;
    EXPECT_FALSE(l.unit.activated);
    EXPECT_EQ(l.cache.pages.size(), 0u) << "pages given back";
  }
  // A file claiming a gigabyte of tail is refused before the loader reserves memory for it.
  struct HugeInput : ImageInput {
    explicit HugeInput(const std::vector<uint8_t>& f) : file(f) {}
    uint64_t Size() const override { return uint64_t{1} << 30; }
    bool ReadAt(uint64_t offset, uint8_t* bytes, size_t n) override {
      if (offset + n > kHeaderBytes) return false;
      std::memcpy(bytes, file.data() + offset, n);
      return true;
    }
    const std::vector<uint8_t>& file;
  } huge(good);
  Loaded big;
  EXPECT_EQ(big.loader.Load(huge, 0).failure(), LoadFailure::kMalformed);
  Loaded full;
  full.cache.limit = 3;
  EXPECT_EQ(full.Load(good).failure(), LoadFailure::kOutOfCodeSpace);
  EXPECT_FALSE(full.unit.activated);
}

// A hand-made image of four pages with one chain per table.
HandImage FourPages() {
  HandImage img;
  img.page_count = 4;
  img.patch_values = {0x40000000 + 8192 + 0x10};  // patch index 1
  img.unit.first_byte_area_size = 0x400;
  img.unit.reference_area_size = 0x400;
  img.batches.resize(1);
  auto& b = img.batches[0];
  b.pages.assign(4, std::vector<uint8_t>(64, 0));
  b.pages[3].resize(8192, 0);
  // Table 1, block 3: a target link with payload 0x40 at page 0 offset 8 that continues at
  // page 3 offset 8188, the last word of the page.
  uint32_t from = 0x40000008, next = 0x40000000 + 3 * 8192 + 8188;
  HandImage::PutLittle(b.pages[0], 8, (next - from) << 15 | 0x40);
  HandImage::PutLittle(b.pages[3], 8188, 0x44);
  b.tables[0].push_back({3, from});
  // Table 2: a branch (BL, always) to patch index 1 at page 1 offset 4.
  HandImage::PutLittle(b.pages[1], 4, (14u * 2 + 1) << 10 | 0x200 | 1);
  b.tables[1].push_back({0, 0x40000000 + 8192 + 4});
  // Table 3: an absolute address at page 2 offset 0.
  HandImage::PutLittle(b.pages[2], 0, 0x10);
  b.tables[2].push_back({0x3EF00000, 0x40000000 + 2 * 8192});
  // Table 4: a data link with payload 12 under a kind-1 record with offset 100.
  HandImage::PutLittle(b.pages[2], 12, 12);
  b.tables[3].push_back({1u << 22 | 100, 0x40000000 + 2 * 8192 + 12});
  return img;
}

TEST(StoredImageTest, ChainsArePatchedPageByPage) {
  Loaded l;
  LoadStatus s = l.Load(FourPages().Bytes());
  ASSERT_TRUE(s.ok()) << s.text();
  auto real = [&](uint32_t v) { return l.loader.Translate(v); };
  EXPECT_EQ(l.cache.Word(real(0x40000008)), real(0x40000640));
  EXPECT_EQ(l.cache.Word(real(0x40000000 + 3 * 8192 + 8188)), real(0x40000644));
  uint32_t bl = 0;
  ASSERT_TRUE(CodeImageWriter::EncodeBranch(real(0x40002004), real(0x40002010), 29, &bl).ok());
  EXPECT_EQ(l.cache.Word(real(0x40002004)), bl);
  EXPECT_EQ(l.cache.Word(real(0x40004000)), 0x3EF00010u);
  EXPECT_EQ(l.cache.Word(real(0x4000400C)), FakeUnitBuilder::kAreas.first_bytes + 112);
  // Bytes after a page's stored length are zero, not what the page held before.
  EXPECT_EQ(l.cache.Word(real(0x40000000 + 64)), 0u);
}

TEST(StoredImageTest, MalformedImagesAreRefusedWithoutWritingOutside) {
  struct Case {
    const char* what;
    void (*spoil)(HandImage&);
  } cases[] = {
      {"page length above 8192", [](HandImage& i) { i.batches[0].pages[3].resize(8193); }},
      {"link beyond the page length", [](HandImage& i) { i.batches[0].tables[2][0].head = 0x40004000 + 64; }},
      {"link not on a word", [](HandImage& i) { i.batches[0].tables[2][0].head = 0x40004002; }},
      {"last word cut by the length", [](HandImage& i) { i.batches[0].pages[3].resize(8190); }},
      {"code block outside the table", [](HandImage& i) { i.batches[0].tables[0][0].value = 4 * 16; }},
      {"patch index outside the table",
       [](HandImage& i) { HandImage::PutLittle(i.batches[0].pages[1], 4, 0x200 | 2); }},
      {"patch group outside the table", [](HandImage& i) { i.batches[0].tables[1][0].value = 1; }},
      {"same key twice", [](HandImage& i) { i.batches[0].tables[0].push_back({3, 0x40000010}); }},
      {"unknown data area", [](HandImage& i) { i.batches[0].tables[3][0].value = 1u << 24; }},
      {"data link beyond its area", [](HandImage& i) { i.batches[0].tables[3][0].value = 1u << 22 | 0x3FC; }},
      {"chain running backwards",
       [](HandImage& i) { HandImage::PutLittle(i.batches[0].pages[2], 0, static_cast<uint32_t>(-4) << 15); }},
      {"chain beyond the batch", [](HandImage& i) {
         i.page_count = 5;
         i.batches.push_back({});
         i.batches[1].pages.push_back({});
         HandImage::PutLittle(i.batches[0].pages[3], 8188, 0x44 | 8u << 15);  // into page 4
       }},
      {"head in an earlier page", [](HandImage& i) { i.batches[0].tables[2][0].head = 0x40000000 - 8192; }},
      {"more pages than the image", [](HandImage& i) { i.page_count = 3; }},
      {"junk after the tables", [](HandImage& i) { i.batches[0].extra_relocation_bytes = {0, 0, 0, 0}; }},
      {"patch value outside the pages", [](HandImage& i) { i.patch_values[0] = 0x40000000 + 4 * 8192; }},
      {"class array outside the pages", [](HandImage& i) { i.unit.class_array = 0x55000000; }},
      {"character record without index", [](HandImage& i) { i.unit.characters.push_back({7, {1, 2}}); }},
      {"area above 4 MB", [](HandImage& i) { i.unit.second_area_size = 0x400001; }},
      {"too many pages", [](HandImage& i) { i.page_count = kMaxPages + 1; }},
  };
  for (const Case& c : cases) {
    HandImage img = FourPages();
    c.spoil(img);
    Loaded l;
    LoadStatus s = l.Load(img.Bytes());
    EXPECT_EQ(s.failure(), LoadFailure::kMalformed) << c.what << ": " << s.text();
    EXPECT_FALSE(l.unit.activated) << c.what;
    EXPECT_EQ(l.cache.pages.size(), 0u) << c.what;
  }
}

TEST(StoredImageTest, BranchOutOfReachAtLoadIsCompilerOutOfMemory) {
  HandImage img = FourPages();
  img.batches[0].tables[2][0].value = 0x00001000;  // far below the pages
  HandImage::PutLittle(img.batches[0].pages[2], 0, 0x200 | 28u << 10);
  Loaded l;
  LoadStatus s = l.Load(img.Bytes());
  EXPECT_EQ(s.failure(), LoadFailure::kOutOfCodeSpace);
  EXPECT_EQ(s.text(), "Offset of branch instruction too large");
}

// Calls through far-branch stubs go straight to the stub's target, or the routine behind it,
// when in reach from where the page landed; every word not proven a call stays as the file has it.
TEST(StoredImageTest, CallsThroughStubsAreAimedPastThem) {
  using testing::StubbedCalls;
  const StubbedCalls fixture;
  const DirectRoutineTable routines = StubbedCalls::Routines();
  FakeCodeCache cache;
  FakeUnitBuilder unit;
  StoredImageLoader loader(testing::kImage, &cache, &unit, &routines);
  const std::vector<uint8_t> file = fixture.image.Bytes();
  MemoryInput in(file);
  LoadStatus s = loader.Load(in, 0);
  ASSERT_TRUE(s.ok()) << s.text();
  auto real = [&](uint32_t v) { return loader.Translate(v); };
  uint32_t aimed = 0;
  for (const StubbedCalls::Call& call : fixture.calls) {
    const uint32_t from = real(call.position);
    const uint32_t cond = call.word >> 28;
    const bool link = (call.word >> 24 & 1) != 0;
    uint32_t expected = call.word;
    if (call.position >= StubbedCalls::kPage1 && call.aimed) {
      expected = StubbedCalls::Bl(cond, link, from, real(call.stub));  // as relocated
    }
    for (int i = 0; i < 4; ++i) {
      if (call.aimed && call.stub == StubbedCalls::kPage0 + StubbedCalls::kStubs[i] && StubbedCalls::kAimed[i] != 0) {
        expected = StubbedCalls::Bl(cond, link, from, StubbedCalls::kAimed[i]);
        ++aimed;
      }
    }
    EXPECT_EQ(cache.Word(from), expected) << std::hex << "call at 0x" << call.position;
  }
  EXPECT_EQ(loader.direct_calls(), aimed);
  EXPECT_EQ(aimed, 4u);
  // The stubs stay for whatever else may reach them.
  EXPECT_EQ(cache.Word(real(StubbedCalls::kPage0 + StubbedCalls::kStubs[0])), 0xE51FF004u);

  // Without the routines' table the calls go to the entries.
  FakeCodeCache plain_cache;
  FakeUnitBuilder plain_unit;
  StoredImageLoader plain(testing::kImage, &plain_cache, &plain_unit);
  MemoryInput again(file);
  ASSERT_TRUE(plain.Load(again, 0).ok());
  const StubbedCalls::Call& first = fixture.calls[1];  // through the stub of an entry with a routine
  EXPECT_EQ(plain_cache.Word(plain.Translate(first.position)),
            StubbedCalls::Bl(0, true, plain.Translate(first.position), StubbedCalls::kTargets[1]));
}

}  // namespace
}  // namespace mivo::compiler::stored

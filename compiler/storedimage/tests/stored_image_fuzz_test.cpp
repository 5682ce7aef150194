// Mutated stored images: damage to the file, to the inflated body (recompressed, so the parser
// sees it) and to the tail must end in a refusal or a load, never a crash or a write outside a
// page. The suite runs a short form; MIVO_STRESS=1 runs 10^4 images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "compiler/storedimage/tests/sample_image.h"
#include "records/switches.h"

namespace mivo::compiler::stored {
namespace {

using testing::HandImage;

int Iterations() {
  return SwitchOn("MIVO_STRESS") ? 10000 : 300;
}

uint32_t Interesting(std::mt19937& rng) {
  static const uint32_t kValues[] = {0, 1, 4, 0x1FF, 0x200, 0x2000, 0x2001, 0x7FFF, 0x8000, 0xFFFF8000,
                                     0x40000000, 0x40001FFC, 0x40002000, 0x55000000, 0x7FFFFFFF, 0xFFFFFFFF};
  return rng() % 2 ? kValues[rng() % (sizeof kValues / 4)] : static_cast<uint32_t>(rng());
}

void Mutate(std::vector<uint8_t>& bytes, size_t from, std::mt19937& rng) {
  int edits = 1 + rng() % 4;
  for (int e = 0; e < edits; ++e) {
    if (bytes.size() <= from) return;  // an earlier edit may have cut everything
    size_t at = from + rng() % (bytes.size() - from);
    switch (rng() % 4) {
      case 0:
        bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        at -= (at - from) % 4;
        if (bytes.size() - at >= 4) SetBigEndian(bytes.data() + at, Interesting(rng));
        break;
      case 2:
        bytes[at] = static_cast<uint8_t>(rng());
        break;
      default:
        if (rng() % 8 == 0) bytes.resize(at);  // rarely cut
        break;
    }
  }
}

TEST(StoredImageFuzzTest, MutatedImagesNeverCrashOrWriteOutside) {
  const testing::SampleImage sample = testing::SampleImage::Make(11, 40);
  const std::vector<uint8_t>& file = sample.file;
  const uint32_t tail_offset = GetBigEndian(file.data() + kTailOffsetPosition);
  const std::vector<uint8_t> body = testing::InflateBody(file);
  const std::vector<uint8_t> tail(file.begin() + tail_offset, file.end());
  uint32_t header[6];
  for (int i = 0; i < 6; ++i) header[i] = GetBigEndian(file.data() + 4 * i);

  std::mt19937 rng(20261212);
  int loaded = 0, refused = 0;
  const int n = Iterations();
  for (int i = 0; i < n; ++i) {
    std::vector<uint8_t> image;
    switch (i % 3) {
      case 0:  // the file as it lies on disk (mostly damaged deflate data)
        image = file;
        Mutate(image, 0, rng);
        break;
      case 1: {  // the inflated body: the relocation tables, lengths and links
        std::vector<uint8_t> b = body;
        Mutate(b, 0, rng);
        image = HandImage::Assemble(header, b, tail);
        break;
      }
      default: {  // the tail
        std::vector<uint8_t> t = tail;
        Mutate(t, 0, rng);
        image = HandImage::Assemble(header, body, t);
        break;
      }
    }
    testing::FakeCodeCache cache;
    testing::FakeUnitBuilder unit;
    StoredImageLoader loader(testing::kImage, &cache, &unit);
    MemoryInput in(image);
    LoadStatus s = loader.Load(in, 0);
    if (s.ok()) {
      ++loaded;
      EXPECT_TRUE(unit.activated);
    } else {
      ++refused;
      EXPECT_FALSE(unit.activated);
      EXPECT_EQ(cache.pages.size(), 0u);
    }
  }
  EXPECT_GT(refused, n / 2);
  std::printf("%d mutated images: %d loaded, %d refused\n", n, loaded, refused);
}

// Damage where the load aims calls past their stubs: stub words, call words, literal loads,
// the relocation that reaches a stub of another page, and the methods' ranges in the tail.
TEST(StoredImageFuzzTest, DamagedStubbedCallsNeverCrashOrWriteOutside) {
  const testing::StubbedCalls fixture;
  const DirectRoutineTable routines = testing::StubbedCalls::Routines();
  const std::vector<uint8_t> file = fixture.image.Bytes();
  const uint32_t tail_offset = GetBigEndian(file.data() + kTailOffsetPosition);
  const std::vector<uint8_t> body = testing::InflateBody(file);
  const std::vector<uint8_t> tail(file.begin() + tail_offset, file.end());
  uint32_t header[6];
  for (int i = 0; i < 6; ++i) header[i] = GetBigEndian(file.data() + 4 * i);

  std::mt19937 rng(20261214);
  int loaded = 0, aimed = 0;
  const int n = Iterations();
  for (int i = 0; i < n; ++i) {
    std::vector<uint8_t> b = body, t = tail;
    if (i % 2 == 0) {
      Mutate(b, 0, rng);
    } else {
      Mutate(t, 0, rng);
    }
    const std::vector<uint8_t> image = HandImage::Assemble(header, b, t);
    testing::FakeCodeCache cache;
    testing::FakeUnitBuilder unit;
    StoredImageLoader loader(testing::kImage, &cache, &unit, &routines);
    MemoryInput in(image);
    LoadStatus s = loader.Load(in, 0);
    EXPECT_EQ(s.ok(), unit.activated);
    if (s.ok()) {
      ++loaded;
      aimed += loader.direct_calls() != 0;
    } else {
      EXPECT_EQ(cache.pages.size(), 0u);
    }
  }
  EXPECT_GT(aimed, 0);
  std::printf("%d damaged stubbed images: %d loaded, %d with calls aimed\n", n, loaded, aimed);
}

}  // namespace
}  // namespace mivo::compiler::stored
